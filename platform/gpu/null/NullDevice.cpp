#include "platform/gpu/null/NullDevice.h"

#include "platform/gpu/Backends.h"

#include <algorithm>

namespace hxGpu {

NullDevice::NullDevice(int backBufferWidth, int backBufferHeight)
    : mWidth(std::max(backBufferWidth, 1)), mHeight(std::max(backBufferHeight, 1))
{
}

int NullDevice::Count(Op op) const
{
    return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(), [op](const Call& c) { return c.op == op; }));
}

int NullDevice::LiveObjects() const
{
    return static_cast<int>(mObjects.size());
}

std::int64_t NullDevice::Primitives() const
{
    std::int64_t total = 0;
    for (const Call& c : mCalls) {
        total += c.op == Op::Draw ? c.e : 0;
    }
    return total;
}

Handle NullDevice::Add(Kind kind)
{
    mObjects.emplace(++mNext, kind);
    return mNext;
}

bool NullDevice::Remove(Handle handle, Kind kind)
{
    const auto it = mObjects.find(handle);
    if (it == mObjects.end() || it->second != kind) {
        return false;
    }
    mObjects.erase(it);
    return true;
}

void NullDevice::Record(Op op, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, std::int64_t e)
{
    mCalls.push_back(Call{op, a, b, c, d, e});
}

Handle NullDevice::CreateTexture(const TextureDesc& desc)
{
    if (!IsValidFormat(static_cast<int>(desc.format)) || desc.width < 1 || desc.height < 1 || desc.levels < 1) {
        return 0;
    }
    const Handle handle = Add(Kind::Texture);
    Record(Op::CreateTexture, handle, desc.width, desc.height, desc.levels, static_cast<int>(desc.format));
    return handle;
}

void NullDevice::UpdateTexture(Handle texture, const Region& region, const void*)
{
    Record(Op::UpdateTexture, texture, region.level, region.width, region.height, region.face);
}

void NullDevice::GenerateMips(Handle texture)
{
    Record(Op::GenerateMips, texture);
}

void NullDevice::DestroyTexture(Handle texture)
{
    if (Remove(texture, Kind::Texture)) {
        Record(Op::DestroyTexture, texture);
    }
}

Handle NullDevice::CreateDepthBuffer(int width, int height, DepthFormat format)
{
    if (format == DepthFormat::None || width < 1 || height < 1) {
        return 0;
    }
    const Handle handle = Add(Kind::Depth);
    Record(Op::CreateDepthBuffer, handle, width, height, static_cast<int>(format));
    return handle;
}

void NullDevice::DestroyDepthBuffer(Handle depth)
{
    if (Remove(depth, Kind::Depth)) {
        Record(Op::DestroyDepthBuffer, depth);
    }
}

Handle NullDevice::CreateBuffer(std::size_t bytes)
{
    const Handle handle = Add(Kind::Buffer);
    Record(Op::CreateBuffer, handle, static_cast<std::int64_t>(bytes));
    return handle;
}

void NullDevice::UpdateBuffer(Handle buffer, std::size_t offset, const void*, std::size_t bytes)
{
    Record(Op::UpdateBuffer, buffer, static_cast<std::int64_t>(offset), static_cast<std::int64_t>(bytes));
}

void NullDevice::DestroyBuffer(Handle buffer)
{
    if (Remove(buffer, Kind::Buffer)) {
        Record(Op::DestroyBuffer, buffer);
    }
}

Handle NullDevice::CreateVertexLayout(const VertexElement*, int count, int stride)
{
    const Handle handle = Add(Kind::Layout);
    Record(Op::CreateVertexLayout, handle, count, stride);
    return handle;
}

void NullDevice::DestroyVertexLayout(Handle layout)
{
    if (Remove(layout, Kind::Layout)) {
        Record(Op::DestroyVertexLayout, layout);
    }
}

Handle NullDevice::CreateProgram(Stage stage, const std::string&, std::string*)
{
    const Handle handle = Add(Kind::Program);
    Record(Op::CreateProgram, handle, static_cast<int>(stage));
    return handle;
}

void NullDevice::DestroyProgram(Handle program)
{
    if (Remove(program, Kind::Program)) {
        Record(Op::DestroyProgram, program);
    }
}

void NullDevice::BindProgram(Stage stage, Handle program)
{
    Record(Op::BindProgram, program, static_cast<int>(stage));
}

void NullDevice::SetUniform(Handle program, const Uniform& uniform, const float*, int count)
{
    Record(Op::SetUniform, program, static_cast<int>(uniform.type), count);
}

void NullDevice::SetUniform(Handle program, const Uniform& uniform, const int*, int count)
{
    Record(Op::SetUniform, program, static_cast<int>(uniform.type), count);
}

void NullDevice::SetSampler(int unit, Handle texture, const SamplerState& state)
{
    Record(Op::SetSampler, texture, unit, static_cast<int>(state.address), static_cast<int>(state.min),
           static_cast<int>(state.mip));
}

void NullDevice::SetWriteMask(bool red, bool green, bool blue, bool alpha, bool depth)
{
    Record(Op::SetWriteMask, red | green << 1 | blue << 2 | alpha << 3 | depth << 4);
}

void NullDevice::SetDepthTest(bool enable, Compare func)
{
    Record(Op::SetDepthTest, enable, static_cast<int>(func));
}

void NullDevice::SetAlphaTest(bool enable, Compare func, int reference)
{
    Record(Op::SetAlphaTest, enable, static_cast<int>(func), reference);
}

void NullDevice::SetBlend(const BlendState& blend)
{
    Record(Op::SetBlend, blend.enable, static_cast<int>(blend.src), static_cast<int>(blend.dest),
           static_cast<int>(blend.op), static_cast<int>(blend.opAlpha));
}

void NullDevice::SetStencil(const StencilState& stencil)
{
    Record(Op::SetStencil, stencil.enable, static_cast<int>(stencil.func), stencil.ref,
           static_cast<int>(stencil.pass));
}

void NullDevice::SetCullMode(CullMode mode)
{
    Record(Op::SetCullMode, static_cast<int>(mode));
}

void NullDevice::SetRenderTarget(Handle colour, Handle depth)
{
    Record(Op::SetRenderTarget, colour, depth);
}

void NullDevice::Clear(std::uint32_t flags, const float rgba[4], float, int stencil)
{
    const auto byte = [](float v) { return static_cast<std::int64_t>(v * 255.0f + 0.5f); };
    Record(Op::Clear, flags, byte(rgba[0]) << 24 | byte(rgba[1]) << 16 | byte(rgba[2]) << 8 | byte(rgba[3]),
           stencil);
}

void NullDevice::Draw(Primitive type, Handle layout, Handle, Handle, IndexType, int start, int count)
{
    Record(Op::Draw, layout, static_cast<int>(type), start, count, PrimitiveCount(type, count));
}

void NullDevice::Present()
{
    Record(Op::Present);
}

void NullDevice::SetVSync(bool on)
{
    Record(Op::SetVSync, on);
}

void NullDevice::ResizeBackBuffer(int width, int height)
{
    mWidth = std::max(width, 1);
    mHeight = std::max(height, 1);
    Record(Op::ResizeBackBuffer, mWidth, mHeight);
}

std::vector<std::uint8_t> NullDevice::ReadPixels(int x, int y, int width, int height)
{
    Record(Op::ReadPixels, x, y, width, height);
    return std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(width, 0)) *
                                     static_cast<std::size_t>(std::max(height, 0)) * 4);
}

std::unique_ptr<Device> CreateNullDevice(int backBufferWidth, int backBufferHeight)
{
    return std::make_unique<NullDevice>(backBufferWidth, backBufferHeight);
}

} // namespace hxGpu
