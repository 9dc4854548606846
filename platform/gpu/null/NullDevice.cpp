/*
 * Answers device calls without a GPU by packing a handle and a few arguments into the log through
 * Record. Creation reports success, and the data, source and uniform values passed in are not
 * read. DoDrawIndexed goes through DoDraw, so Count and Primitives see both kinds of draw as
 * Op::Draw. The one other state is the back buffer size, kept at 1 or more. Present may empty the
 * log before adding itself.
 */
#include "platform/gpu/null/NullDevice.h"

#include "platform/gpu/Backends.h"

#include <algorithm>
#include <limits>

namespace hxGpu {

namespace {

// Caps instead of cutting off high bits: 3221225472 bytes are logged as 2147483647, where a plain
// cast would give a negative number.
std::int32_t Size32(std::size_t bytes)
{
    return static_cast<std::int32_t>(std::min<std::size_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

NullDevice::NullDevice(int backBufferWidth, int backBufferHeight)
    : mWidth(std::max(backBufferWidth, 1)), mHeight(std::max(backBufferHeight, 1))
{
}

int NullDevice::Count(Op op) const
{
    return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(), [op](const Call& c) { return c.op == op; }));
}

// Walks the whole log, so the cost grows with it. Draws dropped by Present no longer count.
std::int64_t NullDevice::Primitives() const
{
    std::int64_t total = 0;
    for (const Call& c : mCalls) {
        // DoDraw puts the primitive type in b and the vertex or index count in d; a change to that
        // order must be made here too.
        total += c.op == Op::Draw ? PrimitiveCount(static_cast<Primitive>(c.b), c.d) : 0;
    }
    return total;
}

bool NullDevice::DoCreateTexture(Handle texture, const TextureDesc& desc)
{
    Record(Op::CreateTexture, texture, desc.width, desc.height, desc.levels, static_cast<int>(desc.format));
    return true;
}

// The region's position is not logged, so two updates of equal size at different places look the
// same.
void NullDevice::DoUpdateTexture(Handle texture, const Region& region, const void*)
{
    Record(Op::UpdateTexture, texture, region.level, region.width, region.height, region.face);
}

void NullDevice::DoGenerateMips(Handle texture) { Record(Op::GenerateMips, texture); }

void NullDevice::DoDestroyTexture(Handle texture) { Record(Op::DestroyTexture, texture); }

void NullDevice::DoCreateDepthBuffer(Handle depth, int width, int height, DepthFormat format)
{
    Record(Op::CreateDepthBuffer, depth, width, height, static_cast<int>(format));
}

void NullDevice::DoDestroyDepthBuffer(Handle depth) { Record(Op::DestroyDepthBuffer, depth); }

bool NullDevice::DoCreateBuffer(Handle buffer, std::size_t bytes)
{
    Record(Op::CreateBuffer, buffer, Size32(bytes));
    return true;
}

void NullDevice::DoUpdateBuffer(Handle buffer, std::size_t offset, const void*, std::size_t bytes)
{
    Record(Op::UpdateBuffer, buffer, Size32(offset), Size32(bytes));
}

void NullDevice::DoDestroyBuffer(Handle buffer) { Record(Op::DestroyBuffer, buffer); }

void NullDevice::DoCreateVertexLayout(Handle layout, const VertexElement*, int count, int stride)
{
    Record(Op::CreateVertexLayout, layout, count, stride);
}

void NullDevice::DoDestroyVertexLayout(Handle layout) { Record(Op::DestroyVertexLayout, layout); }

// The source is not compiled and the log string is left untouched, so any text passes as a
// program.
bool NullDevice::DoCreateProgram(Handle program, Stage stage, const std::string&, std::string*)
{
    Record(Op::CreateProgram, program, static_cast<int>(stage));
    return true;
}

void NullDevice::DoDestroyProgram(Handle program) { Record(Op::DestroyProgram, program); }

void NullDevice::DoBindProgram(Stage stage, Handle program)
{
    Record(Op::BindProgram, program, static_cast<int>(stage));
}

void NullDevice::DoSetUniform(Handle program, const Uniform& uniform, const float*, int count, MatrixOrder order)
{
    Record(Op::SetUniform, program, static_cast<int>(uniform.type), count, static_cast<int>(order));
}

// There is no matrix order here, so d keeps its default of 0.
void NullDevice::DoSetUniform(Handle program, const Uniform& uniform, const int*, int count)
{
    Record(Op::SetUniform, program, static_cast<int>(uniform.type), count);
}

// The texture goes before the unit, unlike the parameters, to keep the handle in a.
void NullDevice::DoSetSampler(int unit, Handle texture, const SamplerState& state)
{
    Record(Op::SetSampler, texture, unit, static_cast<int>(state.address), static_cast<int>(state.min),
           static_cast<int>(state.mip));
}

void NullDevice::DoSetWriteMask(WriteMask mask, const WriteMask*) { Record(Op::SetWriteMask, mask); }

void NullDevice::DoSetDepthTest(const DepthTest& test, const DepthTest*)
{
    Record(Op::SetDepthTest, test.enable, static_cast<int>(test.func));
}

void NullDevice::DoSetAlphaTest(const AlphaTest& test, const AlphaTest*)
{
    Record(Op::SetAlphaTest, test.enable, static_cast<int>(test.func), test.reference);
}

void NullDevice::DoSetBlend(const BlendState& blend, const BlendState*)
{
    Record(Op::SetBlend, blend.enable, static_cast<int>(blend.src), static_cast<int>(blend.dest),
           static_cast<int>(blend.op), static_cast<int>(blend.opAlpha));
}

// The masks and the two fail operations are left out, so states that differ just in those give
// equal calls.
void NullDevice::DoSetStencil(const StencilState& stencil, const StencilState*)
{
    Record(Op::SetStencil, stencil.enable, static_cast<int>(stencil.func), stencil.ref, static_cast<int>(stencil.pass));
}

void NullDevice::DoSetCullMode(CullMode mode, const CullMode*) { Record(Op::SetCullMode, static_cast<int>(mode)); }

void NullDevice::DoSetRenderTarget(Handle colour, Handle depth) { Record(Op::SetRenderTarget, colour, depth); }

void NullDevice::Clear(std::uint32_t flags, const float rgba[4], float, int stencil)
{
    // Rounds a channel from 0 to 1 to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Values above
    // 1 are not clamped but lose their high bits.
    const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f) & 0xFFu; };
    // Red lands in the top byte, so opaque red is 0xFF0000FF. It is stored signed and must be cast
    // back to unsigned to be read as a colour. The depth value is not logged.
    const std::uint32_t rgba8 = byte(rgba[0]) << 24 | byte(rgba[1]) << 16 | byte(rgba[2]) << 8 | byte(rgba[3]);
    Record(Op::Clear, static_cast<std::int32_t>(flags), static_cast<std::int32_t>(rgba8), stencil);
}

void NullDevice::DoDraw(Primitive type, Handle layout, Handle, int start, int count)
{
    Record(Op::Draw, layout, static_cast<int>(type), start, count);
}

// Recorded as any draw: the log keeps the layout, type and range, not where the vertices come from.
void NullDevice::DoDrawIndexed(Primitive type, Handle layout, Handle vertices, Handle, IndexType, int start, int count)
{
    DoDraw(type, layout, vertices, start, count);
}

// Record comes here when the vector is full, so this push reallocates it and ends the life of
// references and iterators into Calls().
void NullDevice::RecordGrowing(const Call& call) { mCalls.push_back(call); }

void NullDevice::Present()
{
    // A long headless run would grow the log for ever; tests read far fewer calls than this.
    constexpr std::size_t kMaxKeptCalls = 1u << 20;
    // Tested at a present, so one frame can still run past the limit. Clearing keeps the capacity,
    // so refilling needs no new memory, and doing it before Record leaves this Present as the
    // first call of the new log.
    if (mCalls.size() > kMaxKeptCalls)
        mCalls.clear();
    Record(Op::Present);
}

void NullDevice::SetVSync(bool on) { Record(Op::SetVSync, on); }

void NullDevice::ResizeBackBuffer(int width, int height)
{
    mWidth = std::max(width, 1);
    mHeight = std::max(height, 1);
    // Logs the size after clamping: a request for 0 by 720 is recorded as 1 by 720.
    Record(Op::ResizeBackBuffer, mWidth, mHeight);
}

// Gives zeroed pixels at four bytes each, so 16 by 8 returns 512 bytes. Widening before the
// multiplication keeps large sizes from overflowing int.
std::vector<std::uint8_t> NullDevice::DoReadPixels(int x, int y, int width, int height)
{
    Record(Op::ReadPixels, x, y, width, height);
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

// Unlike the GL creators this does not return null, since no context is needed.
std::unique_ptr<CheckedDevice> CreateNullDevice(int backBufferWidth, int backBufferHeight)
{
    return std::make_unique<NullDevice>(backBufferWidth, backBufferHeight);
}

} // namespace hxGpu
