/*
 * Draws a lit emitter's live particles and changes the record settings that affect drawing. Render
 * sorts the pool if asked, lets BuildBillboards or BuildLines fill a vertex writer, completes the
 * lit vertices and submits them through mRender. Most setters write the record and then tell
 * mRender, so that the two stay in step. A change of pass, refraction or volume lighting rebinds
 * the effect, while the lighting values go through SetLightingValue.
 */
#include "hxrender/Particles/LitParticleEmitter.h"

#include "hxcore/geometry/AABB.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Particles/BillboardBuilder.h"
#include "hxrender/Particles/ParticleSort.h"
#include "hxrender/Particles/TextureAnimation.h"
#include "hxrender/Renderer/Viewport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

namespace L = PtlFormat::Lit;

constexpr std::uint32_t kSortPasses = 256;

} // namespace

void LitParticleEmitter::Render(ViewportBase* viewport, Renderer* renderer)
{
    if (mLiveCount == 0 || !mRender.IsVisible())
        return;
    auto* view = dynamic_cast<Viewport*>(viewport);
    Camera* camera = view ? view->GetCamera() : nullptr;
    LitParticle* particles = Particles<LitParticle>();
    // Sorting has to come before the vertices are built, because the builders walk the pool in
    // slot order. It needs a camera to measure from and is skipped without one.
    if (camera && (ReadU32(L::kSort) == 1 || ReadU32(L::kVolumeLighting) == 1))
        SortParticlesBackToFront(particles, mCapacity, camera->GetPosition(), kSortPasses);

    // Without a camera the world axes stand in. They serve only the normals and tangents of lines
    // then, since quads are not built without a camera.
    const BillboardAxes axes = camera ? BillboardAxes::FromView(*camera->GetViewMatrix())
                                      : BillboardAxes{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    ParticleVertexWriter writer = mRender.BeginVertices(mLiveCount);
    const std::uint32_t mode = ReadRenderMode();
    if (mode == eRender_Quads && camera)
        BuildBillboards(writer, axes);
    else if (mode == eRender_Lines)
        BuildLines(writer);
    writer.FinishLit(axes);

    if (ReadU32(L::kVolumeLighting) == 1)
        mRender.SetEmitterPosition(ParticleCentre());
    Vector4 centre;
    // The point submitted is the emitter's own position taken through mWorld, not the centre of
    // its particles.
    mWorld.TransformPoint(centre, mPosition);
    mRender.Submit(viewport, renderer, writer, centre.GetVector3(), GetDrawMatrix());
}

void LitParticleEmitter::BuildBillboards(ParticleVertexWriter& writer, const BillboardAxes& axes)
{
    const BillboardFrame frame = MakeBillboardFrame(axes, mRender.GetDrawnWidth(), mRender.GetDrawnHeight(),
                                                    mEmissionScale, ReadF32(L::kSizeMultiplier), mTint);
    // Reads two neighbouring 16-bit flags in one copy: flip U, then flip V.
    std::uint16_t flips[2];
    std::memcpy(flips, GetRecord() + L::kFlipU, sizeof(flips));
    float rect[4];
    const auto readRect = [&] {
        for (std::uint32_t i = 0; i < 4; ++i)
            rect[i] = ReadF32(L::kUVRect + 4 * i);
    };
    // The lambda below shares this one rect between particles, so a particle for which
    // GetFrameRect returns false uses what rect already holds.
    readRect();
    // A lifetime minimum of 0 would stretch the keys without limit: such particles use unscaled times.
    const float lifetimeMin = ReadF32(EmitterLayouts::kLit.lifetime);
    WriteBillboards(writer, Particles<LitParticle>(), mCapacity, frame, [&](const LitParticle& p) {
        if (mAnimation) {
            // Stretches the key times for longer-lived particles: a lifetime of 3 with a minimum
            // of 2 gives a scale of 1.5.
            const float scale = lifetimeMin > 0.0f ? p.lifetime / lifetimeMin : 1.0f;
            // The frame found is also written to the record, so after the build the record holds
            // the last frame found, and the next build starts from it.
            if (mAnimation->GetFrameRect(p.age, scale, rect))
                for (std::uint32_t i = 0; i < 4; ++i)
                    WriteF32(L::kUVRect + 4 * i, rect[i]);
        }
        return MakeBillboardUVs(rect, flips[0] != 0, flips[1] != 0);
    });
}

// Draws each live particle as a line from its position to its previous one. All lines share the
// record's rect, without animation, and building stops once the writer is full.
void LitParticleEmitter::BuildLines(ParticleVertexWriter& writer)
{
    float rect[4];
    for (std::uint32_t i = 0; i < 4; ++i)
        rect[i] = ReadF32(L::kUVRect + 4 * i);
    const LitParticle* particles = Particles<LitParticle>();
    for (std::uint32_t i = 0; i < mCapacity; ++i) {
        const LitParticle& p = particles[i];
        if (p.alive != 1)
            continue;
        const Vector4 colour(p.colour.x * mTint.x, p.colour.y * mTint.y, p.colour.z * mTint.z, p.colour.w * mTint.w);
        if (!writer.AddLine(p.position, p.previousPosition, colour, rect))
            return;
    }
}

// Takes the middle of the live particles' bounding box, not their average: x positions 0, 1 and 8
// give 4, not 3. With no live particle it returns mPosition.
Vector3 LitParticleEmitter::ParticleCentre() const
{
    const LitParticle* particles = Particles<LitParticle>();
    bool first = true;
    AABB box;
    for (std::uint32_t i = 0; i < mCapacity; ++i) {
        if (particles[i].alive != 1)
            continue;
        // The box starts at the first live particle, so whatever a default AABB holds cannot
        // affect the centre.
        if (first)
            box = AABB(particles[i].position, 0.0f, 0.0f, 0.0f);
        else
            box += particles[i].position;
        first = false;
    }
    return first ? mPosition : box.GetCentre();
}

void LitParticleEmitter::SetRenderMode(std::uint32_t mode, const char* diffuseName, const char* normalMapName)
{
    if (mode != ReadRenderMode()) {
        WriteU32(L::kRenderMode, mode);
        // A null name means keep the one in the record, and an empty normal map name is passed on
        // as null. If the mode does not change, both name arguments are ignored.
        const std::string diffuse = diffuseName ? diffuseName : RecordName(L::kTextureName);
        const std::string normal = normalMapName ? normalMapName : RecordName(L::kNormalMapName);
        CreateRenderResources(diffuse.c_str(), normal.empty() ? nullptr : normal.c_str());
    }
    KeepUVRectPositive();
}

void LitParticleEmitter::RemoveNormalMap(const char* diffuseName)
{
    const std::string diffuse = diffuseName ? diffuseName : RecordName(L::kTextureName);
    // Clears the stored name too, otherwise a later SetRenderMode with a null normalMapName would
    // bring the normal map back.
    std::memset(GetRecord() + L::kNormalMapName, 0, L::kNameSize);
    CreateRenderResources(diffuse.c_str(), nullptr);
    KeepUVRectPositive();
}

void LitParticleEmitter::SetParticleSize(float width, float height)
{
    WriteF32(L::kWidth, width);
    WriteF32(L::kHeight, height);
}

void LitParticleEmitter::SetSortFlag(std::uint32_t sort) { WriteU32(L::kSort, sort); }

void LitParticleEmitter::SetBlendMode(std::uint32_t mode)
{
    WriteU32(L::kBlendMode, mode);
    mRender.SetBlendMode(mode);
}

void LitParticleEmitter::SetAlphaBlend(std::uint32_t alphaBlend)
{
    WriteU32(L::kAlphaBlend, alphaBlend);
    mRender.SetAlphaBlend(alphaBlend);
}

void LitParticleEmitter::SetPass(std::uint32_t pass)
{
    // An unchanged value returns early, so the effect is not rebound for nothing; SetRefraction
    // and SetVolumeLighting do the same.
    if (pass == ReadU32(L::kPass))
        return;
    WriteU32(L::kPass, pass);
    mRender.RebindEffect();
}

void LitParticleEmitter::SetRefraction(std::uint32_t refraction)
{
    if (refraction == ReadU32(L::kRefraction))
        return;
    WriteU32(L::kRefraction, refraction);
    mRender.RebindEffect();
}

void LitParticleEmitter::SetVolumeLighting(bool on)
{
    // Only 0 and 1 are ever written here, and Render takes exactly 1 as on.
    if (ReadU32(L::kVolumeLighting) == (on ? 1u : 0u))
        return;
    WriteU32(L::kVolumeLighting, on ? 1 : 0);
    mRender.RebindEffect();
}

// Writes count floats in a row from a byte offset in the record, so three values land at offset,
// offset + 4 and offset + 8. StoreLighting runs once, after the last of them.
void LitParticleEmitter::SetLightingValue(std::uint32_t offset, const float* values, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        WriteF32(offset + 4 * i, values[i]);
    mRender.StoreLighting();
}

void LitParticleEmitter::SetBumpPower(float power)
{
    // Out-of-range input is clamped, not refused: 1.7 is stored as 1 and -0.2 as 0.
    const float v = std::clamp(power, 0.0f, 1.0f);
    SetLightingValue(L::kBumpPower, &v, 1);
}

void LitParticleEmitter::SetSpecularPower(float power)
{
    const float v = std::clamp(power, 0.0f, 1.0f);
    SetLightingValue(L::kSpecularPower, &v, 1);
}

void LitParticleEmitter::SetVolumeContribution(float contribution)
{
    const float v = std::clamp(contribution, 0.0f, 1.0f);
    SetLightingValue(L::kVolumeContribution, &v, 1);
}

void LitParticleEmitter::SetLightPosition(const Vector3& position)
{
    // Positions are not clamped, unlike the powers and the contribution above.
    const float v[3] = {position.x, position.y, position.z};
    SetLightingValue(L::kLightPosition, v, 3);
}

void LitParticleEmitter::SetLightColour(const Colour& colour)
{
    Vector4 c;
    colour.ToVector4(c);
    const float v[4] = {c.x, c.y, c.z, c.w};
    SetLightingValue(L::kLightColour, v, 4);
}

void LitParticleEmitter::SetAmbientColour(const Colour& colour)
{
    Vector4 c;
    colour.ToVector4(c);
    const float v[4] = {c.x, c.y, c.z, c.w};
    SetLightingValue(L::kAmbientColour, v, 4);
}
