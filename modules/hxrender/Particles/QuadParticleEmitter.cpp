/*
 * Runs the life of a quad emitter: it sets up the record and particle pool, gives birth to
 * particles, moves them and draws them as billboards. Load and Create both finish with a reset
 * pool and render resources tied to the record, and the later steps need that state. Each update
 * ages the pool and derives every moving value from the record's birth and death settings; Render
 * then turns the live particles into vertices and submits them. The pool, the live count and the
 * record are shared by all these steps, so the count must match the particles marked alive.
 */
#include "hxrender/Particles/QuadParticleEmitter.h"

#include "hxcore/resource/ResourceManager.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Particles/BillboardBuilder.h"
#include "hxrender/Particles/ParticleSort.h"
#include "hxrender/Renderer/Viewport.h"

#include <cmath>
#include <cstring>

namespace {

namespace Q = PtlFormat::Quad;

// Entries are matched by position, so their order must follow the members of
// BillboardRecordFields. Entries left at 0 have no quad offset supplied.
const BillboardRecordFields kQuadFields{false,
                                        Q::kTextureName,
                                        0,
                                        Q::kNameSize,
                                        Q::kUVRect,
                                        Q::kFlipU,
                                        Q::kFlipV,
                                        Q::kWidth,
                                        Q::kHeight,
                                        Q::kAlphaBlend,
                                        Q::kBlendMode,
                                        Q::kPass,
                                        Q::kRefraction,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0};

constexpr std::uint32_t kSortPasses = 256;

// Does not clamp t: values outside 0 to 1 extrapolate. With a = 1.0, b = 0.6 and t = 0.25 the
// result is 0.9.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

QuadParticleEmitter::QuadParticleEmitter() : ParticleEmitter(EmitterLayouts::kQuad), mRender(kQuadFields) {}

QuadParticleEmitter::~QuadParticleEmitter() = default;

std::uint32_t QuadParticleEmitter::GetVertexBytesPerParticle() const
{
    return kBillboardVertexCount * kParticleVertexStride;
}

void QuadParticleEmitter::Load(ParticleFX* owner, DisplayDevice* device, const std::uint8_t* body)
{
    // Has to come first, since the following steps use the record, device and capacity.
    // ResetParticles comes last and starts from the record's snapshot if it can.
    LoadCommon(owner, device, body, false);
    CreateRenderResources(reinterpret_cast<const char*>(GetRecord() + Q::kTextureName));
    ResetParticles();
}

void QuadParticleEmitter::CreateRenderResources(const char* textureName)
{
    float rect[4];
    // The rectangle is saved before mRender.Create is handed the record, then put back once that
    // succeeds. Negative coordinates lose their sign, so -0.5 becomes 0.5; mirroring is left to
    // the flip flags.
    for (int i = 0; i < 4; ++i)
        rect[i] = std::fabs(ReadF32(Q::kUVRect + 4 * i));
    if (mRender.Create(mDevice, GetRecord(), mCapacity, kBillboardVertexCount, textureName, nullptr))
        mRender.SetUVRect(rect[0], rect[1], rect[2], rect[3]);
}

std::uint32_t QuadParticleEmitter::Create(std::uint32_t id, DisplayDevice* device, std::uint32_t capacity,
                                          const char* textureName, ParticleFX* owner)
{
    CreateCommon(id, device, capacity, owner);
    // Defaults go in before the render resources are created, because those receive the same
    // record. Fields that WriteDefaults does not touch keep what CreateCommon left there.
    WriteDefaults();
    ResetParticles();
    return mRender.Create(mDevice, GetRecord(), mCapacity, kBillboardVertexCount, textureName, nullptr);
}

void QuadParticleEmitter::WriteDefaults()
{
    WriteU32(Q::kShapeKind, 2);
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Gives the rectangle 0, 0, 1, 1, which covers the whole texture.
        WriteF32(Q::kUVRect + 4 * i, i < 2 ? 0.0f : 1.0f);
        WriteF32(Q::kColourBirth + 4 * i, 1.0f);
        WriteF32(Q::kColourDeath + 4 * i, 1.0f);
        WriteF32(Q::kTint + 4 * i, 1.0f);
    }
    ResetAttribute(eAttr_SizeScale);
    // Strengths become 1, but no force direction is written here.
    ResetAttribute(eAttr_Force);
    WriteF32(Q::kWidth, 10.0f);
    WriteF32(Q::kHeight, 10.0f);
    WriteU32(Q::kAlphaBlend, 1);
    WriteF32(Q::kShapeBlock + PtlFormat::Shape::kSphereBoundRadius, -1.0f);
    WriteF32(Q::kShapeBlock + PtlFormat::Shape::kSphereRandomRadius, 1.0f);
}

void QuadParticleEmitter::Shutdown()
{
    // Released before the base class shuts down, since the render resources were created with this
    // emitter's device and record.
    mRender.Release();
    ParticleEmitter::Shutdown();
}

void QuadParticleEmitter::LoadResources(const void* names)
{
    // The cast is unchecked, so the caller must pass a QuadResourceNames for this emitter type.
    const auto* n = static_cast<const QuadResourceNames*>(names);
    ResourceManager& resources = ResourceManager::GetInstance();
    const bool pushed = n->searchPath && resources.PushSearchPath(n->searchPath);
    SetTexture(n->diffuse, 0.0f, 0.0f, 1.0f, 1.0f);
    // Popped only if the push succeeded; otherwise this would remove a search path that somebody
    // else had added.
    if (pushed)
        resources.PopSearchPath();
    for (std::uint32_t i = 0; i < 4; ++i)
        WriteF32(Q::kUVRect + 4 * i, std::fabs(ReadF32(Q::kUVRect + 4 * i)));
}

void QuadParticleEmitter::SetCapacity(std::uint32_t capacity)
{
    // The render resources follow only when the pool was really resized, which keeps the two
    // capacities equal.
    if (ResizePool(capacity))
        mRender.SetCapacity(capacity);
}

void QuadParticleEmitter::ResetParticles()
{
    // A snapshot that can be restored supplies the particles, so the blank state below is skipped.
    if (ResetFromSnapshot<QuadParticle>())
        return;
    QuadParticle* particles = Particles<QuadParticle>();
    for (std::uint32_t i = 0; i < mCapacity; ++i) {
        QuadParticle& p = particles[i];
        // Size is the one value carried over the reset; everything else returns to a fixed start.
        // Clearing the struct also sets alive to 0, which is why the live count is zeroed after
        // the loop.
        const float size = p.size;
        p = QuadParticle{};
        p.position = p.direction = p.velocity = Vector3(0.0f, 0.0f, 0.0f);
        p.colour = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        p.sizeScale = 1.0f;
        p.size = size;
        p.lifetime = 1.0f;
    }
    mLiveCount = 0;
}

void QuadParticleEmitter::EmitParticle(std::uint32_t slot)
{
    ParticleBirth birth;
    // BirthParticle fills the part common to emitter kinds and reports the rest in birth. The quad
    // takes only its rotation and turning direction from there.
    QuadParticle& p = BirthParticle<QuadParticle>(slot, birth);
    p.rotation = birth.rotation;
    p.rotationSign = birth.rotationSign;
}

void QuadParticleEmitter::UpdateParticles(float dt)
{
    // Works only for attributes whose death value directly follows the birth value. Colour and
    // force strength are spaced 16 bytes apart and are read with both offsets below.
    const auto pair = [this](std::uint32_t offset, float t) { return Lerp(ReadF32(offset), ReadF32(offset + 4), t); };
    const std::uint32_t shape = GetShapeKind();
    AgeParticles<QuadParticle>(dt, [&](QuadParticle& p, float t) {
        p.sizeScale = pair(Q::kSizeScaleBirth, t);
        const float spin = pair(Q::kRotationSpeedBirth, t) * dt;
        // Spin speed is scaled by dt first, then the sign picks the direction: 2 radians per
        // second over 0.5 seconds adds 1 radian, or subtracts 1 when rotationSign is nonzero.
        p.rotation += p.rotationSign == 0 ? spin : -spin;
        float colour[4];
        for (std::uint32_t c = 0; c < 4; ++c)
            colour[c] = Lerp(ReadF32(Q::kColourBirth + 4 * c), ReadF32(Q::kColourDeath + 4 * c), t);
        p.colour = Vector4(colour[0], colour[1], colour[2], colour[3]);
        p.accelerationFactor = pair(Q::kAccelerationBirth, t);
        // Acceleration acts along the particle's own direction, while the forces below push along
        // fixed vectors whatever way it faces.
        p.velocity = p.velocity + p.direction * (dt * p.accelerationFactor);
        Vector3 force(0.0f, 0.0f, 0.0f);
        // Sums all four forces at their current strengths before touching the velocity. A force
        // with a zero direction adds nothing.
        for (std::uint32_t i = 0; i < kForceCount; ++i) {
            const float strength = Lerp(ReadF32(Q::kForceBirth + 4 * i), ReadF32(Q::kForceDeath + 4 * i), t);
            force =
                force + Vector3(ReadF32(Q::kForceX + 4 * i), ReadF32(Q::kForceY + 4 * i), ReadF32(Q::kForceZ + 4 * i)) *
                            strength;
        }
        p.velocity = p.velocity + force * dt;
        // Position uses the velocity just updated, so this step's acceleration and forces already
        // count. The bound comes after the move, and ConstrainPosition returns positions unchanged
        // so that it is not applied twice.
        p.position = p.position + p.velocity * dt;
        p.position = ApplyBound(shape, p.position, p.direction);
    });
}

void QuadParticleEmitter::Render(ViewportBase* viewport, Renderer* renderer)
{
    auto* view = dynamic_cast<Viewport*>(viewport);
    Camera* camera = view ? view->GetCamera() : nullptr;
    // Nothing is drawn without live particles, visibility and a camera. The cast gives null for
    // another kind of viewport, which ends here too.
    if (mLiveCount == 0 || !mRender.IsVisible() || !camera)
        return;
    QuadParticle* particles = Particles<QuadParticle>();
    if (ReadU32(Q::kSort) == 1)
        SortParticlesBackToFront(particles, mCapacity, camera->GetPosition(), kSortPasses);

    const BillboardFrame frame =
        MakeBillboardFrame(BillboardAxes::FromView(*camera->GetViewMatrix()), mRender.GetDrawnWidth(),
                           mRender.GetDrawnHeight(), mEmissionScale, ReadF32(Q::kSizeMultiplier), mTint);
    float rect[4];
    for (std::uint32_t i = 0; i < 4; ++i)
        rect[i] = ReadF32(Q::kUVRect + 4 * i);
    std::uint16_t flips[2];
    std::memcpy(flips, GetRecord() + Q::kFlipU, sizeof(flips));
    const BillboardUVs uvs = MakeBillboardUVs(rect, flips[0] != 0, flips[1] != 0);
    // Room is requested for the live particles, yet the writer below walks the full capacity. The
    // live count must therefore agree with the alive flags. One UV set serves every particle,
    // since the quad has no texture animation.
    ParticleVertexWriter writer = mRender.BeginVertices(mLiveCount);
    WriteBillboards(writer, particles, mCapacity, frame, [&uvs](const QuadParticle&) { return uvs; });

    Vector4 centre;
    // The emitter's position is taken into world space to give Submit a centre for the whole
    // batch.
    mWorld.TransformPoint(centre, mPosition);
    mRender.Submit(viewport, renderer, writer, centre.GetVector3(), GetDrawMatrix());
}
