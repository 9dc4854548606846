// The four spawn shapes and the position bounds. Random draws keep their order so that a seeded
// run repeats exactly.
#include "hxrender/Particles/ParticleEmitter.h"

#include "hxcore/Random.h"

#include <cmath>

namespace {

namespace S = PtlFormat::Shape;

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

// Each call takes one draw from Random, so adding, dropping or moving a call changes every later
// draw of a seeded run.
bool DrawBit() { return Random::RangeInt(0, 1) == 1; }

} // namespace

// Starts the particle at origin and tilts the shape's axis by a signed offset along each of two
// vectors perpendicular to it.
void ParticleEmitter::SpawnPoint(ParticleBirth& birth, const Vector3& origin) const
{
    const Vector3 d = Normalise(ReadShapeVector3(S::kPointAxis));
    birth.position = origin;
    const float u = Random::RangeFloat(0.0f, 1.0f);
    // With an inner chance of 0.25, u = 0.1 takes the inner angle and u = 0.6 the outer one.
    const float limit =
        u <= ReadShapeF32(S::kPointInnerChance) ? ReadShapeF32(S::kPointInnerAngle) : ReadShapeF32(S::kPointOuterAngle);
    const float speed = Random::RangeFloat(ReadF32(mLayout.speed), ReadF32(mLayout.speed + 4));
    const float a1 = Random::RangeFloat(0.0f, limit);
    const float a2 = Random::RangeFloat(0.0f, limit);
    // The offset is 1 - cos of the angle with a drawn sign: 60 degrees (1.047 radians) gives 0.5
    // or -0.5, and 0 leaves the axis as it is.
    const float s1 = DrawBit() ? std::cos(a1) - 1.0f : 1.0f - std::cos(a1);
    const float s2 = DrawBit() ? std::cos(a2) - 1.0f : 1.0f - std::cos(a2);

    const Vector3 up(0.0f, 1.0f, 0.0f);
    // An axis parallel to up would make the cross product zero and leave no sideways vectors, so Z
    // takes its place.
    const Vector3 h = Length(Cross(d, up)) == 0.0f ? Vector3(0.0f, 0.0f, 1.0f) : up;
    const Vector3 x = Cross(d, h);
    const Vector3 y = Cross(d, x);
    const Vector3 z = Cross(d, y);
    birth.direction = Normalise(d + Normalise(z) * s1 + Normalise(y) * s2);
    birth.velocity = birth.direction * speed;
}

// Picks a point on the parallelogram of edges e1 and e2, centred on origin; p0 only serves to form
// the edges.
void ParticleEmitter::SpawnRectangle(ParticleBirth& birth, const Vector3& origin) const
{
    const float speed = Random::RangeFloat(ReadF32(mLayout.speed), ReadF32(mLayout.speed + 4));
    const Vector3 p0 = ReadShapeVector3(S::kRectP0);
    const Vector3 e1 = ReadShapeVector3(S::kRectP1) - p0;
    const Vector3 e2 = ReadShapeVector3(S::kRectP2) - p0;
    const float w0 = ReadShapeF32(S::kRectWeights);
    const float w1 = ReadShapeF32(S::kRectWeights + 4);
    const float w2 = ReadShapeF32(S::kRectWeights + 8);
    const float weights = w0 + w1 + w2;

    // Each edge is cut in three equal bands chosen with the odds w0 : w1 : w2.
    auto fraction = [&](float length) {
        if (weights <= 0.0f)
            return Random::RangeFloat(0.0f, length) / length;
        const float r = Random::RangeFloat(0.0f, weights);
        float bandOffset = length * kTwoThirds;
        // With weights 1, 2, 1, r = 0.5 picks the first band, 2.5 the middle and 3.5 the last. The
        // tests against 0 keep r = 0 from choosing a band of zero weight.
        if (r <= w0 && w0 != 0.0f)
            bandOffset = 0.0f;
        else if (r <= w0 + w1 && w1 != 0.0f)
            bandOffset = length * kThird;
        return (Random::RangeFloat(0.0f, length * kThird) + bandOffset) / length;
    };
    const float f1 = fraction(Length(e1));
    const float f2 = fraction(Length(e2));
    birth.position = origin + e1 * (f1 - 0.5f) + e2 * (f2 - 0.5f);
    birth.direction = Normalise(ReadShapeVector3(S::kRectAxis));
    birth.velocity = birth.direction * speed;
}

void ParticleEmitter::SpawnSphere(ParticleBirth& birth, const Vector3& origin) const
{
    const float speed = Random::RangeFloat(ReadF32(mLayout.speed), ReadF32(mLayout.speed + 4));
    float g[3];
    for (float& component : g) {
        const bool positive = DrawBit(); // drawn before its value
        const float unit = Random::NextUnit();
        component = positive ? unit : -unit;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = ReadShapeF32(S::kSphereExtents + 4 * axis);
        // A nonzero extent replaces the drawn sign with its own: -2 with a drawn 0.5 or -0.5 gives
        // -1. An extent of 0 keeps the signed draw.
        if (extent != 0.0f)
            g[axis] = extent * std::fabs(g[axis]);
    }
    const Vector3 n = Normalise(Vector3(g[0], g[1], g[2]));
    const float radius = ReadShapeF32(S::kSphereRadius);
    const float flag = ReadShapeF32(S::kSphereRandomRadius);
    // A flag of 2 turns the random radius on only where randomRadiusExact is false; the extra draw
    // below happens only when it is on.
    const bool randomRadius = mLayout.randomRadiusExact ? flag == 1.0f : flag >= 1.0f;
    const float r = randomRadius ? Random::RangeFloat(0.0f, radius) : radius;
    birth.position = origin + n * r;
    birth.direction = n;
    birth.velocity = n * speed;
}

// Theta places the particle on the ring's outer radius and phi aims it within the plane of r0 and
// r1, so an offset of 0 gives both the same angle.
void ParticleEmitter::SpawnRing(ParticleBirth& birth, const Vector3& origin) const
{
    const float speed = Random::RangeFloat(ReadF32(mLayout.speed), ReadF32(mLayout.speed + 4));
    const float theta = Random::RangeFloat(ReadShapeF32(S::kRingAngles), ReadShapeF32(S::kRingAngles + 4));
    const float phi =
        theta + Random::RangeFloat(ReadShapeF32(S::kRingDirectionOffsets), ReadShapeF32(S::kRingDirectionOffsets + 4));
    const float radius = ReadShapeF32(S::kRingInnerRadius) + ReadShapeF32(S::kRingWidth);
    const float height = ReadShapeF32(S::kRingHeight);
    const float z = Random::RangeFloat(0.0f, height) - height / 2.0f;
    const Vector3 r0 = ReadShapeVector3(S::kRingRows);
    const Vector3 r1 = ReadShapeVector3(S::kRingRows + 12);
    const Vector3 r2 = ReadShapeVector3(S::kRingRows + 24);
    birth.position = origin + r0 * (radius * std::cos(theta)) + r1 * (radius * std::sin(theta)) + r2 * z;
    birth.direction = Normalise(r0 * std::cos(phi) + r1 * std::sin(phi));
    birth.velocity = birth.direction * speed;
}

// Returns p moved back to its shape's bound, or p unchanged when it is within it. Distances start
// at the emitter's position in world space, so p must be in that space too. A bound of exactly -1
// means none.
Vector3 ParticleEmitter::ApplyBound(uint32_t kind, const Vector3& p, const Vector3& direction) const
{
    Vector4 centre4;
    mWorld.TransformPoint(centre4, mPosition);
    const Vector3 centre = centre4.GetVector3();
    switch (kind) {
    case 1: {
        const float distance = ReadShapeF32(S::kRectPlaneDistance);
        if (distance == -1.0f)
            return p;
        const Vector3 n = Normalise(ReadShapeVector3(S::kRectAxis));
        const float w = Dot(n, p) - Dot(n, centre);
        // With w = 7 and a distance of 5, p moves back 2 along n and keeps its sideways position.
        return w > distance ? p - n * w + n * distance : p;
    }
    case 2: {
        const float bound = ReadShapeF32(S::kSphereBoundRadius);
        if (bound == -1.0f || Length(p - centre) <= bound)
            return p;
        // Uses the particle's direction, not its offset from the centre, to choose the point on
        // the sphere.
        return centre + Normalise(direction) * bound;
    }
    case 3: {
        const float bound = ReadShapeF32(S::kRingBoundRadius);
        const Vector3 v = p - centre;
        const float length = Length(v);
        if (bound == -1.0f || length <= bound)
            return p;
        // Keeps the offset's direction: length 10 with bound 4 scales v by 0.4.
        return centre + v * (bound / length);
    }
    default: return p;
    }
}
