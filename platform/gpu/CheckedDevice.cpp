/*
 * Stands between callers and a graphics backend: a call's handles, enums, sizes and ranges are
 * checked first, and only a call that passes reaches its Do function. Objects live in mSlots, and
 * a handle joins a slot index with the slot's count of reuses, so an old handle does not match the
 * slot's next object. Render states go through Filter, which drops a state equal to the one last
 * sent. CheckedDraw and CheckUniform remember the handles they last looked up to skip repeated
 * lookups, so Free has to forget those it ends.
 */
#include "platform/gpu/CheckedDevice.h"

#include "hxcore/Application.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace hxGpu {

namespace {

// What every GL 4.5 driver offers at least; larger sizes fail on some.
constexpr int kMaxTextureSize = 16384;
constexpr int kMaxVertexStride = 2048;
// Byte offsets within any buffer then fit an int, and its size a GLsizeiptr.
constexpr std::size_t kMaxBufferBytes = std::numeric_limits<std::int32_t>::max();

// Callers can cast any integer to an enum, so values are compared as ints. This works only while
// the enumerators from first to last have no gaps.
template <typename E>
bool InRange(E value, E first, E last)
{
    return static_cast<int>(value) >= static_cast<int>(first) && static_cast<int>(value) <= static_cast<int>(last);
}

// Each level halves the size, rounding down but not below 1: 5 becomes 2 at level 1, and 4 is
// still 1 at level 5. The level must be checked first, since a negative or too large shift is
// undefined.
int LevelExtent(int size, int level) { return std::max(1, size >> level); }

// Counts the halvings of the longer side down to 1, plus the full size: 256x64 goes 256, 128 and
// so on to 1, which makes 9 levels.
int MaxLevels(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1) {
        ++levels;
    }
    return levels;
}

// Compressed uploads must start on a block and cover whole blocks or reach the level's edge.
bool BlockAligned(int offset, int size, int extent)
{
    // On a level 10 wide, offset 8 with size 2 is allowed because it ends at the edge; offset 4
    // with size 2 ends at 6 inside a block and is refused.
    return offset % 4 == 0 && (size % 4 == 0 || offset + size == extent);
}

// The tests run left to right, so the format is known to be valid before IsCompressed sees it, and
// the size before MaxLevels does. A cube needs square faces, and a render target must be a plane
// with one level and no compression.
bool UsableTexture(const TextureDesc& d)
{
    const bool cube = d.kind == TextureKind::Cube;
    return InRange(d.kind, TextureKind::Plane, TextureKind::Cube) && IsValidFormat(static_cast<int>(d.format)) &&
           d.width >= 1 && d.height >= 1 && d.width <= kMaxTextureSize && d.height <= kMaxTextureSize &&
           d.levels >= 1 && d.levels <= MaxLevels(d.width, d.height) && (!cube || d.width == d.height) &&
           (!d.renderTarget || (!cube && d.levels == 1 && !IsCompressed(d.format)));
}

void RefuseTexture(const TextureDesc& d)
{
    hxCore::Print("ERROR!  Texture %dx%d, %d levels, format %d, kind %d%s cannot be made\n", d.width, d.height,
                  d.levels, static_cast<int>(d.format), static_cast<int>(d.kind), d.renderTarget ? " (target)" : "");
}

void RefuseBuffer(std::size_t bytes) { hxCore::Print("ERROR!  Buffer of %zu bytes cannot be made\n", bytes); }

bool UsableElement(const VertexElement& e, int stride)
{
    // A type out of range gets size 1 here but is refused by the test below.
    const int size = e.type == ComponentType::Float ? 4 : e.type == ComponentType::Int16 ? 2 : 1;
    return InRange(e.type, ComponentType::Float, ComponentType::UInt8) &&
           InRange(e.usage, Usage::Position, Usage::Colour) && e.count >= 1 && e.count <= 4 && e.offset >= 0 &&
           e.offset <= stride - e.count * size;
}

bool UsableSampler(const SamplerState& s)
{
    return InRange(s.address, Address::Wrap, Address::Border) && InRange(s.min, Filter::None, Filter::Linear) &&
           InRange(s.mag, Filter::None, Filter::Linear) && InRange(s.mip, Filter::None, Filter::Linear);
}

bool UsableBlend(const BlendState& b)
{
    return InRange(b.src, BlendFactor::Zero, BlendFactor::InvDestAlpha) &&
           InRange(b.dest, BlendFactor::Zero, BlendFactor::InvDestAlpha) && InRange(b.op, BlendOp::Add, BlendOp::Max) &&
           InRange(b.opAlpha, BlendOp::Add, BlendOp::Max);
}

bool UsableStencil(const StencilState& s)
{
    const auto op = [](StencilOp o) { return InRange(o, StencilOp::Keep, StencilOp::Invert); };
    return InRange(s.func, Compare::Never, Compare::Always) && op(s.fail) && op(s.depthFail) && op(s.pass);
}

const char* KindName(int kind)
{
    // Indexed by the value of Kind without a check, so the names must keep the order of that enum.
    static const char* const kNames[] = {"texture", "depth buffer", "buffer", "vertex layout", "program"};
    return kNames[kind];
}

} // namespace

// Takes a freed slot before growing mSlots and returns 0 when neither is possible. Slot 0 is never
// issued, which is what lets 0 mean no object.
Handle CheckedDevice::Add(Object object)
{
    if (mSlots.empty()) {
        mSlots.emplace_back(); // slot 0 stays free
    }
    std::uint32_t slot = 0;
    Handle reuses = 0;
    if (!mFreeSlots.empty()) {
        slot = mFreeSlots.back();
        mFreeSlots.pop_back();
        // Free left the old count in the slot's handle. If slot 5 was last issued with count 2,
        // its next handle has count 3 and slot 5, so the old handle no longer equals it.
        reuses = ((mSlots[slot].handle >> kSlotBits) + 1) << kSlotBits;
    } else if (mSlots.size() <= kSlotMask) {
        slot = static_cast<std::uint32_t>(mSlots.size());
        mSlots.emplace_back();
    } else {
        hxCore::Print("ERROR!  The graphics layer has no handle left to name an object by (%d live)\n", mLive);
        return 0;
    }
    object.handle = reuses | slot;
    mSlots[slot] = object;
    ++mLive;
    return object.handle;
}

// The handle must be live, since the slot is not checked here; Remove and Create see to that.
void CheckedDevice::Free(Handle handle)
{
    Object& object = mSlots[handle & kSlotMask];
    // The slot keeps its count of reuses in the handle bits until it is issued again.
    object.handle = handle & ~kSlotMask;
    object.kind = Kind::Free;
    // A slot whose count would wrap would name its old handles again: it is retired instead.
    if ((handle >> kSlotBits) < kLastReuse) {
        mFreeSlots.push_back(handle & kSlotMask);
    }
    // CheckedDraw skips its lookups for the remembered pair, so the pair must go as soon as either
    // half is freed. Otherwise a draw could use a dead object.
    if (handle == mDrawLayout || handle == mDrawVertices) {
        mDrawLayout = mDrawVertices = 0;
    }
    if (handle == mUniformProgram) {
        mUniformProgram = 0;
    }
    --mLive;
}

// The slot is taken before make runs because the backend needs the handle to file its object
// under. If make fails, the slot is given back and the caller gets 0.
template <typename Make>
Handle CheckedDevice::Create(const Object& object, Make make)
{
    const Handle handle = Add(object);
    if (handle != 0 && !make(handle)) {
        Free(handle);
        return 0;
    }
    return handle;
}

// Returns null in every case, so a failed lookup can report and return in one statement.
const CheckedDevice::Object* CheckedDevice::Refuse(Handle handle, Kind kind, const char* call) const
{
    hxCore::Print("ERROR!  %s was given %u, which is no %s\n", call, handle, KindName(static_cast<int>(kind)));
    return nullptr;
}

bool CheckedDevice::Remove(Handle handle, Kind kind, const char* call)
{
    // Handle 0 is tested first, so destroying no object is quiet and never reaches the lookup.
    if (handle == 0 || Find(handle, kind, call) == nullptr) {
        return false;
    }
    Free(handle);
    return true;
}

Handle CheckedDevice::CreateTexture(const TextureDesc& desc)
{
    if (!UsableTexture(desc)) {
        RefuseTexture(desc);
        return 0;
    }
    Object object{Kind::Texture};
    object.texture = desc;
    return Create(object, [&](Handle handle) {
        // A description that passes the checks can still fail in the backend; it is then reported
        // the same way.
        if (!DoCreateTexture(handle, desc)) {
            RefuseTexture(desc);
            return false;
        }
        return true;
    });
}

void CheckedDevice::UpdateTexture(Handle texture, const Region& region, const void* data)
{
    const Object* object = Find(texture, Kind::Texture, "UpdateTexture");
    if (object == nullptr) {
        return;
    }
    const TextureDesc& desc = object->texture;
    const int faces = desc.kind == TextureKind::Cube ? 6 : 1;
    // The level sizes nothing until it is known to be one of the texture's.
    const bool level = region.level >= 0 && region.level < desc.levels;
    const int width = level ? LevelExtent(desc.width, region.level) : 0;
    const int height = level ? LevelExtent(desc.height, region.level) : 0;
    // Each size is known to be positive before it is subtracted, so x + width is never formed and
    // cannot overflow. A bad level leaves width and height at 0 and fails here too.
    const bool inside = data != nullptr && region.face >= 0 && region.face < faces && level && region.x >= 0 &&
                        region.y >= 0 && region.width > 0 && region.height > 0 && region.x <= width - region.width &&
                        region.y <= height - region.height;
    if (!inside || (IsCompressed(desc.format) &&
                    !(BlockAligned(region.x, region.width, width) && BlockAligned(region.y, region.height, height)))) {
        hxCore::Print("ERROR!  Texture region %d,%d %dx%d of face %d lies outside level %d\n", region.x, region.y,
                      region.width, region.height, region.face, region.level);
        return;
    }
    DoUpdateTexture(texture, region, data);
}

void CheckedDevice::GenerateMips(Handle texture)
{
    const Object* object = Find(texture, Kind::Texture, "GenerateMips");
    // A texture with one level has no smaller ones to fill, so the call does nothing.
    if (object != nullptr && object->texture.levels > 1) {
        DoGenerateMips(texture);
    }
}

void CheckedDevice::DestroyTexture(Handle texture)
{
    if (Remove(texture, Kind::Texture, "DestroyTexture")) {
        // The back buffer is bound before the backend drops the texture, so mTarget never names a
        // freed slot.
        if (mTarget == texture) {
            SetRenderTarget(0, 0);
        }
        DoDestroyTexture(texture);
    }
}

Handle CheckedDevice::CreateDepthBuffer(int width, int height, DepthFormat format)
{
    if (!InRange(format, DepthFormat::D16, DepthFormat::D24S8) || width < 1 || height < 1 || width > kMaxTextureSize ||
        height > kMaxTextureSize) {
        hxCore::Print("ERROR!  Depth buffer %dx%d, format %d cannot be made\n", width, height,
                      static_cast<int>(format));
        return 0;
    }
    // The backend function reports no result, so once the checks pass only a lack of handles makes
    // this return 0.
    return Create(Object{Kind::Depth}, [&](Handle handle) {
        DoCreateDepthBuffer(handle, width, height, format);
        return true;
    });
}

void CheckedDevice::DestroyDepthBuffer(Handle depth)
{
    if (Remove(depth, Kind::Depth, "DestroyDepthBuffer")) {
        DoDestroyDepthBuffer(depth);
    }
}

Handle CheckedDevice::CreateBuffer(std::size_t bytes)
{
    if (bytes > kMaxBufferBytes) {
        RefuseBuffer(bytes);
        return 0;
    }
    Object object{Kind::Buffer};
    object.bytes = bytes;
    // The size is kept in the object, since later writes and draws are checked against it.
    return Create(object, [&](Handle handle) {
        if (!DoCreateBuffer(handle, bytes)) {
            RefuseBuffer(bytes);
            return false;
        }
        return true;
    });
}

void CheckedDevice::UpdateBuffer(Handle buffer, std::size_t offset, const void* data, std::size_t bytes)
{
    const Object* object = Find(buffer, Kind::Buffer, "UpdateBuffer");
    // An empty write returns before data is tested, so null is accepted with 0 bytes.
    if (object == nullptr || bytes == 0) {
        return;
    }
    // Testing bytes against what remains after offset avoids a sum that could wrap: at offset 96
    // of a 128-byte buffer, 32 bytes fit and 33 are refused.
    if (data == nullptr || offset > object->bytes || bytes > object->bytes - offset) {
        hxCore::Print("ERROR!  Buffer write of %zu bytes at %zu passes its end (%zu)\n", bytes, offset, object->bytes);
        return;
    }
    DoUpdateBuffer(buffer, offset, data, bytes);
}

void CheckedDevice::DestroyBuffer(Handle buffer)
{
    if (Remove(buffer, Kind::Buffer, "DestroyBuffer")) {
        DoDestroyBuffer(buffer);
    }
}

Handle CheckedDevice::CreateVertexLayout(const VertexElement* elements, int count, int stride)
{
    // A layout without elements is allowed, even with a null pointer, but it still needs a
    // positive stride because draws multiply and divide by it.
    bool usable = count >= 0 && (count == 0 || elements != nullptr) && stride > 0 && stride <= kMaxVertexStride;
    for (int i = 0; usable && i < count; ++i) {
        usable = UsableElement(elements[i], stride);
    }
    if (!usable) {
        hxCore::Print("ERROR!  Vertex layout of %d elements, stride %d cannot be made\n", count, stride);
        return 0;
    }
    Object object{Kind::Layout};
    object.stride = stride;
    return Create(object, [&](Handle handle) {
        DoCreateVertexLayout(handle, elements, count, stride);
        return true;
    });
}

void CheckedDevice::DestroyVertexLayout(Handle layout)
{
    if (Remove(layout, Kind::Layout, "DestroyVertexLayout")) {
        DoDestroyVertexLayout(layout);
    }
}

// Source is checked before a handle is taken. The log may be null; otherwise it gets the reason
// for a refusal here, and the backend receives it for its own attempt.
Handle CheckedDevice::CreateProgram(Stage stage, const std::string& source, std::string* log)
{
    std::string reason;
    if (!InRange(stage, Stage::Vertex, Stage::Fragment) || !CheckProgramSource(stage, source, &reason)) {
        hxCore::Print("ERROR!  Program refused: %s\n", reason.empty() ? "no such stage" : reason.c_str());
        if (log != nullptr) {
            *log = reason;
        }
        return 0;
    }
    Object object{Kind::Program};
    object.stage = stage;
    return Create(object, [&](Handle handle) { return DoCreateProgram(handle, stage, source, log); });
}

void CheckedDevice::DestroyProgram(Handle program)
{
    if (Remove(program, Kind::Program, "DestroyProgram")) {
        DoDestroyProgram(program);
    }
}

void CheckedDevice::BindProgram(Stage stage, Handle program)
{
    if (!InRange(stage, Stage::Vertex, Stage::Fragment)) {
        return;
    }
    // Program 0 skips the lookup and the stage test and goes to the backend as no program.
    const Object* object = program != 0 ? Find(program, Kind::Program, "BindProgram") : nullptr;
    if (program != 0 && object == nullptr) {
        return;
    }
    if (object != nullptr && object->stage != stage) {
        hxCore::Print("ERROR!  Program %u is not a %s program\n", program,
                      stage == Stage::Vertex ? "vertex" : "fragment");
        return;
    }
    DoBindProgram(stage, program);
}

// On success count is cut to the values that may be read: whole elements only, and no more than
// the array holds. Callers must pass on the changed count, not their own.
template <typename T>
bool CheckedDevice::CheckUniform(Handle program, const Uniform& uniform, const T* values, int& count)
{
    // Uniforms tend to come in runs for one program, so the last program found is not looked up
    // again. Free clears it when that program goes.
    if (program == 0 || program != mUniformProgram) {
        if (Find(program, Kind::Program, "SetUniform") == nullptr) {
            return false;
        }
        mUniformProgram = program;
    }
    if (!InRange(uniform.type, UniformType::Float, UniformType::SamplerCube) || IsSampler(uniform.type) ||
        uniform.arraySize < 1 || values == nullptr) {
        hxCore::Print("ERROR!  Uniform %s cannot be set that way\n", uniform.name.c_str());
        return false;
    }
    const int components = ComponentCount(uniform.type);
    // With 3 components and an array of 4, a count of 8 gives 2 elements and count becomes 6; a
    // count of 20 gives 4 elements and 12. A negative count is taken as 0 and refused below.
    const int elements = std::min(std::max(count, 0) / components, uniform.arraySize);
    if (elements == 0) {
        hxCore::Print("ERROR!  Uniform %s was given %d values, fewer than one element\n", uniform.name.c_str(), count);
        return false;
    }
    count = elements * components;
    return true;
}

// The template's body is in this source file, so the versions that other files link to have to be
// instantiated here.
template bool CheckedDevice::CheckUniform(Handle, const Uniform&, const float*, int&);
template bool CheckedDevice::CheckUniform(Handle, const Uniform&, const int*, int&);

void CheckedDevice::SetSampler(int unit, Handle texture, const SamplerState& state)
{
    if (unit < 0 || unit >= kSamplerUnits || !UsableSampler(state)) {
        hxCore::Print("ERROR!  Sampler unit %d cannot take that state\n", unit);
        return;
    }
    // Texture 0 needs no lookup and is passed on, which sets the unit up without a texture.
    if (texture != 0 && Find(texture, Kind::Texture, "SetSampler") == nullptr) {
        return;
    }
    DoSetSampler(unit, texture, state);
}

// Sends a state only if none has been sent yet or it differs from the last. A backend that changes
// such a state by itself would make the record wrong and later calls could be dropped.
template <typename T, typename Send>
void CheckedDevice::Filter(Sent<T>& sent, const T& value, Send send)
{
    if (sent.known && sent.value == value) {
        return;
    }
    // The old value is replaced only after send, so the backend can compare the two and change
    // just what differs.
    send(sent.Last());
    sent.value = value;
    sent.known = true;
}

void CheckedDevice::SetWriteMask(bool red, bool green, bool blue, bool alpha, bool depth)
{
    // One bit for each channel lets Filter compare the five flags as one number: all colours
    // without depth give 15, red with depth gives 17.
    const WriteMask mask =
        (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u) | (depth ? 16u : 0u);
    Filter(mWriteMask, mask, [&](const WriteMask* last) { DoSetWriteMask(mask, last); });
}

void CheckedDevice::SetDepthTest(bool enable, Compare func)
{
    // The comparison is checked even when the test is being disabled; a refused call leaves the
    // earlier state in force.
    if (!InRange(func, Compare::Never, Compare::Always)) {
        hxCore::Print("ERROR!  Depth test has no comparison %d\n", static_cast<int>(func));
        return;
    }
    const DepthTest test{enable, func};
    Filter(mDepthTest, test, [&](const DepthTest* last) { DoSetDepthTest(test, last); });
}

void CheckedDevice::SetAlphaTest(bool enable, Compare func, int reference)
{
    if (!InRange(func, Compare::Never, Compare::Always)) {
        hxCore::Print("ERROR!  Alpha test has no comparison %d\n", static_cast<int>(func));
        return;
    }
    const AlphaTest test{enable, func, reference};
    Filter(mAlphaTest, test, [&](const AlphaTest* last) { DoSetAlphaTest(test, last); });
}

void CheckedDevice::SetBlend(const BlendState& blend)
{
    if (!UsableBlend(blend)) {
        hxCore::Print("ERROR!  Blend state has a factor or operation out of range\n");
        return;
    }
    Filter(mBlend, blend, [&](const BlendState* last) { DoSetBlend(blend, last); });
}

void CheckedDevice::SetStencil(const StencilState& stencil)
{
    if (!UsableStencil(stencil)) {
        hxCore::Print("ERROR!  Stencil state has a comparison or operation out of range\n");
        return;
    }
    Filter(mStencil, stencil, [&](const StencilState* last) { DoSetStencil(stencil, last); });
}

void CheckedDevice::SetCullMode(CullMode mode)
{
    if (!InRange(mode, CullMode::CounterClockwise, CullMode::None)) {
        hxCore::Print("ERROR!  No cull mode %d\n", static_cast<int>(mode));
        return;
    }
    Filter(mCullMode, mode, [&](const CullMode* last) { DoSetCullMode(mode, last); });
}

void CheckedDevice::SetRenderTarget(Handle colour, Handle depth)
{
    // Colour 0 means the back buffer, and any depth handle passed with it is ignored.
    if (colour == 0) {
        mTarget = 0;
        DoSetRenderTarget(0, 0);
        return;
    }
    const Object* target = Find(colour, Kind::Texture, "SetRenderTarget");
    if (target == nullptr || (depth != 0 && Find(depth, Kind::Depth, "SetRenderTarget") == nullptr)) {
        return;
    }
    if (!target->texture.renderTarget) {
        hxCore::Print("ERROR!  Texture %u is no render target\n", colour);
        return;
    }
    // Set only after both handles pass, so a refused call keeps the earlier target.
    mTarget = colour;
    DoSetRenderTarget(colour, depth);
}

// Reads the slot without a lookup, which holds because mTarget is either 0 or a live render
// target.
int CheckedDevice::TargetWidth() const
{
    return mTarget == 0 ? BackBufferWidth() : mSlots[mTarget & kSlotMask].texture.width;
}

int CheckedDevice::TargetHeight() const
{
    return mTarget == 0 ? BackBufferHeight() : mSlots[mTarget & kSlotMask].texture.height;
}

// Checks that the indices themselves lie in the buffer: start 6 with count 6 ends at 12, which
// needs 24 bytes for U16 and 48 for U32. The values of the indices are not looked at.
bool CheckedDevice::CheckIndexRange(Handle indices, IndexType indexType, int start, std::size_t end) const
{
    const Object* index = Find(indices, Kind::Buffer, "Draw");
    if (index == nullptr) {
        return false;
    }
    if (end * (indexType == IndexType::U16 ? 2u : 4u) > index->bytes) {
        hxCore::Print("ERROR!  Draw of indices %d-%zu passes the buffer's end\n", start, end);
        return false;
    }
    return true;
}

void CheckedDevice::CheckedDraw(Primitive type, Handle layout, Handle vertices, Handle indices, IndexType indexType,
                                int start, int count)
{
    // A pair that passed last time is not looked up again. Layout 0 is tested on its own because
    // the remembered pair is also 0 after Free clears it, and 0 would match.
    if (layout == 0 || layout != mDrawLayout || vertices != mDrawVertices) {
        const Object* found = Find(layout, Kind::Layout, "Draw");
        if (found == nullptr || Find(vertices, Kind::Buffer, "Draw") == nullptr) {
            return;
        }
        mDrawLayout = layout;
        mDrawVertices = vertices;
        mDrawVertexCount =
            static_cast<std::int64_t>(mSlots[vertices & kSlotMask].bytes / static_cast<std::size_t>(found->stride));
    }
    const Object* l = &mSlots[layout & kSlotMask];
    const Object* v = &mSlots[vertices & kSlotMask];
    if (!InRange(type, Primitive::TriangleList, Primitive::PointList) ||
        !InRange(indexType, IndexType::U16, IndexType::U32) || start < 0 || count < 0) {
        hxCore::Print("ERROR!  Draw of primitive %d, %d from %d cannot be made\n", static_cast<int>(type), count,
                      start);
        return;
    }
    // An empty draw is no error, but it returns only after its handles and enums have been
    // checked.
    if (count == 0) {
        return;
    }
    // Added as size_t, since two large ints could overflow. With a stride of 32, start 3 and count
    // 3 end at vertex 6 and need 192 bytes.
    const auto end = static_cast<std::size_t>(start) + static_cast<std::size_t>(count);
    if (indices == 0 && end * static_cast<std::size_t>(l->stride) > v->bytes) {
        hxCore::Print("ERROR!  Draw of vertices %d-%zu passes the buffer's end\n", start, end);
        return;
    }
    if (indices == 0) {
        DoDraw(type, layout, vertices, start, count);
    } else if (CheckIndexRange(indices, indexType, start, end)) {
        DoDrawIndexed(type, layout, vertices, indices, indexType, start, count);
    }
}

// Reads from the current target, which may be a texture, and returns an empty vector if the
// rectangle does not fit. On a target 640 wide, x = 600 allows a width of 40 but not 41.
std::vector<std::uint8_t> CheckedDevice::ReadPixels(int x, int y, int width, int height)
{
    if (x < 0 || y < 0 || width < 1 || height < 1 || x > TargetWidth() - width || y > TargetHeight() - height) {
        hxCore::Print("ERROR!  Pixels %d,%d %dx%d lie outside the target\n", x, y, width, height);
        return {};
    }
    return DoReadPixels(x, y, width, height);
}

} // namespace hxGpu
