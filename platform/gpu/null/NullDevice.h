#pragma once

#include "platform/gpu/CheckedDevice.h"

#include <cstdint>
#include <vector>

namespace hxGpu {

// A backend that draws nothing and records every call, for tests and benchmarks. A present starts
// the record over once it holds more than a million calls.
class NullDevice : public CheckedDevice {
public:
    enum class Op : std::uint8_t {
        CreateTexture,
        UpdateTexture,
        GenerateMips,
        DestroyTexture,
        CreateDepthBuffer,
        DestroyDepthBuffer,
        CreateBuffer,
        UpdateBuffer,
        DestroyBuffer,
        CreateVertexLayout,
        DestroyVertexLayout,
        CreateProgram,
        DestroyProgram,
        BindProgram,
        SetUniform,
        SetSampler,
        SetWriteMask,
        SetDepthTest,
        SetAlphaTest,
        SetBlend,
        SetStencil,
        SetCullMode,
        SetRenderTarget,
        Clear,
        Draw,
        Present,
        SetVSync,
        ResizeBackBuffer,
        ReadPixels,
    };
    // One call and its main arguments: the handle first, then what tells the call apart
    // (Draw: layout, primitive type, start, count). 24 bytes, so a frame of many draws records
    // cheaply; sizes past 32 bits are recorded as the largest value.
    struct Call {
        Op op;
        std::int32_t a = 0;
        std::int32_t b = 0;
        std::int32_t c = 0;
        std::int32_t d = 0;
        std::int32_t e = 0;
    };

    NullDevice(int backBufferWidth, int backBufferHeight);

    const std::vector<Call>& Calls() const { return mCalls; }
    int Count(Op op) const;
    void ClearCalls() { mCalls.clear(); }
    // Primitives of every draw since the calls were last cleared.
    std::int64_t Primitives() const;

    void Clear(std::uint32_t flags, const float rgba[4], float depth, int stencil) override;
    void Present() override;
    void SetVSync(bool on) override;
    void ResizeBackBuffer(int width, int height) override;
    int BackBufferWidth() const override { return mWidth; }
    int BackBufferHeight() const override { return mHeight; }
    int ErrorCount() override { return 0; }

protected:
    bool DoCreateTexture(Handle texture, const TextureDesc& desc) override;
    void DoUpdateTexture(Handle texture, const Region& region, const void* data) override;
    void DoGenerateMips(Handle texture) override;
    void DoDestroyTexture(Handle texture) override;
    void DoCreateDepthBuffer(Handle depth, int width, int height, DepthFormat format) override;
    void DoDestroyDepthBuffer(Handle depth) override;
    bool DoCreateBuffer(Handle buffer, std::size_t bytes) override;
    void DoUpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes) override;
    void DoDestroyBuffer(Handle buffer) override;
    void DoCreateVertexLayout(Handle layout, const VertexElement* elements, int count, int stride) override;
    void DoDestroyVertexLayout(Handle layout) override;
    bool DoCreateProgram(Handle program, Stage stage, const std::string& source, std::string* log) override;
    void DoDestroyProgram(Handle program) override;
    void DoBindProgram(Stage stage, Handle program) override;
    void DoSetUniform(Handle program, const Uniform& uniform, const float* values, int count,
                      MatrixOrder order) override;
    void DoSetUniform(Handle program, const Uniform& uniform, const int* values, int count) override;
    void DoSetSampler(int unit, Handle texture, const SamplerState& state) override;
    void DoSetWriteMask(WriteMask mask, const WriteMask* last) override;
    void DoSetDepthTest(const DepthTest& test, const DepthTest* last) override;
    void DoSetAlphaTest(const AlphaTest& test, const AlphaTest* last) override;
    void DoSetBlend(const BlendState& blend, const BlendState* last) override;
    void DoSetStencil(const StencilState& stencil, const StencilState* last) override;
    void DoSetCullMode(CullMode mode, const CullMode* last) override;
    void DoSetRenderTarget(Handle colour, Handle depth) override;
    void DoDraw(Primitive type, Handle layout, Handle vertices, int start, int count) override;
    void DoDrawIndexed(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType, int start,
                       int count) override;
    std::vector<std::uint8_t> DoReadPixels(int x, int y, int width, int height) override;

private:
    // Inline: every draw and uniform records itself. Growing the log stays out of line, so the common
    // call saves no registers.
    void Record(Op op, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 0,
                std::int32_t e = 0)
    {
        if (mCalls.size() == mCalls.capacity()) [[unlikely]]
            return RecordGrowing(Call{op, a, b, c, d, e});
        mCalls.push_back(Call{op, a, b, c, d, e});
    }
    [[gnu::noinline]] void RecordGrowing(const Call& call);

    std::vector<Call> mCalls;
    int mWidth;
    int mHeight;
};

} // namespace hxGpu
