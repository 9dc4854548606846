/*
 * Keeps the settings of a billboard or line emitter in a binary record that is read and written by
 * field offset, and simulates its particle pool from them. Load fills the emitter from file data
 * and Create from defaults; one of them has to run before the other methods have anything to work
 * on. After that EmitParticle starts a particle in a slot and UpdateParticles carries it through
 * the over-life tables, gravity, affectors and position bound. The render resources work on the
 * same record, so texture changes and the UV rectangle meet there.
 */
#include "hxrender/Particles/LitParticleEmitter.h"

#include "hxcore/resource/ResourceManager.h"
#include "hxrender/Particles/AttachedAffectors.h"
#include "hxrender/Particles/ParticleFX.h"
#include "hxrender/Particles/TextureAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

namespace L = PtlFormat::Lit;
namespace S = PtlFormat::Shape;

// Tells the render resources where each of their values lies in a lit record. The entries are
// matched by position, so their order has to follow the declaration of BillboardRecordFields.
const BillboardRecordFields kLitFields{true,
                                       L::kTextureName,
                                       L::kNormalMapName,
                                       L::kNameSize,
                                       L::kUVRect,
                                       L::kFlipU,
                                       L::kFlipV,
                                       L::kWidth,
                                       L::kHeight,
                                       L::kAlphaBlend,
                                       L::kBlendMode,
                                       L::kPass,
                                       L::kRefraction,
                                       L::kBumpPower,
                                       L::kSpecularPower,
                                       L::kLightPosition,
                                       L::kLightColour,
                                       L::kAmbientColour,
                                       L::kVolumeLighting,
                                       L::kVolumeContribution};

const Vector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

LitParticleEmitter::LitParticleEmitter(std::uint32_t type)
    : ParticleEmitter(EmitterLayouts::kLit), mType(type), mRender(kLitFields)
{
}

// Defaulted here because the header only forward-declares TextureAnimation, and destroying the
// unique_ptr needs the full type.
LitParticleEmitter::~LitParticleEmitter() = default;

std::uint32_t LitParticleEmitter::ReadRenderMode() const { return ReadU32(L::kRenderMode); }

// Points into the record itself without copying, so the name is valid only while the record stays
// where it is.
const char* LitParticleEmitter::RecordName(std::uint32_t offset) const
{
    return reinterpret_cast<const char*>(GetRecord() + offset);
}

std::uint32_t LitParticleEmitter::GetVertexBytesPerParticle() const
{
    // Any mode other than lines counts as quads.
    const std::uint32_t vertices = ReadRenderMode() == eRender_Lines ? kLineVertexCount : kBillboardVertexCount;
    return vertices * mRender.GetStride();
}

void LitParticleEmitter::Load(ParticleFX* owner, DisplayDevice* device, const std::uint8_t* body)
{
    // Has to come first: the reads below go through the record, and the offsets they yield are
    // taken relative to body.
    LoadCommon(owner, device, body, false);
    mGravity.value = ReadVector3(L::kGravity);
    mColourKeys.Assign(body, ReadU32(L::kColourKeyCount), ReadU32(L::kColourKeys));
    mKeys.sizeScale.Assign(body, ReadU32(L::kSizeKeyCount), ReadU32(L::kSizeKeys));
    mKeys.acceleration.Assign(body, ReadU32(L::kAccelerationKeyCount), ReadU32(L::kAccelerationKeys));
    mKeys.rotationSpeed.Assign(body, ReadU32(L::kRotationKeyCount), ReadU32(L::kRotationKeys));
    LoadTextureAnimation(body);
    LoadAttachedAffectors(*this, body, ReadU32(L::kAffectorCount), ReadU32(L::kAffectorBodySize),
                          ReadU32(L::kAffectorOffset));
    // An empty name in the record means no normal map, which is passed on as null.
    const char* normalMap = RecordName(L::kNormalMapName);
    CreateRenderResources(RecordName(L::kTextureName), normalMap[0] ? normalMap : nullptr);
    // Reduces the stored flag to 0 or 1: only exactly 1 counts as on, so a stored 2 becomes 0.
    WriteU32(L::kVolumeLighting, ReadU32(L::kVolumeLighting) == 1 ? 1 : 0);
    ResetParticles();
    // Only the rectangle shape has its axis brought to unit length here; (0, 2, 0) becomes (0, 1,
    // 0).
    if (mType == 1) {
        const std::uint32_t axis = L::kShapeBlock + S::kRectAxis;
        WriteVector3(axis, Normalise(ReadVector3(axis)));
    }
}

void LitParticleEmitter::LoadTextureAnimation(const std::uint8_t* body)
{
    // The plain pointer may refer to the owned animation, so both are cleared together before a
    // new one is read.
    mAnimation = nullptr;
    mOwnAnimation.reset();
    const std::int32_t offset = ReadS32(L::kTextureAnimation);
    if (offset == -1)
        return;
    // The file check made sure the block and its keys lie in the file: read no further than they reach.
    const std::uint8_t* block = body + offset;
    std::uint32_t keyCount, keyOffset;
    // Copied bytewise because nothing guarantees that the block is aligned for 32-bit reads.
    std::memcpy(&keyCount, block + PtlFormat::TexAnim::kKeyCount, sizeof(keyCount));
    std::memcpy(&keyOffset, block + PtlFormat::TexAnim::kKeyOffset, sizeof(keyOffset));
    // The view ends where the keys end, but never before the header does: with no keys at offset 0
    // it is the header alone. The sum is done in size_t so that a large count is not cut to 32
    // bits first.
    const std::size_t extent = std::max<std::size_t>(
        PtlFormat::TexAnim::kHeaderSize, std::size_t{keyOffset} + std::size_t{keyCount} * PtlFormat::TexAnim::kKeySize);
    std::unique_ptr<TextureAnimation> animation = TextureAnimation::Read(hxRender::ByteView(block, extent), 0);
    if (!animation)
        return;
    if (!mOwner) {
        // Without an effect to hold it the emitter keeps it.
        mOwnAnimation = std::move(animation);
        mAnimation = mOwnAnimation.get();
        return;
    }
    // Emitters of one effect share an animation by id. When the effect already has this id, the
    // copy just read is dropped on return; otherwise the effect takes ownership and the emitter
    // keeps a plain pointer.
    mAnimation = mOwner->FindTextureAnimation(animation->GetId());
    if (!mAnimation)
        mAnimation = mOwner->AddTextureAnimation(std::move(animation));
}

void LitParticleEmitter::KeepOwnTextureAnimation()
{
    // Nothing to copy without an animation, or when the emitter already owns the one in use.
    if (!mAnimation || mAnimation == mOwnAnimation.get())
        return;
    // Reads the effect's animation, so this has to be called while the effect is still alive.
    mOwnAnimation = std::make_unique<TextureAnimation>(*mAnimation);
    mAnimation = mOwnAnimation.get();
}

void LitParticleEmitter::CreateRenderResources(const char* diffuseName, const char* normalMapName)
{
    // Read before Create is handed the record and set again afterwards, so the stored rectangle
    // wins over whatever Create leaves there. Signs are dropped on the way: -0.25 becomes 0.25.
    float rect[4];
    for (int i = 0; i < 4; ++i)
        rect[i] = std::fabs(ReadF32(L::kUVRect + 4 * i));
    const std::uint32_t vertices = ReadRenderMode() == eRender_Lines ? kLineVertexCount : kBillboardVertexCount;
    mRender.Create(mDevice, GetRecord(), mCapacity, vertices, diffuseName, normalMapName);
    if (mRender.HasTexture())
        mRender.SetUVRect(rect[0], rect[1], rect[2], rect[3]);
}

std::uint32_t LitParticleEmitter::Create(std::uint32_t id, DisplayDevice* device, std::uint32_t capacity,
                                         std::uint32_t renderMode, const char* diffuseName, ParticleFX* owner,
                                         std::uint32_t keyCount, const char* normalMapName)
{
    // Sets up the record and pool that the defaults are written into and ResetParticles walks
    // over, so it precedes both.
    CreateCommon(id, device, capacity, owner);
    WriteDefaults(renderMode, keyCount);
    mAnimation = nullptr;
    mOwnAnimation.reset();
    mGravity.Clear();
    ResetParticles();
    const std::uint32_t vertices = renderMode == eRender_Lines ? kLineVertexCount : kBillboardVertexCount;
    return mRender.Create(mDevice, GetRecord(), mCapacity, vertices, diffuseName, normalMapName);
}

void LitParticleEmitter::WriteDefaults(std::uint32_t renderMode, std::uint32_t keyCount)
{
    WriteU32(L::kRenderMode, renderMode);
    for (std::uint32_t table : {eKeys_Colour, std::uint32_t{ParticleKeyTables::eKeys_SizeScale},
                                std::uint32_t{ParticleKeyTables::eKeys_Acceleration},
                                std::uint32_t{ParticleKeyTables::eKeys_RotationSpeed}}) {
        SetKeyCount(table, std::max(keyCount, 1u)); // a table always holds a key
        ResetKeys(table);
    }
    // Gives the full texture, (0, 0) to (1, 1), and a tint of four ones.
    for (std::uint32_t i = 0; i < 4; ++i) {
        WriteF32(L::kUVRect + 4 * i, i < 2 ? 0.0f : 1.0f);
        WriteF32(L::kTint + 4 * i, 1.0f);
    }
    WriteF32(L::kWidth, 10.0f);
    WriteF32(L::kHeight, 10.0f);
    WriteU32(L::kTextureAnimation, PtlFormat::Snapshot::kNone);
    WriteU32(L::kAlphaBlend, 1);
    WriteF32(L::kBumpPower, 0.5f);
    WriteF32(L::kSpecularPower, 0.1f);
    WriteShapeDefaults();
}

// Fills the part of the record whose meaning depends on the emitter type. Shape fields not written
// here stay as CreateCommon left them.
void LitParticleEmitter::WriteShapeDefaults()
{
    const std::uint32_t b = L::kShapeBlock;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    switch (mType) {
    case 0:
        WriteVector3(b + S::kPointAxis, up);
        // Radians: the inner cone is 22.5 degrees and the outer one 45.
        WriteF32(b + S::kPointInnerAngle, 0.3926991f);
        WriteF32(b + S::kPointOuterAngle, 0.7853982f);
        WriteF32(b + S::kPointInnerChance, 0.75f);
        break;
    case 1:
        WriteVector3(b + S::kRectAxis, up);
        WriteVector3(b + S::kRectP1, Vector3(1.0f, 0.0f, 0.0f));
        WriteVector3(b + S::kRectP2, Vector3(0.0f, 0.0f, 1.0f));
        WriteF32(b + S::kRectPlaneDistance, -1.0f);
        break;
    case 2: WriteF32(b + S::kSphereBoundRadius, -1.0f); break;
    default:
        // Three rows of an identity orientation, 12 bytes apart because each is three floats.
        WriteVector3(b + S::kRingRows, Vector3(1.0f, 0.0f, 0.0f));
        WriteVector3(b + S::kRingRows + 12, up);
        WriteVector3(b + S::kRingRows + 24, Vector3(0.0f, 0.0f, 1.0f));
        WriteF32(b + S::kRingInnerRadius, 1.0f);
        WriteF32(b + S::kRingBoundRadius, -1.0f);
        // The second float of the angle pair, one full turn in radians.
        WriteF32(b + S::kRingAngles + 4, 6.2831855f);
        break;
    }
}

void LitParticleEmitter::Shutdown()
{
    mRender.Release();
    mColourKeys.Clear();
    mKeys.Clear();
    // Cleared before the owned animation is freed so that it never dangles. An animation belonging
    // to the effect is only forgotten here, not deleted.
    mAnimation = nullptr;
    mOwnAnimation.reset();
    ParticleEmitter::Shutdown();
}

void LitParticleEmitter::KeepUVRectPositive()
{
    for (std::uint32_t i = 0; i < 4; ++i)
        WriteF32(L::kUVRect + 4 * i, std::fabs(ReadF32(L::kUVRect + 4 * i)));
}

// Expects names to point to a LitResourceNames; the cast cannot check it.
void LitParticleEmitter::LoadResources(const void* names)
{
    const auto* n = static_cast<const LitResourceNames*>(names);
    ResourceManager& resources = ResourceManager::GetInstance();
    // Keeps a search path in force for one load only. It is popped only if the push succeeded, as
    // otherwise another caller's path would be removed.
    const auto within = [&resources](const char* path, auto load) {
        const bool pushed = path && resources.PushSearchPath(path);
        load();
        if (pushed)
            resources.PopSearchPath();
    };
    within(n->diffuseSearchPath, [&] { SetTexture(n->diffuse, 0.0f, 0.0f, 1.0f, 1.0f); });
    // Without a name the current normal map is left as it is.
    if (n->normalMap && n->normalMap[0])
        within(n->normalMapSearchPath, [&] { SetNormalMap(n->normalMap); });
    KeepUVRectPositive();
}

void LitParticleEmitter::SetCapacity(std::uint32_t capacity)
{
    // The render resources follow only when the pool really was resized, so the two keep the same
    // capacity.
    if (ResizePool(capacity))
        mRender.SetCapacity(capacity);
}

void LitParticleEmitter::ResetParticles()
{
    // A snapshot that fills the pool takes the place of the blank state below.
    if (ResetFromSnapshot<LitParticle>())
        return;
    LitParticle* particles = Particles<LitParticle>();
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    for (std::uint32_t i = 0; i < mCapacity; ++i) {
        LitParticle& p = particles[i];
        // The size survives the reset; every other field returns to its starting value. The
        // initialiser is positional and has to follow the field order of LitParticle.
        const float size = p.size;
        p = LitParticle{zero, zero, zero, zero, kWhite, 0.0f, 0, 1.0f, size, 0.0f, 1.0f, 0.0f, 0};
    }
    mLiveCount = 0;
}

void LitParticleEmitter::DrawBirthRotation(ParticleBirth& birth) { DrawRotation(birth, mType == 2); }

void LitParticleEmitter::EmitParticle(std::uint32_t slot)
{
    ParticleBirth birth;
    LitParticle& p = BirthParticle<LitParticle>(slot, birth);
    // Only the rotation is taken over here; colour and size scale come from the tables in
    // UpdateParticles.
    p.rotation = birth.rotation;
    p.rotationSign = birth.rotationSign;
}

void LitParticleEmitter::UpdateParticles(float dt)
{
    AgeParticles<LitParticle>(dt, [&](LitParticle& p, float t) {
        p.sizeScale = mKeys.sizeScale.Sample(t, 1.0f);
        const float spin = mKeys.rotationSpeed.Sample(t, 0.0f) * dt;
        // The sign is fixed at birth, so one speed table serves particles turning either way.
        p.rotation += p.rotationSign == 0 ? spin : -spin;
        p.colour = mColourKeys.Sample(t, kWhite);
        p.accelerationFactor = mKeys.acceleration.Sample(t, 0.0f);
        // The table accelerates along the particle's own direction, while gravity acts alike on
        // all. Both change the velocity before the position uses it: from rest, with gravity -10
        // and dt 0.1, the velocity becomes -1 and the particle moves -0.1 in the same step.
        p.velocity = p.velocity + p.direction * (dt * p.accelerationFactor);
        p.velocity = p.velocity + mGravity.value * dt;
        // Saved before the affectors, which may already move the position.
        p.previousPosition = p.position;
        // A true result means the affectors have dealt with the movement, so the plain step is
        // skipped and the particle does not advance twice.
        if (!ApplyAffectors(dt, p.position, p.velocity))
            p.position = p.position + p.velocity * dt;
        Vector3 bounded;
        // Comes last so that the bound holds for the final position. The velocity is not passed
        // in, so a particle held at the bound keeps building up speed.
        p.position = ConstrainPosition(bounded, p.position, p.direction);
    });
}
