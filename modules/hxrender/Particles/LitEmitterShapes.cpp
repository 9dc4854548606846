// The shape setters of the four lit emitter types: each writes the emitter's copy of its shape block,
// which births and bounds read.
#include "hxrender/Particles/LitParticleEmitter.h"
#include "hxrender/Particles/PtlFormat.h"

namespace {
namespace S = PtlFormat::Shape;
// The Shape offsets count from the start of the shape block, so each write has to add this to land
// in the right place in the lit record.
constexpr std::uint32_t kBlock = PtlFormat::Lit::kShapeBlock;
} // namespace

// Stored at the length given, while PlaneBoundedEmitter::SetAxis normalises its axis.
void UnboundedEmitter::SetAxis(const Vector3& axis) { WriteVector3(kBlock + S::kPointAxis, axis); }

// The angles are stored as given; inner is not checked against outer.
void UnboundedEmitter::SetConeAngles(float inner, float outer)
{
    WriteF32(kBlock + S::kPointInnerAngle, inner);
    WriteF32(kBlock + S::kPointOuterAngle, outer);
}

// Not clamped, so keeping the value between 0 and 1 is up to the caller.
void UnboundedEmitter::SetInnerConeProbability(float probability)
{
    WriteF32(kBlock + S::kPointInnerChance, probability);
}

// Only the direction is kept: (0, 0, 4) is stored as (0, 0, 1).
void PlaneBoundedEmitter::SetAxis(const Vector3& axis) { WriteVector3(kBlock + S::kRectAxis, Normalise(axis)); }

void PlaneBoundedEmitter::SetCorners(const Vector3& p0, const Vector3& p1, const Vector3& p2)
{
    WriteVector3(kBlock + S::kRectP0, p0);
    WriteVector3(kBlock + S::kRectP1, p1);
    WriteVector3(kBlock + S::kRectP2, p2);
}

void PlaneBoundedEmitter::SetPlaneDistance(float distance) { WriteF32(kBlock + S::kRectPlaneDistance, distance); }

// Three floats in a row, stored as given: weights of 2, 1 and 1 are not scaled to add up to 1.
void PlaneBoundedEmitter::SetBandWeights(float w0, float w1, float w2)
{
    WriteF32(kBlock + S::kRectWeights, w0);
    WriteF32(kBlock + S::kRectWeights + 4, w1);
    WriteF32(kBlock + S::kRectWeights + 8, w2);
}

void SphereDirectedEmitter::SetRadius(float radius) { WriteF32(kBlock + S::kSphereRadius, radius); }

void SphereDirectedEmitter::SetBoundRadius(float radius) { WriteF32(kBlock + S::kSphereBoundRadius, radius); }

// Writes exactly 1.0 for true, because the lit layout sets randomRadiusExact and so takes no other
// value as random.
void SphereDirectedEmitter::SetRandomRadius(bool random)
{
    WriteF32(kBlock + S::kSphereRandomRadius, random ? 1.0f : 0.0f);
}

void SphereDirectedEmitter::SetExtents(const Vector3& extents) { WriteVector3(kBlock + S::kSphereExtents, extents); }

// The rows are packed 12 bytes apart, 36 bytes in all. They are neither normalised nor made
// perpendicular here.
void SphereBoundedEmitter::SetRows(const Vector3& r0, const Vector3& r1, const Vector3& r2)
{
    WriteVector3(kBlock + S::kRingRows, r0);
    WriteVector3(kBlock + S::kRingRows + 12, r1);
    WriteVector3(kBlock + S::kRingRows + 24, r2);
}

void SphereBoundedEmitter::SetRing(float innerRadius, float width, float height)
{
    WriteF32(kBlock + S::kRingInnerRadius, innerRadius);
    WriteF32(kBlock + S::kRingWidth, width);
    WriteF32(kBlock + S::kRingHeight, height);
}

void SphereBoundedEmitter::SetBoundRadius(float radius) { WriteF32(kBlock + S::kRingBoundRadius, radius); }

// min is stored first and max 4 bytes later; the two are not swapped if they come in the wrong
// order.
void SphereBoundedEmitter::SetAngleRange(float min, float max)
{
    WriteF32(kBlock + S::kRingAngles, min);
    WriteF32(kBlock + S::kRingAngles + 4, max);
}

// Same layout as the angle range, and likewise stored without ordering or clamping.
void SphereBoundedEmitter::SetDirectionOffsetRange(float min, float max)
{
    WriteF32(kBlock + S::kRingDirectionOffsets, min);
    WriteF32(kBlock + S::kRingDirectionOffsets + 4, max);
}
