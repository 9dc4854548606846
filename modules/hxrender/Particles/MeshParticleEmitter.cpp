/*
 * Simulates particles that are drawn as whole models, each slot holding an index into the
 * emitter's model list. Load or Create fills the tables and the list before resetting the pool,
 * because the reset already draws model indices. EmitParticle then picks a model, spin axis and
 * start orientation, UpdateParticles advances spin and position, and Render turns each live slot
 * into a matrix for its model. Models are shared between particles, and changes to the list go
 * together with the count in the record and, where indices would go stale, a new draw for every
 * slot.
 */
#include "hxrender/Particles/MeshParticleEmitter.h"

#include "hxcore/Hash.h"
#include "hxcore/Random.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxrender/Model/Model.h"
#include "hxrender/Particles/AttachedAffectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

namespace M = PtlFormat::Mesh;
namespace S = PtlFormat::Shape;

// Rotation speeds are in turns, and this converts them to radians.
constexpr float kTwoPi = 6.2831855f;

// Row-vector rotation by angle about a unit axis.
Matrix44 AxisRotation(const Vector3& a, float angle)
{
    // The axis has to be of unit length, or the result also scales and skews. About (0, 0, 1) by
    // 90 degrees c is 0 and s and k are 1, so the first row is (0, 1, 0): x turns into y.
    const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    return Matrix44(Vector4(c + k * a.x * a.x, k * a.x * a.y + a.z * s, k * a.x * a.z - a.y * s, 0.0f),
                    Vector4(k * a.x * a.y - a.z * s, c + k * a.y * a.y, k * a.y * a.z + a.x * s, 0.0f),
                    Vector4(k * a.x * a.z + a.y * s, k * a.y * a.z - a.x * s, c + k * a.z * a.z, 0.0f),
                    Vector4::UnitW());
}

// Turns (0, 1, 0) toward the unit direction d through a quaternion whose axis is left unnormalised
// before the quaternion itself is normalised, so tilted directions turn less than the full angle.
Matrix44 AlignmentRotation(const Vector3& d)
{
    // The angle between d and up. The clamp keeps a rounding error just past 1 from making acos
    // return NaN.
    const float g = std::acos(std::clamp(d.y, -1.0f, 1.0f));
    // This is up x d, whose length is the sine of the angle. At 90 degrees that is 1 and the turn
    // is exact; at 45 degrees it is about 0.71 and the turn comes out near 33 degrees.
    const Vector3 a = d.y == 1.0f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(d.z, 0.0f, -d.x);
    const Vector3 v = a * std::sin(g * 0.5f);
    const float w = std::cos(g * 0.5f);
    const float length = std::sqrt(LengthSquared(v) + w * w);
    const float vLength = Length(v);
    // Straight up and straight down both end here, as the sine or the axis is zero. Neither is
    // turned, and the division by vLength is avoided.
    if (length <= 0.0f || vLength <= 0.0f)
        return Matrix44::Identity();
    return AxisRotation(v * (1.0f / vLength), 2.0f * std::acos(std::clamp(w / length, -1.0f, 1.0f)));
}

} // namespace

// Runs whenever a list entry with a model goes away, by clearing, erasing or destroying the
// emitter. unique_ptr does not call it for null, so no check is needed.
void MeshParticleEmitter::ModelDelete::operator()(Model* model) const
{
    model->Unload();
    DeleteModel(model);
}

MeshParticleEmitter::MeshParticleEmitter() : ParticleEmitter(EmitterLayouts::kMesh) {}

MeshParticleEmitter::~MeshParticleEmitter() = default;

void MeshParticleEmitter::Load(ParticleFX* owner, DisplayDevice* device, const std::uint8_t* body)
{
    LoadCommon(owner, device, body, true);
    mVisible = true;
    mGravity.value = ReadVector3(M::kGravity);
    mKeys.sizeScale.Assign(body, ReadU32(M::kSizeKeyCount), ReadU32(M::kSizeKeys));
    mKeys.acceleration.Assign(body, ReadU32(M::kAccelerationKeyCount), ReadU32(M::kAccelerationKeys));
    mKeys.rotationSpeed.Assign(body, ReadU32(M::kRotationKeyCount), ReadU32(M::kRotationKeys));
    // Without this a second Load would add to the earlier models instead of replacing them.
    mModels.clear();
    const std::uint32_t stride = ReadU32(M::kModelNameStride);
    const auto* names = reinterpret_cast<const char*>(body + ReadU32(M::kModelNames));
    // Names lie at a fixed stride: with a stride of 64, name 2 starts 128 bytes in. LoadModel does
    // not touch the stored count, so reading it again each time is stable.
    for (std::uint32_t i = 0; i < ReadU32(M::kModelCount); ++i)
        LoadModel(names + std::size_t{i} * stride);
    LoadAttachedAffectors(*this, body, ReadU32(M::kAffectorCount), ReadU32(M::kAffectorBodySize),
                          ReadU32(M::kAffectorOffset));
    // After the models, since a reset without a snapshot draws an index from the list.
    ResetParticles();
}

// Adds an entry even for an empty name, with a null model, so that list positions match the order
// of the names. The hash is what RemoveModel searches by. The count in the record is left to the
// caller.
void MeshParticleEmitter::LoadModel(const char* name)
{
    Entry entry{nullptr, CRC32String(name)};
    if (name[0]) {
        entry.model.reset(NewModel());
        entry.model->Load(mDevice, name);
    }
    mModels.push_back(std::move(entry));
}

void MeshParticleEmitter::Create(std::uint32_t id, DisplayDevice* device, std::uint32_t capacity, const char* modelName,
                                 ParticleFX* owner, std::uint32_t keyCount)
{
    CreateCommon(id, device, capacity, owner);
    mVisible = true;
    // Matches the single LoadModel call below, which adds an entry even when modelName is null.
    WriteU32(M::kModelCount, 1);
    WriteU32(M::kRotationAxisMode, eAxis_Random);
    WriteU32(M::kShapeKind, 2);
    WriteF32(M::kShapeBlock + S::kSphereBoundRadius, -1.0f);
    WriteF32(M::kShapeBlock + S::kSphereRandomRadius, 1.0f);
    const std::uint32_t keys = std::max(keyCount, 1u); // a table always holds a key
    mKeys.sizeScale.Fill(keys, 1.0f);
    mKeys.acceleration.Fill(keys, 0.0f);
    // A speed of 1 is one full turn per unit of time.
    mKeys.rotationSpeed.Fill(keys, 1.0f);
    mGravity.Clear();
    mModels.clear();
    LoadModel(modelName ? modelName : "");
    ResetParticles();
}

void MeshParticleEmitter::Shutdown()
{
    // Still writes to the record, so it runs before the base class shuts down.
    ReleaseTextures();
    mKeys.Clear();
    ParticleEmitter::Shutdown();
}

void MeshParticleEmitter::ReleaseTextures()
{
    // Particles keep their old indices, but GetModel returns null for them and Render skips them.
    mModels.clear();
    WriteU32(M::kModelCount, 0);
}

// Adds to the models already present rather than replacing them. Every addition draws all indices
// again, so the last one spreads the particles over the whole list.
void MeshParticleEmitter::LoadResources(const void* names)
{
    const auto* n = static_cast<const MeshResourceNames*>(names);
    ResourceManager& resources = ResourceManager::GetInstance();
    for (std::uint32_t i = 0; i < n->count; ++i) {
        const char* path = n->searchPaths ? n->searchPaths[i] : nullptr;
        // Remembered so that only a path pushed here is popped again.
        const bool pushed = path && resources.PushSearchPath(path);
        AddModel(n->names[i], true);
        if (pushed)
            resources.PopSearchPath();
    }
}

std::uint32_t MeshParticleEmitter::AddModel(const char* name, bool reassign)
{
    if (!name || !name[0])
        return 0;
    // Names are not checked for duplicates: adding one twice makes a second entry, which doubles
    // its chance of being picked.
    LoadModel(name);
    WriteU32(M::kModelCount, GetModelCount());
    // Without reassign, particles keep their model and only later births can pick the new one.
    if (reassign)
        RandomizeModelIndices();
    return 1;
}

// Removes the first entry whose name hash matches; further entries of the same name stay.
std::uint32_t MeshParticleEmitter::RemoveModel(const char* name)
{
    const std::uint32_t id = name ? CRC32String(name) : 0;
    const auto found = std::find_if(mModels.begin(), mModels.end(), [id](const Entry& e) { return e.nameId == id; });
    if (!name || found == mModels.end())
        return 0;
    mModels.erase(found);
    WriteU32(M::kModelCount, GetModelCount());
    // Erasing moves later entries down: after removing entry 1, index 2 means the former entry 3.
    // All slots are drawn again so that none points at the wrong model or past the end.
    RandomizeModelIndices();
    return 1;
}

std::uint32_t MeshParticleEmitter::RandomModelIndex() const
{
    // The range ends at the last index, 0 to 2 for three models; an empty list is caught first
    // because its range would be 0 to -1.
    return mModels.empty()
               ? 0
               : static_cast<std::uint32_t>(Random::RangeInt(0, static_cast<std::int32_t>(mModels.size()) - 1));
}

void MeshParticleEmitter::RandomizeModelIndices()
{
    MeshParticle* particles = Particles<MeshParticle>();
    for (std::uint32_t i = 0; i < mCapacity; ++i)
        particles[i].modelIndex = RandomModelIndex();
}

// All slots are drawn again after a resize, so new ones get a valid index, and live particles may
// change model.
void MeshParticleEmitter::SetCapacity(std::uint32_t capacity)
{
    if (ResizePool(capacity))
        RandomizeModelIndices();
}

// Live particles keep the axis chosen at birth, but GetParticleMatrix reads the mode at each draw,
// so switching to or from mode 0 or velocity alignment shows at once.
void MeshParticleEmitter::SetRotationAxisMode(std::uint32_t mode) { WriteU32(M::kRotationAxisMode, mode); }

// Read only at birth; particles already alive keep their orientation.
void MeshParticleEmitter::SetOrientationRange(const Vector3& min, const Vector3& max)
{
    WriteVector3(M::kOrientationMin, min);
    WriteVector3(M::kOrientationMax, max);
}

void MeshParticleEmitter::ResetParticles()
{
    if (ResetFromSnapshot<MeshParticle>())
        return;
    MeshParticle* particles = Particles<MeshParticle>();
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    for (std::uint32_t i = 0; i < mCapacity; ++i) {
        MeshParticle& p = particles[i];
        // The size outlives the reset. The spin axis starts as a unit vector because SpinAxis may
        // keep it, and AxisRotation needs unit length.
        const float size = p.size;
        p = MeshParticle{Matrix44::Identity(),
                         zero,
                         zero,
                         zero,
                         zero,
                         Vector3(0.0f, 1.0f, 0.0f),
                         0.0f,
                         1.0f,
                         1.0f,
                         size,
                         0.0f,
                         1.0f,
                         0.0f,
                         RandomModelIndex(),
                         0};
    }
    mLiveCount = 0;
}

// Picks only the direction of spin, since the starting pose comes from the orientation range.
// EmitParticle turns sign 0 into 1 and sign 1 into -1.
void MeshParticleEmitter::DrawBirthRotation(ParticleBirth& birth)
{
    birth.rotation = 0.0f;
    birth.rotationSign = Random::RangeIntScaled(0, 1) == 1 ? 0 : 1;
}

Vector3 MeshParticleEmitter::SpinAxis(const Vector3& d, const Vector3& current) const
{
    switch (ReadU32(M::kRotationAxisMode)) {
    case eAxis_AwayFromUp: {
        // Up cannot be used when d is parallel to it, because the cross product would vanish; x
        // stands in. For d = (1, 0, 0) the inner product is (0, 0, 1) and the axis becomes (0, -1,
        // 0), perpendicular to d.
        const Vector3 up = LengthSquared(Cross(d, Vector3(0.0f, 1.0f, 0.0f))) == 0.0f ? Vector3(1.0f, 0.0f, 0.0f)
                                                                                      : Vector3(0.0f, 1.0f, 0.0f);
        return Normalise(Cross(d, Cross(d, up)));
    }
    case 3: return Vector3(1.0f, 0.0f, 0.0f);
    case 4: return Vector3(0.0f, 1.0f, 0.0f);
    case 5: return Vector3(0.0f, 0.0f, 1.0f);
    case 6: return Normalise(Vector3(1.0f, 1.0f, 0.0f));
    case 7: return Normalise(Vector3(1.0f, 0.0f, 1.0f));
    case 8: return Normalise(Vector3(0.0f, 1.0f, 1.0f));
    case 9: return Normalise(Vector3(1.0f, 1.0f, 1.0f));
    case eAxis_Random: {
        // Separate statements fix the order of the draws, which C++ leaves open for function
        // arguments.
        const float x = Random::NextUnit();
        const float y = Random::NextUnit();
        const float z = Random::NextUnit();
        return Normalise(Vector3(x, y, z));
    }
    // Modes 0 and 2 land here too and keep the axis already in the slot.
    default: return current;
    }
}

void MeshParticleEmitter::EmitParticle(std::uint32_t slot)
{
    ParticleBirth birth;
    MeshParticle& p = BirthParticle<MeshParticle>(slot, birth);
    p.spinAngle = 0.0f;
    p.spinSign = birth.rotationSign == 0 ? 1.0f : -1.0f;
    // Needs the direction that BirthParticle has just set.
    p.spinAxis = SpinAxis(p.direction, p.spinAxis);
    p.modelIndex = RandomModelIndex();
    float angles[3];
    for (std::uint32_t i = 0; i < 3; ++i)
        angles[i] = Random::RangeFloat(ReadF32(M::kOrientationMin + 4 * i), ReadF32(M::kOrientationMax + 4 * i));
    p.startOrientation = Matrix44::MakeRotationEuler(Vector3(angles[0], angles[1], angles[2]));
}

void MeshParticleEmitter::UpdateParticles(float dt)
{
    const std::uint32_t shape = GetShapeKind();
    AgeParticles<MeshParticle>(dt, [&](MeshParticle& p, float t) {
        p.sizeScale = mKeys.sizeScale.Sample(t, 1.0f);
        // A speed of 0.5 over a dt of 0.1 is 0.05 turns, about 0.314 radians.
        const float spin = mKeys.rotationSpeed.Sample(t, 0.0f) * dt * kTwoPi;
        p.spinAngle += p.spinSign == 1.0f ? spin : -spin;
        p.accelerationFactor = mKeys.acceleration.Sample(t, 0.0f);
        p.velocity = p.velocity + p.direction * (dt * p.accelerationFactor);
        p.velocity = p.velocity + mGravity.value * dt;
        // Taken before the affectors can move the particle, so it holds the position from the last
        // step.
        p.previousPosition = p.position;
        // The plain step is only for particles the affectors have not moved themselves.
        if (!ApplyAffectors(dt, p.position, p.velocity))
            p.position = p.position + p.velocity * dt;
        p.position = ApplyBound(shape, p.position, p.direction);
    });
}

Matrix44 MeshParticleEmitter::GetParticleMatrix(const MeshParticle& p) const
{
    const std::uint32_t mode = ReadU32(M::kRotationAxisMode);
    Matrix44 r = Matrix44::Identity();
    // A particle at rest has no direction to face, so in this mode it falls through to the stored
    // axis and angle. Mode 0 applies neither and shows the start orientation alone.
    if (mode == eAxis_AlongVelocity && LengthSquared(p.velocity) > 0.0f)
        r = AlignmentRotation(Normalise(p.velocity));
    else if (mode != 0)
        r = AxisRotation(p.spinAxis, p.spinAngle);
    Matrix44 m = r * p.startOrientation;
    m.SetTranslation(p.position);
    // The factors multiply: emission scale 2, size 3, size scale 0.5 and multiplier 1 give 3,
    // applied equally on all axes.
    const float s = mEmissionScale * p.size * p.sizeScale * ReadF32(M::kSizeMultiplier);
    return m * Matrix44::MakeScale(Vector3(s, s, s));
}

void MeshParticleEmitter::Render(ViewportBase* viewport, Renderer* renderer)
{
    if (mLiveCount == 0 || !mVisible)
        return;
    const Matrix44 draw = GetDrawMatrix();
    const MeshParticle* particles = Particles<MeshParticle>();
    // Live particles can sit in any slot, so the whole pool is walked rather than the first
    // mLiveCount entries.
    for (std::uint32_t i = 0; i < mCapacity; ++i) {
        const MeshParticle& p = particles[i];
        // Null for a dead slot, an index past the list or an entry with an empty name; all three
        // are skipped.
        Model* model = p.alive == 1 ? GetModel(p.modelIndex) : nullptr;
        if (!model)
            continue;
        // The particle's own matrix first, then the effect's.
        model->SetTransform(draw * GetParticleMatrix(p));
        // Drawn straight after its transform is set, since the next particle using the same model
        // overwrites it.
        renderer->DrawRenderable(viewport, model);
    }
}
