// The routines enemies move and look with: the blocked-way sweep, the line of sight, the walk
// through a list of points and the flight toward a point.
#include "../../hxcore/maths/MathsExpect.h"
#include "GameFixture.h"

#include "Characters/Movement/BlockedMovementComponent.h"
#include "Characters/Movement/IMovement.h"
#include "Characters/Movement/LineOfSight.h"
#include "Characters/Movement/PathReturnHelper.h"
#include "Characters/Movement/PointMovementController.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/CollisionGroups.h"
#include "Level/LevelServices.h"
#include "hxphysics/CollisionPrimitives.h"

#include <memory>
#include <vector>

namespace hxTest {
namespace {

class MovementRoutinesTest : public GameFixture {
protected:
    void SetUp() override
    {
        StartLevelWorld();
        // The floor, top y 0.
        AddStaticBox(Vector3(0.0f, -1.0f, 0.0f), Vector3(40.0f, 2.0f, 2.0f));
    }

    // A unit box standing on the floor at x, in the world with a group and mask.
    hxPhysics::PhysicsObject& Body(float x, uint16_t group, uint16_t mask)
    {
        auto& body = *mBodies.emplace_back(std::make_unique<hxPhysics::PhysicsObject>(
            new hxPhysics::BoxPrimitive(Vector3(1.0f, 1.0f, 1.0f)), 0.0f, hxPhysics::kKindKinematic, true));
        Matrix44 m = Matrix44::Identity();
        m.SetTranslation(Vector3(x, 0.5f, 0.0f));
        body.SetTransform(m);
        body.AddToWorld(GetLevelServices().mpPhysicsWorld, 0, group, mask, 0);
        return body;
    }

    void TearDown() override
    {
        for (auto& body : mBodies)
            body->RemoveFromWorld();
        mBodies.clear();
        GameFixture::TearDown();
    }

    std::vector<std::unique_ptr<hxPhysics::PhysicsObject>> mBodies;
};

TEST_F(MovementRoutinesTest, ABodysWayIsBlockedByAWallAndClearWithout)
{
    hxPhysics::PhysicsObject& mover = Body(0.0f, CollisionGroups::kCharacter, CollisionGroups::kCharacterMask);
    const hxPhysics::IPhysicsObject* wall = AddStaticBox(Vector3(3.0f, 2.0f, 0.0f), Vector3(1.0f, 4.0f, 2.0f));
    BlockedMovementComponent blocked;
    EXPECT_TRUE(blocked.Test(mover, Vector3(0.0f, 0.5f, 0.0f), Vector3(5.0f, 0.5f, 0.0f), CollisionGroups::kCharacter,
                             CollisionGroups::kCharacterMask));
    EXPECT_TRUE(blocked.IsBlocked());
    EXPECT_EQ(blocked.GetHitResult().object, wall);
    EXPECT_FALSE(blocked.Test(mover, Vector3(0.0f, 0.5f, 0.0f), Vector3(-5.0f, 0.5f, 0.0f), CollisionGroups::kCharacter,
                              CollisionGroups::kCharacterMask));
    EXPECT_FALSE(blocked.IsBlocked());
}

TEST_F(MovementRoutinesTest, ALineOfSightLooksOverALowWallButNotThroughAHighOne)
{
    hxPhysics::PhysicsObject& viewer = Body(0.0f, CollisionGroups::kCharacter, CollisionGroups::kCharacterMask);
    hxPhysics::PhysicsObject& target = Body(6.0f, PlayerCharacter::kPlayerGroup, PlayerCharacter::kPlayerMask);
    LineOfSight sight;
    // Nothing between: the target's centre is seen.
    EXPECT_TRUE(sight.Test(viewer, target, Vector3(0.0f, 0.0f, 0.0f)));
    ExpectNear(sight.GetSightPoint(), Vector3(6.0f, 0.5f, 0.0f));

    // A wall up to y 0.6 hides the centre; 0.3 of the viewer's height above it is clear.
    hxPhysics::PhysicsObject* low = AddStaticBox(Vector3(3.0f, 0.3f, 0.0f), Vector3(0.5f, 0.6f, 2.0f));
    EXPECT_TRUE(sight.Test(viewer, target, Vector3(0.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(sight.GetSightPoint().y, 0.8f, 1e-5f);
    low->RemoveFromWorld();

    // A high one hides both: the sight ends at the viewer's own point.
    AddStaticBox(Vector3(3.0f, 2.0f, 0.0f), Vector3(0.5f, 4.0f, 2.0f));
    EXPECT_FALSE(sight.Test(viewer, target, Vector3(0.0f, 0.25f, 0.0f)));
    ExpectNear(sight.GetSightPoint(), Vector3(0.0f, 0.75f, 0.0f));
    EXPECT_NE(sight.GetHitResult().object, nullptr);
}

// Goes wherever it is sent; arrives when a test says so.
struct ListMover : IMovement {
    void MoveTo(const Vector3& target) override { targets.push_back(target); }
    bool HasArrived() const override { return arrived; }
    Vector3 GetPosition() const override { return targets.empty() ? Vector3(0, 0, 0) : targets.back(); }
    std::vector<Vector3> targets;
    bool arrived = false;
};

TEST(PathReturnHelperTest, AMoverIsSentThroughEachPointAndTheLastEndsTheWalk)
{
    const std::vector<Vector3> points = {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)};
    ListMover mover;
    PathReturnHelper helper;
    helper.Start(points, mover);
    EXPECT_FALSE(helper.Update(points, mover)) << "under way";
    mover.arrived = true;
    EXPECT_FALSE(helper.Update(points, mover));
    EXPECT_FALSE(helper.Update(points, mover));
    EXPECT_TRUE(helper.Update(points, mover));
    EXPECT_TRUE(helper.IsDone());
    ASSERT_EQ(mover.targets.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        ExpectNear(mover.targets[i], points[i], 0.0f);
    EXPECT_TRUE(helper.Update(points, mover)) << "done stays done";

    ListMover idle;
    PathReturnHelper empty;
    empty.Start({}, idle);
    EXPECT_FALSE(empty.Update({}, idle));
    EXPECT_TRUE(idle.targets.empty());
}

// A body the test moves by hand at the velocity the controller gives it.
class PointMovementTest : public ::testing::Test {
protected:
    PointMovementTest()
        : mBody(new hxPhysics::BoxPrimitive(Vector3(1.0f, 1.0f, 1.0f)), 1.0f, hxPhysics::kKindDynamic, true)
    {
        Place(Vector3(0.0f, 0.0f, 0.0f));
    }

    void Place(const Vector3& at)
    {
        Matrix44 m = Matrix44::Identity();
        m.SetTranslation(at);
        mBody.SetTransform(m);
    }

    Vector3 At() const
    {
        Matrix44 m;
        mBody.GetTransform(m);
        return m.GetTranslation();
    }

    Vector3 Velocity() const
    {
        Vector3 v(0.0f, 0.0f, 0.0f);
        mBody.GetLinearVelocity(v);
        return v;
    }

    // Steps of 1/60 s until the controller leaves its state, or the limit; answers the steps taken.
    int Fly(PointMovementController& controller, int limit)
    {
        int steps = 0;
        for (; steps < limit && controller.GetState() == PointMovementController::kMoving; ++steps) {
            controller.Update(mBody, kDt);
            EXPECT_EQ(Velocity().z, 0.0f);
            Place(At() + Velocity() * kDt);
        }
        return steps;
    }

    static constexpr float kDt = 1.0f / 60.0f;
    hxPhysics::PhysicsObject mBody;
};

TEST_F(PointMovementTest, ATargetOffThePlaneIsReachedInThePlane)
{
    PointMovementController controller;
    controller.SetSpeed(6.0f);
    controller.MoveTo(Vector3(3.0f, 1.0f, 2.0f));
    Fly(controller, 120);
    EXPECT_TRUE(controller.HasArrived());
    ExpectNear(Velocity(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_LT(LengthSquared(At() - Vector3(3.0f, 1.0f, 0.0f)), PointMovementController::kArrivedDistanceSquared);
}

TEST_F(PointMovementTest, ANearTargetStopsTheBodyAtOnceAndBrakingSlowsIt)
{
    PointMovementController controller;
    controller.SetSpeed(6.0f);
    mBody.SetLinearVelocity(Vector3(4.0f, 0.0f, 0.0f));
    controller.MoveTo(Vector3(0.2f, 0.05f, 3.0f));
    EXPECT_EQ(Fly(controller, 10), 1);
    EXPECT_TRUE(controller.HasArrived());
    ExpectNear(Velocity(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);

    mBody.SetLinearVelocity(Vector3(4.0f, 2.0f, 0.0f));
    controller.SetState(PointMovementController::kBraking);
    controller.Update(mBody, 0.5f);
    EXPECT_NEAR(Velocity().x, 4.0f * (1.0f - 0.97f * 0.5f), 1e-5f);
    EXPECT_NEAR(Velocity().y, 2.0f * (1.0f - 0.97f * 0.5f), 1e-5f);

    // An owner's braking; one too hard for the step stops the body rather than turn it round.
    controller.SetBraking(0.5f);
    controller.Update(mBody, 0.5f);
    EXPECT_NEAR(Velocity().y, 2.0f * (1.0f - 0.97f * 0.5f) * 0.75f, 1e-5f);
    controller.SetBraking(100.0f);
    controller.Update(mBody, kDt);
    ExpectNear(Velocity(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
}

} // namespace
} // namespace hxTest
