/*
 * Decides whether a particle effect file can be read in place by walking it: the header, the
 * emitter records back to back, then the affector records. CheckParticleFile drives the walk;
 * CheckEmitter picks a layout from the type word and follows that record's tables, names,
 * affectors and snapshot. Image holds the bytes throughout, and its Fits must accept a range
 * before U32 reads from it, as U32 does no check of its own. The first failed check prints a line
 * and ends the walk.
 */
#include "hxrender/Particles/PtlCheck.h"

#include "hxrender/Particles/EmitterLayout.h"
#include "hxrender/Particles/PtlFormat.h"

#include "hxcore/Application.h"

#include <cstring>
#include <iterator>

namespace {

namespace F = PtlFormat;

// Reads of one image; offsets are 64-bit so that no sum of file values can wrap.
class Image {
public:
    Image(const uint8_t* data, size_t size, const char* name) : mData(data), mSize(size), mName(name) {}

    // The order of the two tests keeps the subtraction from wrapping: in 100 bytes, offset 96 with
    // length 4 fits and length 5 does not, while offset 101 is refused before 100 - 101 is formed.
    // An offset equal to the size passes with length 0.
    bool Fits(uint64_t offset, uint64_t length) const { return offset <= mSize && length <= mSize - offset; }
    uint32_t U32(uint64_t offset) const
    {
        uint32_t value;
        std::memcpy(&value, mData + offset, sizeof(value));
        return value;
    }
    // A zero-terminated text starting at offset within at most width bytes.
    bool Terminated(uint64_t offset, uint64_t width) const
    {
        if (offset > mSize)
            return false;
        // Cut to the end of the file: at offset 90 of 100 with width 32, the zero must be among
        // the last 10 bytes.
        const uint64_t room = width < mSize - offset ? width : mSize - offset;
        return std::memchr(mData + offset, 0, room) != nullptr;
    }
    // Returns false so that a check can report and leave in one statement.
    bool Fail(const char* what, uint32_t index) const
    {
        hxCore::Print("ERROR!  particle effect \"%s\" refused: %s (record %u)\n", mName ? mName : "", what, index);
        return false;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    const char* mName;
};

// count and offset say where in a record body the two words lie, not what they hold; the offset
// read there counts from the body as well. entrySize is in bytes.
struct TableField {
    uint32_t count;
    uint32_t offset;
    uint32_t entrySize;
};

constexpr TableField kLitTables[] = {{F::Lit::kColourKeyCount, F::Lit::kColourKeys, 16},
                                     {F::Lit::kSizeKeyCount, F::Lit::kSizeKeys, 4},
                                     {F::Lit::kAccelerationKeyCount, F::Lit::kAccelerationKeys, 4},
                                     {F::Lit::kRotationKeyCount, F::Lit::kRotationKeys, 4}};
constexpr TableField kMeshTables[] = {{F::Mesh::kSizeKeyCount, F::Mesh::kSizeKeys, 4},
                                      {F::Mesh::kAccelerationKeyCount, F::Mesh::kAccelerationKeys, 4},
                                      {F::Mesh::kRotationKeyCount, F::Mesh::kRotationKeys, 4}};

// CheckEmitter compares the result by address, so it has to be one of the shared layout objects
// and not a copy.
const EmitterLayout* LayoutOf(uint32_t type)
{
    switch (type) {
    case F::kUnboundedEmitter:
    case F::kPlaneBoundedEmitter:
    case F::kSphereDirectedEmitter:
    case F::kSphereBoundedEmitter: return &EmitterLayouts::kLit;
    case F::kMeshEmitter: return &EmitterLayouts::kMesh;
    case F::kQuadEmitter: return &EmitterLayouts::kQuad;
    default: return nullptr;
    }
}

// An affector record (84 bytes after its type word at `at`) and its ramp.
bool CheckAffector(const Image& image, uint64_t at, uint32_t index)
{
    if (!image.Fits(at, F::Affector::kFramedSize))
        return image.Fail("affector record outside the file", index);
    const uint32_t type = image.U32(at);
    if (type < F::kAttractorAffector || type > F::kTurbulenceAffector)
        return image.Fail("unknown affector type", index);
    // The ramp offset counts from the body, after the type word, and ramp entries take 4 bytes
    // each. Even an empty ramp needs an offset no further than the end of the file.
    const uint64_t record = at + 4;
    if (!image.Fits(record + image.U32(record + F::Affector::kRampOffset),
                    uint64_t{image.U32(record + F::Affector::kRampCount)} * 4))
        return image.Fail("affector ramp outside the file", index);
    return true;
}

bool CheckTables(const Image& image, uint64_t body, const TableField* tables, size_t count, uint32_t index)
{
    for (size_t i = 0; i < count; ++i) {
        const TableField& t = tables[i];
        if (!image.Fits(body + image.U32(body + t.offset), uint64_t{image.U32(body + t.count)} * t.entrySize))
            return image.Fail("key table outside the file", index);
    }
    return true;
}

// The emitter's own affector records: count, body size and offset words.
bool CheckAttachedAffectors(const Image& image, uint64_t body, uint32_t countAt, uint32_t index)
{
    const uint32_t count = image.U32(body + countAt);
    const uint32_t bodySize = image.U32(body + countAt + 4);
    const uint64_t first = body + image.U32(body + countAt + 8);
    if (count != 0 && bodySize < F::Affector::kSize)
        return image.Fail("affector records too small", index);
    // Records lie bodySize + 4 bytes apart, the 4 being the type word: with a body of 84, record 2
    // starts 176 bytes after record 0. A count that is too high ends the loop once a record passes
    // the end of the file.
    for (uint32_t i = 0; i < count; ++i) {
        if (!CheckAffector(image, first + uint64_t{i} * (uint64_t{bodySize} + 4), index))
            return false;
    }
    return true;
}

bool CheckTextureAnimation(const Image& image, uint64_t body, uint32_t index)
{
    const uint32_t offset = image.U32(body + F::Lit::kTextureAnimation);
    if (offset == F::Snapshot::kNone)
        return true;
    const uint64_t block = body + offset;
    if (!image.Fits(block, F::TexAnim::kHeaderSize))
        return image.Fail("texture animation outside the file", index);
    // The key offset counts from the animation block, not from the emitter body.
    if (!image.Fits(block + image.U32(block + F::TexAnim::kKeyOffset),
                    uint64_t{image.U32(block + F::TexAnim::kKeyCount)} * F::TexAnim::kKeySize))
        return image.Fail("texture-animation keys outside the file", index);
    return true;
}

bool CheckModelNames(const Image& image, uint64_t body, uint32_t index)
{
    const uint32_t count = image.U32(body + F::Mesh::kModelCount);
    const uint32_t stride = image.U32(body + F::Mesh::kModelNameStride);
    const uint64_t names = body + image.U32(body + F::Mesh::kModelNames);
    if (count == 0 || stride == 0)
        return image.Fail("mesh emitter without model names", index);
    if (!image.Fits(names, uint64_t{count} * stride))
        return image.Fail("model names outside the file", index);
    // Each name has to end inside its own slot, so that reading one cannot run into the next: with
    // stride 64, name 1 lies in bytes 64 to 127.
    for (uint32_t i = 0; i < count; ++i) {
        if (!image.Terminated(names + uint64_t{i} * stride, stride))
            return image.Fail("model name without terminator", index);
    }
    return true;
}

bool CheckSnapshot(const Image& image, uint64_t body, const EmitterLayout& layout, uint32_t capacity, uint32_t index)
{
    const uint32_t offset = image.U32(body + layout.snapshot);
    // Offset 0 means no snapshot just for the layouts that say so; for the others it is a real
    // offset from the body.
    if (offset == F::Snapshot::kNone || (offset == 0 && layout.snapshotZeroIsNone))
        return true;
    const uint64_t header = body + offset;
    if (!image.Fits(header, F::Snapshot::kHeaderSize))
        return image.Fail("particle snapshot outside the file", index);
    const uint32_t bytes = image.U32(header + F::Snapshot::kByteSize);
    // The snapshot has to cover the full capacity: 100 particles of 200 bytes need 20000 bytes.
    if (bytes < uint64_t{capacity} * layout.particleSize)
        return image.Fail("particle snapshot smaller than the pool", index);
    if (!image.Fits(header + image.U32(header + F::Snapshot::kDataOffset), bytes))
        return image.Fail("particle snapshot data outside the file", index);
    return true;
}

bool CheckEmitter(const Image& image, uint64_t at, uint32_t index, uint32_t& recordSize, uint64_t& poolBytes)
{
    if (!image.Fits(at, 4))
        return image.Fail("emitter record outside the file", index);
    // The type word is read first because it decides how large the rest of the record must be.
    const EmitterLayout* layout = LayoutOf(image.U32(at));
    if (!layout)
        return image.Fail("unknown emitter type", index);
    const uint64_t body = at + 4;
    if (!image.Fits(body, layout->recordSize))
        return image.Fail("emitter record outside the file", index);
    // recordSize and poolBytes are set before the deeper checks, so they count only if this
    // returns true.
    recordSize = layout->recordSize;
    const uint32_t capacity = image.U32(body + layout->capacity);
    if (capacity > kMaxParticleCapacity)
        return image.Fail("emitter capacity too large", index);
    poolBytes = uint64_t{capacity} * layout->particleSize;

    // LayoutOf gives one of three layouts, so the last branch is the quads.
    if (layout == &EmitterLayouts::kLit) {
        if (!image.Terminated(body + F::Lit::kTextureName, F::Lit::kNameSize) ||
            !image.Terminated(body + F::Lit::kNormalMapName, F::Lit::kNameSize))
            return image.Fail("texture name without terminator", index);
        if (!CheckTables(image, body, kLitTables, std::size(kLitTables), index) ||
            !CheckAttachedAffectors(image, body, F::Lit::kAffectorCount, index) ||
            !CheckTextureAnimation(image, body, index))
            return false;
    } else if (layout == &EmitterLayouts::kMesh) {
        if (!CheckTables(image, body, kMeshTables, std::size(kMeshTables), index) ||
            !CheckAttachedAffectors(image, body, F::Mesh::kAffectorCount, index) ||
            !CheckModelNames(image, body, index))
            return false;
    } else if (!image.Terminated(body + F::Quad::kTextureName, F::Quad::kNameSize)) {
        return image.Fail("texture name without terminator", index);
    }
    return CheckSnapshot(image, body, *layout, capacity, index);
}

} // namespace

bool CheckParticleFile(const uint8_t* data, size_t size, const char* name)
{
    const Image image(data, size, name);
    if (!image.Fits(0, F::kHeaderSize))
        return image.Fail("shorter than its header", 0);

    uint64_t at = image.U32(F::kEmitterOffset);
    const uint32_t emitters = image.U32(F::kEmitterCount);
    // Every emitter holds its pool at once: the number of emitters is bounded only by the file size.
    uint64_t effectBytes = 0;
    for (uint32_t i = 0; i < emitters; ++i) {
        uint32_t recordSize = 0;
        uint64_t poolBytes = 0;
        if (!CheckEmitter(image, at, i, recordSize, poolBytes))
            return false;
        effectBytes += poolBytes;
        // Tested after each addition, so the sum stops long before it could wrap.
        if (effectBytes > kMaxEffectParticleBytes)
            return image.Fail("particle pools larger than the effect allows", i);
        // The next record directly follows the type word and the fixed body; tables and names are
        // reached by offset and take no part in the step.
        at += 4 + recordSize;
    }
    at = image.U32(F::kAffectorOffset);
    const uint32_t affectors = image.U32(F::kAffectorCount);
    for (uint32_t i = 0; i < affectors; ++i, at += F::Affector::kFramedSize) {
        if (!CheckAffector(image, at, i))
            return false;
    }
    return true;
}
