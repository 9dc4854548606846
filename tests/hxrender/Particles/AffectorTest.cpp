/*
 * Runs particle affectors one step at a time and checks the velocity and position they leave
 * behind. Active builds one with known settings; a test then advances its timers or hands Apply a
 * particle whose position and velocity are changed in place. Apply returns true in the cases where
 * a collision response took effect and false in the plain force cases.
 */
#include "hxrender/Particles/ParticleAffector.h"

#include "hxrender/Particles/ParticlePath.h"

#include "hxcore/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// An affector at the origin with the defaults, started and so active.
template <class T>
std::unique_ptr<T> Active(float strength, AffectorShape shape = {})
{
    // The defaults go in first, so that the shape, strength and restitution set after them are the
    // ones that hold.
    auto affector = std::make_unique<T>();
    affector->SetDefaults(1);
    affector->SetShape(shape);
    affector->SetStrength(strength);
    affector->SetRestitution(0.5f);
    affector->Start();
    return affector;
}

} // namespace

TEST(AffectorTest, RampScalesTheStrengthOverTheCycle)
{
    auto drag = Active<DragAffector>(8.0f);
    drag->SetDuration(2.0f);
    drag->SetRampCount(0, 2);
    drag->SetRampValue(0, 0.0f);
    drag->SetRampValue(1, 1.0f);
    // Started again after the change of duration, so the cycle runs from its beginning. Half a
    // second of two is a quarter of the cycle, the ramp from 0 to 1 gives 0.25 there, and 8 x 0.25
    // = 2.
    drag->Start();
    drag->UpdateTimers(0.5f, true);
    EXPECT_FLOAT_EQ(drag->GetRampedStrength(), 2.0f); // a quarter of the strength

    drag->SetRampCount(0, 1);
    EXPECT_FLOAT_EQ(drag->GetRampedStrength(), 0.0f); // one value: constant

    // A cycle of no length has no elapsed fraction: held at the first value, never out of the ramp.
    drag->SetRampCount(0, 3);
    drag->SetRampValue(0, 0.5f);
    drag->SetDuration(0.0f);
    drag->Start();
    // The first ramp value, 0.5, times the strength of 8.
    EXPECT_FLOAT_EQ(drag->GetRampedStrength(), 4.0f);
    drag->SetRampCount(0, 0);
    EXPECT_TRUE(std::isfinite(drag->GetRampedStrength()));
}

TEST(AffectorTest, CyclesRepeatWithTheirDelayOnlyWhileEmitting)
{
    auto drag = Active<DragAffector>(1.0f);
    drag->SetDuration(1.0f);
    drag->SetDelay(1.0f);
    drag->SetStopAtEnd(0); // restarts: inactive for the delay
    EXPECT_FALSE(drag->IsActive());
    // Five seconds would outlast the delay of one, but while nothing is emitted the timer stands
    // still.
    drag->UpdateTimers(5.0f, false);
    EXPECT_FALSE(drag->IsActive());
    // The delay ends when its timer reaches 0, also exactly.
    const bool expected[] = {false, true, true, false, false, true};
    // Steps of half a second against one second of delay and one of activity: active at 1.0 and
    // 1.5, inactive at 2.0 and 2.5, active again at 3.0.
    for (bool active : expected) {
        drag->UpdateTimers(0.5f, true);
        EXPECT_EQ(drag->IsActive(), active);
    }
    drag->SetStopAtEnd(7);
    EXPECT_EQ(drag->GetStopAtEnd(), 0u);
}

TEST(AffectorTest, InfluenceRadiusLimitsWhoIsAffected)
{
    // A radius of -1 means no limit. With 0 only the particle exactly at the centre is slowed, and
    // with 2 the one at distance 1 is too, but not the one at distance 5.
    for (float radius : {-1.0f, 0.0f, 2.0f}) {
        AffectorShape shape;
        shape.influenceRadius = radius;
        auto drag = Active<DragAffector>(1.0f, shape);
        Vector3 near(1, 0, 0), far(5, 0, 0), atCentre(0, 0, 0);
        Vector3 v1(10, 0, 0), v2(10, 0, 0), v3(10, 0, 0);
        drag->Apply(0.1f, near, v1);
        drag->Apply(0.1f, far, v2);
        drag->Apply(0.1f, atCentre, v3);
        EXPECT_EQ(v1.x < 10.0f, radius == -1.0f || radius >= 1.0f) << radius;
        EXPECT_EQ(v2.x < 10.0f, radius == -1.0f) << radius;
        EXPECT_LT(v3.x, 10.0f) << radius;
    }
}

TEST(AffectorTest, DragNeverReversesAndTurbulencePushesByTheStrength)
{
    auto drag = Active<DragAffector>(50.0f);
    // The speed is 5, from 3 and 4. Drag must bring it to exactly 0 and not turn it round.
    Vector3 p(0, 0, 0), v(3, 4, 0);
    EXPECT_FALSE(drag->Apply(0.1f, p, v));
    EXPECT_EQ(Length(v), 0.0f);

    // The direction of the push is random, so the test fixes the seed and checks only the length.
    // That length is the full strength of 2 despite the step of 0.1 s: it is not scaled by time.
    Random::Seed(5);
    auto turbulence = Active<TurbulenceAffector>(2.0f);
    Vector3 still(0, 0, 0);
    EXPECT_FALSE(turbulence->Apply(0.1f, p, still));
    EXPECT_NEAR(Length(still), 2.0f, 1e-5f);

    turbulence->SetEnabled(false);
    Vector3 untouched(0, 0, 0);
    turbulence->Apply(0.1f, p, untouched);
    EXPECT_EQ(Length(untouched), 0.0f);
}

TEST(AffectorTest, ShapesPullAttractedAndPushRepelledParticles)
{
    struct Case {
        uint32_t shape;
        bool attract;
        Vector3 expected; // velocity after one 0.5 s step from rest at (4, 0, 0), strength 2
    };
    // For most rows the change is strength x step = 2 x 0.5 = 1 along the pull or push. The
    // repelling box differs: 0.5 x (4 + 2 x 1 / 2) = 2.5 in x, and 0.5 x (0 + 1) = 0.5 in y and z.
    const Case cases[] = {
        {kAffectSphere, true, {-1, 0, 0}}, {kAffectSphere, false, {1, 0, 0}},
        {kAffectBox, true, {-1, 0, 0}},    {kAffectBox, false, {2.5f, 0.5f, 0.5f}}, // dt x (p - P + a x size / 2)
        {kAffectPlane, true, {0, -1, 0}},  {kAffectPlane, false, {0, 1, 0}},
        {kAffectPath, true, {0, -1, 0}}, // toward the path below
    };
    const Vector4 points[] = {Vector4(0, -3, 0, 0), Vector4(10, -3, 0, 0)};
    const ParticlePath path(points, 2);
    for (const Case& c : cases) {
        AffectorShape shape;
        shape.shape = c.shape;
        shape.boxSize = Vector3(1, 1, 1);
        shape.planeNormal = Vector3(0, 1, 0);
        shape.path = c.shape == kAffectPath ? &path : nullptr; // a path also moves the position
        std::unique_ptr<ParticleAffector> a;
        if (c.attract)
            a = Active<AttractorAffector>(2.0f, shape);
        else
            a = Active<RepulsorAffector>(2.0f, shape);
        Vector3 p(4, 0, 0), v(0, 0, 0);
        EXPECT_FALSE(a->Apply(0.5f, p, v));
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.shape << c.attract;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.shape << c.attract;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.shape << c.attract;
    }
}

TEST(AffectorTest, CollisionResponsesPlaceStopOrBounceTheParticle)
{
    AffectorShape sphere;
    sphere.response = kRespondBounce;
    sphere.collisionRadius = 1.0f;
    // A strength of 0 leaves the collision response as the only thing that acts. The step would
    // take the particle from 1.5 to 0.5, so it is moved out by 0.5 to 2, and its speed of 2 comes
    // back as 2 x 0.5 = 1.
    auto bounce = Active<AttractorAffector>(0.0f, sphere);
    Vector3 p(1.5f, 0, 0), v(-2, 0, 0);
    EXPECT_TRUE(bounce->Apply(0.5f, p, v)); // would end 0.5 inside the sphere
    EXPECT_NEAR(p.x, 2.0f, 1e-5f);          // pushed out by what the step would sink in
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);          // reflected, times the restitution

    AffectorShape plane;
    plane.shape = kAffectPlane;
    plane.response = kRespondStop;
    plane.planeNormal = Vector3(0, 1, 0);
    auto stop = Active<RepulsorAffector>(0.0f, plane);
    // The step would end at 0.5 - 1 = -0.5, below the plane through the origin, so the particle is
    // put on the plane and loses all its velocity.
    Vector3 q(3, 0.5f, 0), w(0, -2, 0);
    EXPECT_TRUE(stop->Apply(0.5f, q, w));
    EXPECT_NEAR(q.y, 0.0f, 1e-5f);
    EXPECT_EQ(Length(w), 0.0f);

    AffectorShape box;
    box.shape = kAffectBox;
    box.response = kRespondPushOut;
    // Half the size is 1 on each side, so a particle at the origin starts inside. Only finite
    // results are asked for, not a particular way out.
    box.boxSize = Vector3(2, 2, 2);
    auto push = Active<AttractorAffector>(0.0f, box);
    Vector3 r(0, 0, 0), still(0, 0, 0); // at rest in the middle: nothing to normalise
    EXPECT_TRUE(push->Apply(0.5f, r, still));
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
}
