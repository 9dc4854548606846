/*
 * Checks where the four spawn shapes place and aim new particles, and how their bounds pull a
 * particle back. Make builds a seeded TestEmitter of one type, the test writes that shape's
 * fields, and Fill releases all births in a single tiny update. The births are then measured
 * relative to the emitter's position. The bounds test skips Fill and calls ConstrainPosition
 * directly with chosen points.
 */
#include "TestEmitter.h"

#include "hxcore/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace S = PtlFormat::Shape;

namespace {

constexpr uint32_t kCount = 64;

// An emitter of one shape at (1, 2, 3) with every slot filled on the first update; no movement.
class SpawnShapeTest : public ::testing::Test {
protected:
    // Replaces the previous emitter, so a reference from an earlier call is dead. Create comes
    // before the setters because it writes its own values into the record. Reseeding makes the
    // draws of every case repeatable.
    TestEmitter& Make(uint32_t type)
    {
        Random::Seed(3);
        emitter = std::make_unique<TestEmitter>(type);
        emitter->Create(1, kCount);
        emitter->SetPosition(centre);
        emitter->SetF32(PtlFormat::Lit::kSpeed + 4, 0.0f); // births stay where the shape put them
        emitter->SetF32(PtlFormat::Lit::kSpeed, 0.0f);
        return *emitter;
    }
    void Fill()
    {
        emitter->Start();
        // Create set the spawn intervals to 0, so one update fills all 64 slots; a step this short
        // leaves the particles practically at age 0.
        emitter->Update(1e-6f, true);
        ASSERT_EQ(emitter->GetParticleCount(), kCount);
    }

    const Vector3 centre{1.0f, 2.0f, 3.0f};
    std::unique_ptr<TestEmitter> emitter;
};

float Degrees(const Vector3& a, const Vector3& b)
{
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN, hence
    // the clamp. Neither vector may have zero length; 57.29578 is 180 / pi.
    return std::acos(std::clamp(Dot(a, b) / (Length(a) * Length(b)), -1.0f, 1.0f)) * 57.29578f;
}

} // namespace

TEST_F(SpawnShapeTest, PointSendsDirectionsIntoTheConeFromTheEmitter)
{
    // The axes have lengths 2 and 3, so the shape may not rely on a unit vector.
    for (const Vector3& axis : {Vector3(0, 0, 2), Vector3(0, 3, 0)}) { // the second is parallel to (0, 1, 0)
        TestEmitter& e = Make(0);
        e.SetShapeVector3(S::kPointAxis, axis);
        e.SetShapeF32(S::kPointInnerAngle, 0.0f);
        e.SetShapeF32(S::kPointOuterAngle, 1.5707964f);
        e.SetShapeF32(S::kPointInnerChance, 0.0f);
        Fill();
        for (uint32_t i = 0; i < kCount; ++i) {
            const TestParticle& p = e.At(i);
            EXPECT_NEAR(Length(p.position - centre), 0.0f, 1e-3f);
            // A side vector made by crossing the axis with (0, 1, 0) would vanish for the second
            // axis and normalise to NaN. Stopping here keeps such a value out of the angle check.
            ASSERT_TRUE(std::isfinite(p.direction.x) && std::isfinite(p.direction.y));
            EXPECT_LE(Degrees(p.direction, axis), 54.8f);
        }
    }
}

TEST_F(SpawnShapeTest, RectangleIsCentredAndKeepsToTheChosenBand)
{
    TestEmitter& e = Make(1);
    e.SetShapeVector3(S::kRectAxis, Vector3(0, 1, 0));
    // Only the differences count: the edges are (4, 0, 0) and (0, 0, 2), so offsets run from -2 to
    // 2 in x and from -1 to 1 in z.
    e.SetShapeVector3(S::kRectP0, Vector3(5, 5, 5)); // corners anywhere: the centre is the emitter
    e.SetShapeVector3(S::kRectP1, Vector3(9, 5, 5));
    e.SetShapeVector3(S::kRectP2, Vector3(5, 5, 7));
    e.SetShapeF32(S::kRectWeights, 1.0f); // only the first band of each edge
    Fill();
    for (uint32_t i = 0; i < kCount; ++i) {
        const Vector3 d = e.At(i).position - centre;
        EXPECT_GE(d.x, -2.0f - 1e-4f);
        // A band is a third of its edge, so the first ends at -2 + 4/3 = -0.667 in x and -1 + 2/3
        // = -0.333 in z.
        EXPECT_LE(d.x, -2.0f + 4.0f / 3.0f + 1e-4f);
        EXPECT_GE(d.z, -1.0f - 1e-4f);
        EXPECT_LE(d.z, -1.0f + 2.0f / 3.0f + 1e-4f);
        // The corners lie at y = 5 but the births at the emitter's y of 2, so the corners' own
        // position is ignored.
        EXPECT_FLOAT_EQ(d.y, 0.0f);
        EXPECT_FLOAT_EQ(e.At(i).direction.y, 1.0f);
    }
}

TEST_F(SpawnShapeTest, SphereBirthsLieOnOrInsideTheRadius)
{
    struct Case {
        float randomRadius;
        float extentX;
        bool onSurface;
    };
    // The lit emitters draw a random radius only for exactly 1.0.
    for (const Case& c :
         {Case{0.0f, 0.0f, true}, Case{2.0f, 0.0f, true}, Case{1.0f, 0.0f, false}, Case{0.0f, 3.0f, true}}) {
        TestEmitter& e = Make(2);
        e.SetShapeF32(S::kSphereRadius, 2.0f);
        e.SetShapeF32(S::kSphereRandomRadius, c.randomRadius);
        e.SetShapeF32(S::kSphereExtents, c.extentX);
        Fill();
        bool inside = false;
        for (uint32_t i = 0; i < kCount; ++i) {
            const float r = Length(e.At(i).position - centre);
            EXPECT_LE(r, 2.0f + 1e-4f);
            // One birth clearly below the radius of 2 is enough to show a random radius; the
            // surface cases must have none among the 64.
            inside |= r < 1.99f;
            // The x extent of 3 has to keep directions out of the negative x half.
            if (c.extentX > 0.0f) {
                EXPECT_GE(e.At(i).direction.x, 0.0f);
            }
        }
        EXPECT_EQ(inside, !c.onSurface);
    }
}

TEST_F(SpawnShapeTest, RingBirthsKeepTheirRadiusAndHeight)
{
    TestEmitter& e = Make(3);
    // Identity rows, 12 bytes apart, put the ring in the x-y plane with its height along z.
    e.SetShapeVector3(S::kRingRows, Vector3(1, 0, 0));
    e.SetShapeVector3(S::kRingRows + 12, Vector3(0, 1, 0));
    e.SetShapeVector3(S::kRingRows + 24, Vector3(0, 0, 1));
    e.SetShapeF32(S::kRingInnerRadius, 2.0f);
    e.SetShapeF32(S::kRingWidth, 1.0f);
    e.SetShapeF32(S::kRingHeight, 0.5f);
    // The second angle is 2 pi, allowing births all round the ring.
    e.SetShapeF32(S::kRingAngles + 4, 6.2831855f);
    Fill();
    for (uint32_t i = 0; i < kCount; ++i) {
        const Vector3 d = e.At(i).position - centre;
        // Births sit on the outer edge, 2 + 1 = 3, and the height of 0.5 spreads them 0.25 to
        // either side.
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 3.0f, 1e-4f);
        EXPECT_LE(std::fabs(d.z), 0.25f + 1e-6f);
        // No direction offset: straight outwards.
        EXPECT_NEAR(Degrees(e.At(i).direction, Vector3(d.x, d.y, 0)), 0.0f, 0.1f);
    }
}

TEST_F(SpawnShapeTest, BoundsKeepParticlesInsideTheirShape)
{
    struct Case {
        uint32_t kind;
        float limit; // plane distance or bound radius
        Vector3 position, direction, expected;
    };
    const Case cases[] = {
        {0, 0.0f, {9, 9, 9}, {1, 0, 0}, {9, 9, 9}},
        {1, 2.0f, {1, 7, 3}, {0, 1, 0}, {1, 4, 3}},     // 5 in front of the plane: back to 2
        {1, 2.0f, {1, -7, 3}, {0, 1, 0}, {1, -7, 3}},   // behind it: free
        {1, -1.0f, {1, 70, 3}, {0, 1, 0}, {1, 70, 3}},  // -1: no bound
        {1, -0.5f, {1, 2, 3}, {0, 1, 0}, {1, 1.5f, 3}}, // any other negative value is a distance
        {2, 1.0f, {6, 2, 3}, {-1, 0, 0}, {0, 2, 3}},    // back along the birth direction, other side
        {2, -1.0f, {60, 2, 3}, {1, 0, 0}, {60, 2, 3}},
        {3, 2.0f, {1, 2, 8}, {1, 0, 0}, {1, 2, 5}},
        {3, 2.0f, {1, 2, 4}, {1, 0, 0}, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        TestEmitter& e = Make(c.kind);
        // Length 2 on purpose: an axis used without normalising would measure the first plane case
        // as 10 in front instead of 5.
        e.SetShapeVector3(S::kRectAxis, Vector3(0, 2, 0));
        // Only the bound of the kind under test is written; Create left the others at -1, which is
        // off. For kind 0 the value lands in the ring's field and must have no effect.
        e.SetShapeF32(c.kind == 1   ? S::kRectPlaneDistance
                      : c.kind == 2 ? S::kSphereBoundRadius
                                    : S::kRingBoundRadius,
                      c.limit);
        Vector3 out;
        // The sphere puts an escaped particle at the centre plus the birth direction times the
        // radius: 1 - 1 = 0 in x. The ring instead shortens the offset itself, from 5 to 2 along
        // z, and ignores the direction.
        e.ConstrainPosition(out, c.position, c.direction);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << "kind " << c.kind << " limit " << c.limit;
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << "kind " << c.kind << " limit " << c.limit;
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << "kind " << c.kind << " limit " << c.limit;
    }
}
