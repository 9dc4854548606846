#pragma once

#include "platform/gpu/Device.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hxGpu {

// A backend that draws nothing and records every call, for tests and benchmarks.
class NullDevice : public Device {
public:
    enum class Op {
        CreateTexture, UpdateTexture, GenerateMips, DestroyTexture,
        CreateDepthBuffer, DestroyDepthBuffer, CreateBuffer, UpdateBuffer, DestroyBuffer,
        CreateVertexLayout, DestroyVertexLayout, CreateProgram, DestroyProgram,
        BindProgram, SetUniform, SetSampler,
        SetWriteMask, SetDepthTest, SetAlphaTest, SetBlend, SetStencil, SetCullMode,
        SetRenderTarget, Clear, Draw, Present, SetVSync, ResizeBackBuffer, ReadPixels,
    };
    // One call and its main arguments: the handle first, then what tells the call apart
    // (Draw: layout, primitive type, start, count, primitives).
    struct Call {
        Op op;
        std::int64_t a = 0;
        std::int64_t b = 0;
        std::int64_t c = 0;
        std::int64_t d = 0;
        std::int64_t e = 0;
    };

    NullDevice(int backBufferWidth, int backBufferHeight);

    const std::vector<Call>& Calls() const { return mCalls; }
    int Count(Op op) const;
    void ClearCalls() { mCalls.clear(); }
    // Objects made and not yet destroyed, of every kind.
    int LiveObjects() const;
    // Primitives of every draw since the calls were last cleared.
    std::int64_t Primitives() const;

    Handle CreateTexture(const TextureDesc& desc) override;
    void UpdateTexture(Handle texture, const Region& region, const void* data) override;
    void GenerateMips(Handle texture) override;
    void DestroyTexture(Handle texture) override;
    Handle CreateDepthBuffer(int width, int height, DepthFormat format) override;
    void DestroyDepthBuffer(Handle depth) override;
    Handle CreateBuffer(std::size_t bytes) override;
    void UpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes) override;
    void DestroyBuffer(Handle buffer) override;
    Handle CreateVertexLayout(const VertexElement* elements, int count, int stride) override;
    void DestroyVertexLayout(Handle layout) override;
    Handle CreateProgram(Stage stage, const std::string& source, std::string* log) override;
    void DestroyProgram(Handle program) override;

    void BindProgram(Stage stage, Handle program) override;
    void SetUniform(Handle program, const Uniform& uniform, const float* values, int count) override;
    void SetUniform(Handle program, const Uniform& uniform, const int* values, int count) override;
    void SetSampler(int unit, Handle texture, const SamplerState& state) override;

    void SetWriteMask(bool red, bool green, bool blue, bool alpha, bool depth) override;
    void SetDepthTest(bool enable, Compare func) override;
    void SetAlphaTest(bool enable, Compare func, int reference) override;
    void SetBlend(const BlendState& blend) override;
    void SetStencil(const StencilState& stencil) override;
    void SetCullMode(CullMode mode) override;

    void SetRenderTarget(Handle colour, Handle depth) override;
    void Clear(std::uint32_t flags, const float rgba[4], float depth, int stencil) override;
    void Draw(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType, int start,
              int count) override;
    void Present() override;
    void SetVSync(bool on) override;
    void ResizeBackBuffer(int width, int height) override;
    int BackBufferWidth() const override { return mWidth; }
    int BackBufferHeight() const override { return mHeight; }
    std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height) override;

private:
    enum class Kind { Texture, Depth, Buffer, Layout, Program };
    Handle Add(Kind kind);
    bool Remove(Handle handle, Kind kind);
    void Record(Op op, std::int64_t a = 0, std::int64_t b = 0, std::int64_t c = 0, std::int64_t d = 0,
                std::int64_t e = 0);

    std::vector<Call> mCalls;
    std::unordered_map<Handle, Kind> mObjects;
    Handle mNext = 0;
    int mWidth;
    int mHeight;
};

} // namespace hxGpu
