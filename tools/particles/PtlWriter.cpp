/*
 * Lays out a particle effect in one growing byte buffer. Write puts down the header, the emitter
 * records and room for the effect's affectors, and only then the variable data, so the fixed
 * records stay together at the front. PlaceAffector and PlaceEmitterData append keys, ramps, names
 * and snapshots at the end and write their counts and offsets back into the records. Offsets in
 * the header count from the start of the file, those in an emitter from its body, and those of a
 * ramp from its affector's body. MakeEmitter and the setters prepare the bodies that Write copies.
 */
#include "tools/particles/PtlWriter.h"

#include <algorithm>
#include <cstring>

namespace PtlWriter {

namespace F = PtlFormat;

namespace {

// Places are byte positions, not pointers, because Append may move the storage. The Put methods
// overwrite bytes that must already have been appended. Numbers go in as the machine holds them in
// memory.
class Buffer {
public:
    uint32_t Size() const { return static_cast<uint32_t>(mBytes.size()); }
    // Returns where the data starts. Empty data gives the current end, so an empty table still
    // gets a position.
    uint32_t Append(const void* data, size_t size)
    {
        const uint32_t at = Size();
        const auto* bytes = static_cast<const uint8_t*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return at;
    }
    void Put(uint32_t at, const void* data, size_t size) { std::memcpy(mBytes.data() + at, data, size); }
    void Put32(uint32_t at, uint32_t value) { Put(at, &value, 4); }
    void PutF32(uint32_t at, float value) { std::memcpy(mBytes.data() + at, &value, 4); }
    std::vector<uint8_t> Take() { return std::move(mBytes); }

private:
    std::vector<uint8_t> mBytes;
};

// An affector record (type word and body) at `at`, its ramp appended to the data area.
void PlaceAffector(Buffer& out, uint32_t at, const Affector& affector)
{
    out.Put32(at, affector.type);
    // Count and offset are set on a copy; whatever the caller left in those two fields is ignored.
    AffectorRecord record = affector.record;
    record.rampCount = static_cast<uint32_t>(affector.ramp.size());
    // Counts from the body, 4 bytes past the type word, and must be taken before the ramp is
    // appended, while Size() is still the ramp's start. A record at 100 with the buffer ending at
    // 400 gets 400 - 104 = 296.
    record.rampOffset = out.Size() - (at + 4);
    out.Put(at + 4, &record, sizeof(record));
    out.Append(affector.ramp.data(), affector.ramp.size() * sizeof(float));
}

uint32_t AppendFloats(Buffer& out, const std::vector<float>& values)
{
    return out.Append(values.data(), values.size() * sizeof(float));
}

// Appends what the emitter's body points at and writes the offsets (from the body) into it.
void PlaceEmitterData(Buffer& out, uint32_t body, const Emitter& emitter)
{
    const EmitterLayout& layout = emitter.Layout();
    // The count is in keys, not floats: eight colour floats at four per key are 2 keys. The values
    // are appended before Put32 runs, so it writes into the buffer as it stands after any
    // reallocation.
    auto table = [&](uint32_t countAt, uint32_t offsetAt, const std::vector<float>& values, uint32_t perKey) {
        out.Put32(body + countAt, static_cast<uint32_t>(values.size() / perKey));
        out.Put32(body + offsetAt, AppendFloats(out, values) - body);
    };
    auto affectors = [&](uint32_t countAt) {
        out.Put32(body + countAt, static_cast<uint32_t>(emitter.affectors.size()));
        out.Put32(body + countAt + 4, F::Affector::kSize);
        // Zeroed room for all the records goes in first. Each PlaceAffector call appends a ramp,
        // which would otherwise land between two records.
        const std::vector<uint8_t> room(emitter.affectors.size() * F::Affector::kFramedSize, 0);
        const uint32_t first = out.Append(room.data(), room.size());
        out.Put32(body + countAt + 8, first - body);
        for (size_t i = 0; i < emitter.affectors.size(); ++i)
            PlaceAffector(out, first + static_cast<uint32_t>(i) * F::Affector::kFramedSize, emitter.affectors[i]);
    };

    // Layout() returns a reference to one of the shared layouts, so its address identifies the
    // kind. A quad emitter takes neither branch: its keys and affectors are not written, only its
    // snapshot.
    if (&layout == &EmitterLayouts::kLit) {
        table(F::Lit::kColourKeyCount, F::Lit::kColourKeys, emitter.colourKeys, 4);
        table(F::Lit::kSizeKeyCount, F::Lit::kSizeKeys, emitter.sizeKeys, 1);
        table(F::Lit::kAccelerationKeyCount, F::Lit::kAccelerationKeys, emitter.accelerationKeys, 1);
        table(F::Lit::kRotationKeyCount, F::Lit::kRotationKeys, emitter.rotationKeys, 1);
        affectors(F::Lit::kAffectorCount);
        // Stands for "no animation" unless the loop below replaces it. The list holds none or one;
        // with more, the offset would name the last.
        out.Put32(body + F::Lit::kTextureAnimation, F::Snapshot::kNone);
        for (const TextureAnimationBlock& animation : emitter.textureAnimation) {
            const uint32_t header[5] = {animation.id, 0, 0, static_cast<uint32_t>(animation.keys.size()),
                                        F::TexAnim::kHeaderSize};
            const uint32_t block = out.Append(header, sizeof(header));
            // The header array holds integers, so the float rate is written over its slot
            // afterwards.
            out.PutF32(block + F::TexAnim::kFramesPerSecond, animation.framesPerSecond);
            out.Append(animation.keys.data(), animation.keys.size() * sizeof(TextureAnimation::Key));
            out.Put32(body + F::Lit::kTextureAnimation, block - body);
        }
    } else if (&layout == &EmitterLayouts::kMesh) {
        table(F::Mesh::kSizeKeyCount, F::Mesh::kSizeKeys, emitter.sizeKeys, 1);
        table(F::Mesh::kAccelerationKeyCount, F::Mesh::kAccelerationKeys, emitter.accelerationKeys, 1);
        table(F::Mesh::kRotationKeyCount, F::Mesh::kRotationKeys, emitter.rotationKeys, 1);
        affectors(F::Mesh::kAffectorCount);
        // Every name gets a slot as wide as the longest name plus its NUL: "a.mdl" and
        // "debris.mdl" give 11, and the shorter one is padded with zeros. Without names the stride
        // is 1.
        uint32_t stride = 1;
        for (const std::string& name : emitter.modelNames)
            stride = std::max<uint32_t>(stride, static_cast<uint32_t>(name.size() + 1));
        out.Put32(body + F::Mesh::kModelCount, static_cast<uint32_t>(emitter.modelNames.size()));
        out.Put32(body + F::Mesh::kModelNameStride, stride);
        // Taken before the slots are appended, when the end of the buffer is where the first one
        // will lie.
        out.Put32(body + F::Mesh::kModelNames, out.Size() - body);
        for (const std::string& name : emitter.modelNames) {
            std::vector<char> slot(stride, 0);
            std::memcpy(slot.data(), name.data(), name.size());
            out.Append(slot.data(), slot.size());
        }
    }

    // Applies to all emitter kinds, since each layout says where its snapshot offset is.
    out.Put32(body + layout.snapshot, F::Snapshot::kNone);
    for (const Snapshot& snapshot : emitter.snapshot) {
        // The second word is the size of the particle data in bytes; the number of live particles
        // follows it.
        const uint32_t header[4] = {snapshot.emitterId, static_cast<uint32_t>(snapshot.particles.size()),
                                    snapshot.liveCount, F::Snapshot::kHeaderSize};
        const uint32_t at = out.Append(header, sizeof(header));
        out.Append(snapshot.particles.data(), snapshot.particles.size());
        out.Put32(body + layout.snapshot, at - body);
    }
}

} // namespace

// The setters need a body that already covers the field, as MakeEmitter leaves it.
void Emitter::SetU32(uint32_t offset, uint32_t value) { std::memcpy(body.data() + offset, &value, 4); }

void Emitter::SetF32(uint32_t offset, float value) { std::memcpy(body.data() + offset, &value, 4); }

void Emitter::SetVector3(uint32_t offset, float x, float y, float z)
{
    SetF32(offset, x);
    SetF32(offset + 4, y);
    SetF32(offset + 8, z);
}

void Emitter::SetText(uint32_t offset, const std::string& text)
{
    // Copies the NUL as well, so the field needs room for one byte more than the text. Bytes of a
    // longer earlier text stay behind the NUL.
    std::memcpy(body.data() + offset, text.c_str(), text.size() + 1);
}

const EmitterLayout& Emitter::Layout() const
{
    // A type that is neither quad nor mesh is treated as lit.
    if (type == F::kQuadEmitter)
        return EmitterLayouts::kQuad;
    return type == F::kMeshEmitter ? EmitterLayouts::kMesh : EmitterLayouts::kLit;
}

Emitter MakeEmitter(uint32_t type, uint32_t id, uint32_t capacity)
{
    Emitter e;
    // The type comes first because Layout() depends on it, and the body must have its full size
    // before a setter runs.
    e.type = type;
    const EmitterLayout& l = e.Layout();
    e.body.assign(l.recordSize, 0);
    e.SetU32(kEmitterIdOffset, id);
    e.SetU32(l.capacity, capacity);
    e.SetF32(l.emissionTime, 10.0f);
    e.SetF32(l.lifetime, 0.6f);
    // Ranges are stored as two neighbouring floats, the lower bound first and the upper one 4
    // bytes on.
    e.SetF32(l.lifetime + 4, 2.0f);
    e.SetF32(l.interval, 0.001f);
    e.SetF32(l.interval + 4, 0.1f);
    e.SetF32(l.speed, 20.0f);
    e.SetF32(l.speed + 4, 60.0f);
    // Both ends of the burst range are the capacity, so the range holds a single value.
    e.SetU32(l.burst, capacity);
    e.SetU32(l.burst + 4, capacity);
    e.SetF32(l.size, 1.0f);
    e.SetF32(l.size + 4, 1.0f);
    e.SetF32(l.sizeMultiplier, 1.0f);
    // A layout offset of 0 means that this kind of emitter lacks the field. Without the test the
    // write would land on the start of the body.
    if (l.randomRotation)
        e.SetU32(l.randomRotation, 1);
    if (l.useEffectAffectors)
        e.SetU32(l.useEffectAffectors, 1);
    if (l.tint)
        for (uint32_t i = 0; i < 4; ++i)
            e.SetF32(l.tint + 4 * i, 1.0f);
    e.SetF32(l.shapeBlock + F::Shape::kSphereBoundRadius, -1.0f);
    // One white key. It is set for all kinds, but PlaceEmitterData writes colour keys for lit
    // emitters alone.
    e.colourKeys = {1.0f, 1.0f, 1.0f, 1.0f};
    if (type == F::kMeshEmitter)
        e.modelNames = {"debris.mdl"};
    return e;
}

Affector MakeAffector(uint32_t type, uint32_t id)
{
    // The ramp keeps its single default value of 1; its count and offset are worked out in
    // PlaceAffector.
    Affector a;
    a.type = type;
    a.record.id = id;
    a.record.duration = 10.0f;
    a.record.strength = 6.0f;
    a.record.restitution = 0.4f;
    a.record.influenceRadius = -1.0f;
    return a;
}

std::vector<uint8_t> Write(const Effect& effect)
{
    Buffer out;
    // Starts as zeros, so header fields not set below read as 0.
    std::vector<uint8_t> header(F::kHeaderSize, 0);
    out.Append(header.data(), header.size());
    out.Put32(F::kEffectId, effect.id);
    out.PutF32(F::kDuration, effect.duration);
    out.PutF32(F::kDelay, effect.delay);
    out.Put32(F::kLoopMode, effect.loopMode);
    out.Put32(F::kEmitterCount, static_cast<uint32_t>(effect.emitters.size()));
    // Only the header has been appended so far, so the emitter records start right behind it.
    out.Put32(F::kEmitterOffset, out.Size());

    std::vector<uint32_t> bodies;
    for (const Emitter& emitter : effect.emitters) {
        out.Append(&emitter.type, 4);
        // Remembers where the body starts, past the type word, because its offsets count from
        // there and bodies differ in size by kind.
        bodies.push_back(out.Append(emitter.body.data(), emitter.body.size()));
    }
    out.Put32(F::kAffectorCount, static_cast<uint32_t>(effect.affectors.size()));
    // This room must be taken before any variable data is appended, so that the affector records
    // stay contiguous.
    const std::vector<uint8_t> room(effect.affectors.size() * F::Affector::kFramedSize, 0);
    const uint32_t firstAffector = out.Append(room.data(), room.size());
    out.Put32(F::kAffectorOffset, firstAffector);

    // From here on only variable data is appended, the effect's own ramps ahead of the emitters'
    // data.
    for (size_t i = 0; i < effect.affectors.size(); ++i)
        PlaceAffector(out, firstAffector + static_cast<uint32_t>(i) * F::Affector::kFramedSize, effect.affectors[i]);
    for (size_t i = 0; i < effect.emitters.size(); ++i)
        PlaceEmitterData(out, bodies[i], effect.emitters[i]);
    return out.Take();
}

} // namespace PtlWriter
