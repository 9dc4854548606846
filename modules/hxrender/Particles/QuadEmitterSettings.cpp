/*
 * Changes a quad emitter's settings by writing them into its record, which the update and draw
 * code read again each time they run. A new colour, force or spin therefore affects particles
 * already alive from the next update, with no separate copy to refresh. Settings that the render
 * resources also track are passed on to them after the record is written.
 */
#include "hxrender/Particles/QuadParticleEmitter.h"

#include <cstring>

namespace {

namespace Q = PtlFormat::Quad;

// Chooses between two byte offsets, not two values: Pick(200, 204, true) gives 204, the place of
// the death size scale.
std::uint32_t Pick(std::uint32_t birth, std::uint32_t death, bool atDeath) { return atDeath ? death : birth; }

} // namespace

// Stores four floats from the chosen offset, so birth fills 168 to 183 and death 184 to 199. The
// update blends each component separately.
void QuadParticleEmitter::SetColour(const Colour& colour, bool atDeath)
{
    Vector4 v;
    colour.ToVector4(v);
    const std::uint32_t at = Pick(Q::kColourBirth, Q::kColourDeath, atDeath);
    for (int i = 0; i < 4; ++i)
        WriteF32(at + 4 * i, v[i]);
}

Colour QuadParticleEmitter::GetColour(bool atDeath) const
{
    const std::uint32_t at = Pick(Q::kColourBirth, Q::kColourDeath, atDeath);
    return Colour::FromFloats(ReadF32(at), ReadF32(at + 4), ReadF32(at + 8), ReadF32(at + 12));
}

void QuadParticleEmitter::SetSizeScale(float scale, bool atDeath)
{
    WriteF32(Pick(Q::kSizeScaleBirth, Q::kSizeScaleDeath, atDeath), scale);
}

void QuadParticleEmitter::SetAcceleration(float acceleration, bool atDeath)
{
    WriteF32(Pick(Q::kAccelerationBirth, Q::kAccelerationDeath, atDeath), acceleration);
}

void QuadParticleEmitter::SetRotationSpeed(float radiansPerSecond, bool atDeath)
{
    WriteF32(Pick(Q::kRotationSpeedBirth, Q::kRotationSpeedDeath, atDeath), radiansPerSecond);
}

void QuadParticleEmitter::SetForceStrength(std::uint32_t force, float strength, bool atDeath)
{
    // An index past the last force is ignored. Without the test, birth strength 4 would land on
    // 240, which is the death strength of force 0.
    if (force < kForceCount)
        WriteF32(Pick(Q::kForceBirth, Q::kForceDeath, atDeath) + 4 * force, strength);
}

void QuadParticleEmitter::SetForceDirection(std::uint32_t force, const Vector3& direction)
{
    if (force >= kForceCount)
        return;
    WriteF32(Q::kForceX + 4 * force, direction.x);
    WriteF32(Q::kForceY + 4 * force, direction.y);
    WriteF32(Q::kForceZ + 4 * force, direction.z);
}

// Only the directions are zeroed. Strengths stay as they were, so a direction set later pushes
// with the old strength.
void QuadParticleEmitter::ClearForces()
{
    for (std::uint32_t i = 0; i < kForceCount; ++i)
        SetForceDirection(i, Vector3(0.0f, 0.0f, 0.0f));
}

// Restores both ends of one attribute; an unknown kind changes nothing. Size scale is the one
// default that varies over life, shrinking from 1.0 to 0.6, so it is 0.8 halfway.
void QuadParticleEmitter::ResetAttribute(std::uint32_t kind)
{
    switch (kind) {
    case eAttr_Colour:
        SetColour(Colour(255, 255, 255, 255), false);
        SetColour(Colour(255, 255, 255, 255), true);
        break;
    case eAttr_SizeScale:
        SetSizeScale(1.0f, false);
        SetSizeScale(0.6f, true);
        break;
    case eAttr_Acceleration:
        SetAcceleration(0.0f, false);
        SetAcceleration(0.0f, true);
        break;
    case eAttr_RotationSpeed:
        SetRotationSpeed(0.0f, false);
        SetRotationSpeed(0.0f, true);
        break;
    case eAttr_Force:
        // Strength 1 applies each stored direction unscaled. The directions themselves are left
        // alone.
        for (std::uint32_t i = 0; i < kForceCount; ++i) {
            SetForceStrength(i, 1.0f, false);
            SetForceStrength(i, 1.0f, true);
        }
        break;
    default: break;
    }
}

void QuadParticleEmitter::SetFlips(bool flipU, bool flipV)
{
    // Both flags are copied as adjacent 16-bit values, which fills exactly bytes 164 to 167.
    const std::uint16_t flips[2] = {static_cast<std::uint16_t>(flipU), static_cast<std::uint16_t>(flipV)};
    std::memcpy(GetRecord() + Q::kFlipU, flips, sizeof(flips));
}

// Render sorts only when this is exactly 1; other nonzero values leave the particles unsorted.
void QuadParticleEmitter::SetSortFlag(std::uint32_t sort) { WriteU32(Q::kSort, sort); }

void QuadParticleEmitter::SetParticleSize(float width, float height)
{
    WriteF32(Q::kWidth, width);
    WriteF32(Q::kHeight, height);
}

void QuadParticleEmitter::SetPass(std::uint32_t pass)
{
    // An unchanged pass returns early to avoid a needless effect rebind. Otherwise the record is
    // updated first, because the render resources were given that record and the offset of this
    // field.
    if (pass == ReadU32(Q::kPass))
        return;
    WriteU32(Q::kPass, pass);
    mRender.RebindEffect();
}

void QuadParticleEmitter::SetRefraction(std::uint32_t refraction)
{
    if (refraction == ReadU32(Q::kRefraction))
        return;
    WriteU32(Q::kRefraction, refraction);
    mRender.RebindEffect();
}

void QuadParticleEmitter::SetBlendMode(std::uint32_t mode)
{
    // The mode goes to both places so that the record and the render resources agree.
    WriteU32(Q::kBlendMode, mode);
    mRender.SetBlendMode(mode);
}

void QuadParticleEmitter::SetAlphaBlend(std::uint32_t alphaBlend)
{
    WriteU32(Q::kAlphaBlend, alphaBlend);
    mRender.SetAlphaBlend(alphaBlend);
}
