#pragma once

#include "platform/gpu/Device.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hxGpu {

// The checks every backend shares. Calls that GL would refuse (bad sizes, levels, flags, ranges, unknown
// handles, GLSL that cannot compile) are refused here with one log line, whatever backend sits below, so
// logic tests on the recording backend catch the misuse the real one would. Fixed-function state that
// repeats what was last sent is dropped here too. Backends implement the Do* calls, which see only
// checked arguments and handles the layer has issued.
class CheckedDevice : public Device {
public:
    Handle CreateTexture(const TextureDesc& desc) final;
    void UpdateTexture(Handle texture, const Region& region, const void* data) final;
    void GenerateMips(Handle texture) final;
    void DestroyTexture(Handle texture) final;
    Handle CreateDepthBuffer(int width, int height, DepthFormat format) final;
    void DestroyDepthBuffer(Handle depth) final;
    Handle CreateBuffer(std::size_t bytes) final;
    void UpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes) final;
    void DestroyBuffer(Handle buffer) final;
    Handle CreateVertexLayout(const VertexElement* elements, int count, int stride) final;
    void DestroyVertexLayout(Handle layout) final;
    Handle CreateProgram(Stage stage, const std::string& source, std::string* log) final;
    void DestroyProgram(Handle program) final;

    void BindProgram(Stage stage, Handle program) final;
    // Inline, as is Draw: a caller that holds the layer itself sends the common case to the backend
    // without a further call.
    void SetUniform(Handle program, const Uniform& uniform, const float* values, int count) final
    {
        SetUniformValues(program, uniform, values, count, MatrixOrder::Columns);
    }
    void SetUniformRows(Handle program, const Uniform& uniform, const float* values, int count) final
    {
        SetUniformValues(program, uniform, values, count, MatrixOrder::Rows);
    }
    void SetUniform(Handle program, const Uniform& uniform, const int* values, int count) final
    {
        SetUniformValues(program, uniform, values, count, MatrixOrder::Columns);
    }
    void SetSampler(int unit, Handle texture, const SamplerState& state) final;

    void SetWriteMask(bool red, bool green, bool blue, bool alpha, bool depth) final;
    void SetDepthTest(bool enable, Compare func) final;
    void SetAlphaTest(bool enable, Compare func, int reference) final;
    void SetBlend(const BlendState& blend) final;
    void SetStencil(const StencilState& stencil) final;
    void SetCullMode(CullMode mode) final;

    void SetRenderTarget(Handle colour, Handle depth) final;
    void Draw(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType, int start,
              int count) final
    {
        // The common case: unindexed, from the layout and buffer of the last draw, within the buffer.
        if (indices == 0 && layout != 0 && layout == mDrawLayout && vertices == mDrawVertices && start >= 0 &&
            count > 0 && count <= mDrawVertexCount - start && type >= Primitive::TriangleList &&
            type <= Primitive::PointList && (indexType == IndexType::U16 || indexType == IndexType::U32)) {
            DoDraw(type, layout, vertices, start, count);
            return;
        }
        CheckedDraw(type, layout, vertices, indices, indexType, start, count);
    }
    std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height) final;

    // Objects made and not yet destroyed, of every kind.
    int LiveObjects() const { return mLive; }

protected:
    // The write masks as one value: bit 0 red, 1 green, 2 blue, 3 alpha, 4 depth.
    using WriteMask = std::uint32_t;
    struct DepthTest {
        bool enable;
        Compare func;
        bool operator==(const DepthTest&) const = default;
    };
    struct AlphaTest {
        bool enable;
        Compare func;
        int reference;
        bool operator==(const AlphaTest&) const = default;
    };

    // The last value of each state group that reached the backend; null until the first one has.
    template <typename T>
    struct Sent {
        T value{};
        bool known = false;
        const T* Last() const { return known ? &value : nullptr; }
    };

    // The creates answer false when the driver could not make the object (short of memory).
    virtual bool DoCreateTexture(Handle texture, const TextureDesc& desc) = 0;
    virtual void DoUpdateTexture(Handle texture, const Region& region, const void* data) = 0;
    virtual void DoGenerateMips(Handle texture) = 0;
    virtual void DoDestroyTexture(Handle texture) = 0;
    virtual void DoCreateDepthBuffer(Handle depth, int width, int height, DepthFormat format) = 0;
    virtual void DoDestroyDepthBuffer(Handle depth) = 0;
    virtual bool DoCreateBuffer(Handle buffer, std::size_t bytes) = 0;
    // A write at offset 0 starts the buffer over: what lay past it need not survive.
    virtual void DoUpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes) = 0;
    virtual void DoDestroyBuffer(Handle buffer) = 0;
    virtual void DoCreateVertexLayout(Handle layout, const VertexElement* elements, int count, int stride) = 0;
    virtual void DoDestroyVertexLayout(Handle layout) = 0;
    // The source has passed the layer's own checks; false (with the compiler's log) when it still fails.
    virtual bool DoCreateProgram(Handle program, Stage stage, const std::string& source, std::string* log) = 0;
    virtual void DoDestroyProgram(Handle program) = 0;
    // Program 0 leaves the stage empty.
    virtual void DoBindProgram(Stage stage, Handle program) = 0;
    // count is a whole number of elements, at most the uniform's array size.
    virtual void DoSetUniform(Handle program, const Uniform& uniform, const float* values, int count,
                              MatrixOrder order) = 0;
    virtual void DoSetUniform(Handle program, const Uniform& uniform, const int* values, int count) = 0;
    virtual void DoSetSampler(int unit, Handle texture, const SamplerState& state) = 0;
    // Each state call gets the new value and the one last sent (null when nothing was), so a backend can
    // send only the parts that changed.
    virtual void DoSetWriteMask(WriteMask mask, const WriteMask* last) = 0;
    virtual void DoSetDepthTest(const DepthTest& test, const DepthTest* last) = 0;
    virtual void DoSetAlphaTest(const AlphaTest& test, const AlphaTest* last) = 0;
    virtual void DoSetBlend(const BlendState& blend, const BlendState* last) = 0;
    virtual void DoSetStencil(const StencilState& stencil, const StencilState* last) = 0;
    virtual void DoSetCullMode(CullMode mode, const CullMode* last) = 0;
    // colour 0 is the back buffer; depth 0 is none.
    virtual void DoSetRenderTarget(Handle colour, Handle depth) = 0;
    // Vertices start..start+count of the buffer; the indexed form draws indices start..start+count.
    virtual void DoDraw(Primitive type, Handle layout, Handle vertices, int start, int count) = 0;
    virtual void DoDrawIndexed(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType,
                               int start, int count) = 0;
    virtual std::vector<std::uint8_t> DoReadPixels(int x, int y, int width, int height) = 0;

    // The size of the target bound last.
    int TargetWidth() const;
    int TargetHeight() const;

private:
    enum class Kind { Texture, Depth, Buffer, Layout, Program, Free };
    static constexpr Handle kSlotBits = 20;
    static constexpr Handle kSlotMask = (Handle{1} << kSlotBits) - 1;
    static constexpr Handle kLastReuse = ~Handle{0} >> kSlotBits;
    struct Object {
        Kind kind = Kind::Free;
        Handle handle = 0;     // the handle that names it; 0 while its slot is free
        TextureDesc texture{}; // textures
        std::size_t bytes = 0; // buffers
        int stride = 0;        // layouts
        Stage stage = Stage::Vertex;
    };

    Handle Add(Object object);
    void Free(Handle handle);
    // Issues a handle for the object and has the backend make it (make answers whether it could); 0 when
    // either fails.
    template <typename Make>
    Handle Create(const Object& object, Make make);
    // The object behind a handle of the given kind; null (and a log line naming the call) otherwise.
    // Inline: every draw and uniform looks its handles up.
    const Object* Find(Handle handle, Kind kind, const char* call) const
    {
        const std::uint32_t slot = handle & kSlotMask;
        if (handle == 0 || slot >= mSlots.size() || mSlots[slot].handle != handle || mSlots[slot].kind != kind) {
            return Refuse(handle, kind, call);
        }
        return &mSlots[slot];
    }
    const Object* Refuse(Handle handle, Kind kind, const char* call) const;
    bool Remove(Handle handle, Kind kind, const char* call);
    template <typename T>
    bool CheckUniform(Handle program, const Uniform& uniform, const T* values, int& count);
    // A set of every element of a uniform of the program the last set went to: the common case, sent
    // without a further call. Anything else takes the whole check.
    template <typename T>
    void SetUniformValues(Handle program, const Uniform& uniform, const T* values, int count, MatrixOrder order)
    {
        const bool common = program != 0 && program == mUniformProgram && values != nullptr && uniform.arraySize >= 1 &&
                            uniform.type >= UniformType::Float && uniform.type < UniformType::Sampler2D &&
                            std::int64_t{count} == std::int64_t{ComponentCount(uniform.type)} * uniform.arraySize;
        if (common)
            SendUniform(program, uniform, values, count, order);
        else
            CheckedSetUniform(program, uniform, values, count, order);
    }
    // Out of line, so the common set makes no frame of its own.
    template <typename T>
    [[gnu::noinline]] void CheckedSetUniform(Handle program, const Uniform& uniform, const T* values, int count,
                                             MatrixOrder order)
    {
        if (CheckUniform(program, uniform, values, count))
            SendUniform(program, uniform, values, count, order);
    }
    void SendUniform(Handle program, const Uniform& uniform, const float* values, int count, MatrixOrder order)
    {
        DoSetUniform(program, uniform, values, count, order);
    }
    void SendUniform(Handle program, const Uniform& uniform, const int* values, int count, MatrixOrder)
    {
        DoSetUniform(program, uniform, values, count);
    }
    void CheckedDraw(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType, int start,
                     int count);
    // Whether an indexed draw's indices start..end lie in its index buffer.
    bool CheckIndexRange(Handle indices, IndexType indexType, int start, std::size_t end) const;
    template <typename T, typename Send>
    void Filter(Sent<T>& sent, const T& value, Send send);

    // Objects by the low bits of their handles; the high bits count the slot's reuses, so a stale handle
    // names nothing. A slot is retired once its count is spent. Slot 0 is never used: handle 0 is "none".
    std::vector<Object> mSlots;
    std::vector<std::uint32_t> mFreeSlots;
    int mLive = 0;
    Handle mTarget = 0; // 0: the back buffer
    // The layout and vertex buffer of the last draw that found both: a run of draws from one buffer
    // looks them up once. Freeing either forgets them.
    Handle mDrawLayout = 0;
    Handle mDrawVertices = 0;
    std::int64_t mDrawVertexCount = 0; // whole vertices of the layout's stride the buffer holds
    // Likewise the program the last uniform was set on.
    Handle mUniformProgram = 0;

    Sent<WriteMask> mWriteMask;
    Sent<DepthTest> mDepthTest;
    Sent<AlphaTest> mAlphaTest;
    Sent<BlendState> mBlend;
    Sent<StencilState> mStencil;
    Sent<CullMode> mCullMode;
};

// The checks the layer makes on a program's source before any compiler sees it: the text is one
// stage's GLSL without a #version line (the layer supplies it), defines main, has balanced brackets,
// and every uniform of a type the engine sets is declared in a form the layer can read. False with the
// reason in *log otherwise.
bool CheckProgramSource(Stage stage, const std::string& source, std::string* log);

} // namespace hxGpu
