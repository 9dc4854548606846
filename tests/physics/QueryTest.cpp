/*
 * Checks ray tests and convex sweeps, asked of the world or of a single body. A hit has to get
 * past several judges: group and mask, an optional functor, an optional reference direction and
 * the body's own collider. Prober and ActorCollider stand in for the last callers in that chain
 * and count how often they are asked. Many checks look at the hit record as well as the result,
 * because a refused hit can still leave the record filled.
 */
#include "PhysicsTestSupport.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/ICollider.h"
#include "hxphysics/SoftCollisionFilterCallback.h"

using namespace hxPhysics;
using namespace hxPhysicsTest;

namespace {

// A query owner whose filter skips one body and records what it was offered.
struct Prober {
    bool Filter(IPhysicsObject* body)
    {
        // Counted before the decision, so refused bodies are included.
        ++mOffered;
        return body != mpRefused;
    }
    IPhysicsObject* mpRefused = nullptr;
    int mOffered = 0;
};

// Refuses hits on one-way platforms unless they come from above, as the game's actors do.
struct ActorCollider : ICollider {
    bool AcceptHit(const HitResult& hit, IPhysicsObject* body) override
    {
        ++mAsked;
        mLastNormalY = hit.normal.y;
        // Only one-way platforms can be refused, and then only if the surface is tilted by more
        // than about 45 degrees from facing up (0.7 is the cosine). A hit from above has a normal
        // y of 1 and passes; one from below has -1.
        return !((static_cast<PhysicsObject*>(body)->GetCollisionGroup() & kGroupOneWayPlatform) &&
                 hit.normal.y < 0.7f);
    }
    void OnContact(IPhysicsObject*) override {}
    int mAsked = 0;
    float mLastNormalY = 0.0f;
};

class QueryTest : public PhysicsFixture {
protected:
    QueryTest() : filter(&prober, &Prober::Filter) {}

    // Declared before the functor, which keeps a pointer to it.
    Prober prober;
    PhysicsObjectFunctor<Prober> filter;
};

} // namespace

TEST_F(QueryTest, WorldRayFillsTheRecordOnHitAndLeavesItOnMiss)
{
    PhysicsObject* wall = AddBox(Vector3(1, 10, 1), Vector3(5, 0, 0), kKindStatic);
    HitResult hit;
    // A marker, to show whether the query writes this field.
    hit.group = 1234;
    ASSERT_TRUE(world.RayTest(Vector3(0, 0, 0), Vector3(10, 0, 0), &hit, nullptr, 1, 0xFFFF));
    // The wall is 1 thick and centred at x = 5, so its near face is at 4.5.
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.position.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(hit.direction.x, 1.0f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.object, wall);
    EXPECT_EQ(hit.group, 1234u); // the world's query leaves the group alone

    HitResult untouched;
    untouched.distance = 99.0f;
    // The wall reaches up to y = 5, so a ray at 20 passes over it.
    EXPECT_FALSE(world.RayTest(Vector3(0, 20, 0), Vector3(10, 20, 0), &untouched, nullptr, 1, 0xFFFF));
    EXPECT_EQ(untouched.distance, 99.0f);
    EXPECT_EQ(untouched.object, nullptr);
    // The record is optional: the answer alone can be asked for.
    EXPECT_TRUE(world.RayTest(Vector3(0, 0, 0), Vector3(10, 0, 0), nullptr, nullptr, 1, 0xFFFF));
}

TEST_F(QueryTest, FunctorRefusalLetsTheRayGoOnToFartherBodies)
{
    PhysicsObject* near = AddBox(Vector3(1, 10, 1), Vector3(3, 0, 0), kKindStatic);
    PhysicsObject* far = AddBox(Vector3(1, 10, 1), Vector3(6, 0, 0), kKindStatic);
    prober.mpRefused = near;
    HitResult hit;
    ASSERT_TRUE(world.RayTest(Vector3(0, 0, 0), Vector3(10, 0, 0), &hit, &filter, 1, 0xFFFF));
    EXPECT_EQ(hit.object, far);
    // Both walls must have been offered. The order is left open, so a higher count is accepted
    // too.
    EXPECT_GE(prober.mOffered, 2);

    // Now the far wall is refused and the near one removed, so nothing on the ray can be accepted.
    prober.mpRefused = far;
    PhysicsObjectFunctor<Prober> refuseAll(&prober, &Prober::Filter);
    near->RemoveFromWorld();
    EXPECT_FALSE(world.RayTest(Vector3(0, 0, 0), Vector3(10, 0, 0), &hit, &refuseAll, 1, 0xFFFF));
}

TEST_F(QueryTest, GroupAndMaskAreTestedBothWays)
{
    struct Case {
        std::uint16_t queryGroup, queryMask, bodyGroup, bodyMask;
        bool hits;
    };
    // The query's mask must contain the body's group and the body's mask the query's group. The
    // second case fails on the body's side (2 lacks 1) and the third on the query's side (2 lacks
    // 4). The last one checks that the top bit of the 16 works like the others.
    for (Case c : {Case{1, 4, 4, 1, true}, Case{1, 4, 4, 2, false}, Case{1, 2, 4, 1, false},
                   Case{0x8000, 0x8000, 0x8000, 0x8000, true}}) {
        PhysicsObject* wall = AddBox(Vector3(1, 10, 1), Vector3(5, 0, 0), kKindStatic, c.bodyGroup, c.bodyMask);
        EXPECT_EQ(world.RayTest(Vector3(0, 0, 0), Vector3(10, 0, 0), nullptr, nullptr, c.queryGroup, c.queryMask),
                  c.hits)
            << c.queryGroup << "/" << c.queryMask << " vs " << c.bodyGroup << "/" << c.bodyMask;
        wall->RemoveFromWorld();
    }
}

TEST_F(QueryTest, BodyRayIgnoresItselfAndDefaultsToItsOwnFilter)
{
    // The ray starts inside this body, which must not report itself. Zeros passed for mask and
    // group mean its own 8 and 4.
    PhysicsObject* probe = AddBox(Vector3(2, 2, 1), Vector3(0, 0, 0), kKindKinematic, 4, 8);
    PhysicsObject* seen = AddBox(Vector3(1, 10, 1), Vector3(5, 0, 0), kKindStatic, 8, 4);
    AddBox(Vector3(1, 10, 1), Vector3(3, 0, 0), kKindStatic, 16, 0xFFFF); // outside the probe's mask

    HitResult hit;
    ASSERT_TRUE(probe->RayTest(Vector3(0, 0, 0), Vector3(10, 0, 0), &hit, nullptr, 0, 0));
    EXPECT_EQ(hit.object, seen);
    // The group written is that of the body hit, not the one asking.
    EXPECT_EQ(hit.group, 8u);
    // An explicit mask reaches the nearer wall.
    ASSERT_TRUE(probe->RayTest(Vector3(0, 0, 0), Vector3(10, 0, 0), &hit, nullptr, 16, 0));
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
}

TEST_F(QueryTest, SweepWithReferenceDirectionSeesWallsNotFloors)
{
    AddFloor();
    PhysicsObject* wall = AddBox(Vector3(1, 10, 1), Vector3(9, 5, 0), kKindStatic);
    PhysicsObject* mover = AddBox(Vector3(1, 1, 1), Vector3(0, 20, 0), kKindKinematic);
    const Vector3 from(0, 0.6f, 0), to(10, 0.4f, 0), up(0, 1, 0);

    // The box sinks towards the floor as it goes: without the filter the floor is hit first.
    SweepHitResult hit;
    ASSERT_TRUE(mover->ConvexSweep(from, to, &hit, nullptr, nullptr, 0, 0, 0));
    EXPECT_NE(hit.object, wall);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // The box is 1 high, so it touches the floor when its centre is at 0.5. Sinking from 0.6 to
    // 0.4 over 10 units, it gets there halfway, at x = 5.
    EXPECT_NEAR(hit.position.x, 5.0f, 0.05f);

    // The floor's normal lies along up and the wall's is at right angles to it, so with this
    // direction and limit the floor is passed over.
    ASSERT_TRUE(mover->ConvexSweep(from, to, &hit, nullptr, &up, 0.5f, 0, 0));
    EXPECT_EQ(hit.object, wall);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // The wall's near face is at 8.5 and the box is half a unit deep, so its centre stops at 8,
    // which is 0.8 of the way.
    EXPECT_NEAR(hit.position.x, 8.0f, 0.05f);
    EXPECT_NEAR(hit.distance, Length(to - from) * 0.8f, 0.05f);
    EXPECT_NEAR(hit.direction.x, 0.9998f, 1e-4f);
    EXPECT_EQ(hit.group, 1u);
}

TEST_F(QueryTest, SweepFunctorAndTheProbeGroupRule)
{
    PhysicsObject* near = AddBox(Vector3(1, 10, 1), Vector3(3, 0, 0), kKindStatic, 0x747F);
    PhysicsObject* mover = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindKinematic);
    prober.mpRefused = near;
    SweepHitResult hit;
    EXPECT_FALSE(mover->ConvexSweep(Vector3(0, 0, 0), Vector3(10, 0, 0), &hit, &filter, nullptr, 0, 0, 0));
    EXPECT_EQ(hit.object, nullptr);
    EXPECT_FLOAT_EQ(hit.distance, 10.0f); // direction and length are written before the sweep

    // The probe's mask refuses its ignored group but leaves the record filled.
    EXPECT_FALSE(mover->ConvexSweep(Vector3(0, 0, 0), Vector3(10, 0, 0), &hit, nullptr, nullptr, 0, 0x747D, 0));
    EXPECT_EQ(hit.object, near);
    EXPECT_EQ(hit.group, 0x747Fu);
}

TEST_F(QueryTest, ColliderJudgesOneWayHitsWithOrWithoutARecord)
{
    PhysicsObject* platform = AddBox(Vector3(4, 1, 1), Vector3(0, 0, 0), kKindStatic, kGroupOneWayPlatform);
    PhysicsObject* probe = AddBox(Vector3(0.5f, 0.5f, 0.5f), Vector3(10, 10, 0), kKindKinematic);
    ActorCollider collider;
    probe->SetCollider(&collider);

    struct Case {
        float fromY, toY;
        bool accepted;
        float normalY;
    };
    // Coming from above, the normal points up and the hit is accepted; from below it points down
    // and is refused.
    for (Case c : {Case{5, -5, true, 1}, Case{-5, 5, false, -1}}) {
        // The collider needs a hit to judge even when the caller passes no record, so leaving it
        // out must change neither the answer nor the single call to AcceptHit.
        for (bool withRecord : {true, false}) {
            collider.mAsked = 0;
            HitResult hit;
            const bool result = probe->RayTest(Vector3(0, c.fromY, 0), Vector3(0, c.toY, 0),
                                               withRecord ? &hit : nullptr, nullptr, 0, 0);
            EXPECT_EQ(result, c.accepted) << c.fromY << " record " << withRecord;
            EXPECT_EQ(collider.mAsked, 1);
            EXPECT_FLOAT_EQ(collider.mLastNormalY, c.normalY);
            if (withRecord) {
                EXPECT_EQ(hit.object, platform); // filled even when refused
            }

            collider.mAsked = 0;
            SweepHitResult swept;
            EXPECT_EQ(probe->ConvexSweep(Vector3(0, c.fromY, 0), Vector3(0, c.toY, 0), withRecord ? &swept : nullptr,
                                         nullptr, nullptr, 0, 0, 0),
                      c.accepted);
            EXPECT_EQ(collider.mAsked, 1);
        }
    }
}

TEST_F(QueryTest, BodyQueriesNeedAWorldAndAConvexShape)
{
    PhysicsObject* loose = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindDynamic);
    // Out of the world, a body has nothing to search, so both queries just return false.
    loose->RemoveFromWorld();
    HitResult hit;
    EXPECT_FALSE(loose->RayTest(Vector3(0, 5, 0), Vector3(0, -5, 0), &hit, nullptr, 0, 0));
    EXPECT_FALSE(loose->ConvexSweep(Vector3(0, 5, 0), Vector3(0, -5, 0), &hit, nullptr, nullptr, 0, 0, 0));

    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    PhysicsObject* ground = Add(new MeshPrimitive(triangle, 3), Vector3(0, 0, 0), kKindStatic);
    // The mesh is in the world, but only a convex shape can be swept, so this is refused with an
    // error in the log.
    EXPECT_FALSE(ground->ConvexSweep(Vector3(0, 5, 0), Vector3(0, -5, 0), &hit, nullptr, nullptr, 0, 0, 0));
    EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject::ConvexSweep"));
}
