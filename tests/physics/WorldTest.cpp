/*
 * Drives a physics world through steps, gravity changes, adds and removals, then checks positions,
 * counts, callbacks and debug outlines. Bodies made with AddBox or Add belong to the fixture's
 * bodies list and start in its world; tests about stopping, moving or destruction build a second
 * world as a local. Actions and drawers are locals that the world calls back during Step or
 * DebugDraw, after which the test reads what they gathered.
 */
#include "PhysicsTestSupport.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"
#include "hxphysics/BulletMemory.h"
#include "hxphysics/PhysicsAction.h"

#include <LinearMath/btIDebugDraw.h>

#include <string>

using namespace hxPhysics;
using namespace hxPhysicsTest;

namespace {

// The method has to be called PhysicsStep: an action built from the owner alone names no member,
// and the tests expect this one to run.
class Counter {
public:
    void PhysicsStep(float dt)
    {
        ++mCalls;
        mLastDt = dt;
    }
    int mCalls = 0;
    float mLastDt = 0.0f;
};

using WorldTest = PhysicsFixture;

} // namespace

TEST_F(WorldTest, OnlyRunningValueOneSimulates)
{
    PhysicsWorld stopped(nullptr, nullptr);
    PhysicsObject* crate = AddBox(Vector3(1, 1, 1), Vector3(0, 5, 0), kKindDynamic);
    // AddBox has already put the crate in the fixture's world; this call moves it to the local
    // one.
    crate->AddToWorld(&stopped, 0, 1, 0xFFFF, 0);
    // Two is tried besides zero to show that running is compared with one, not taken as true or
    // false.
    for (int flag : {0, 2}) {
        stopped.SetRunning(flag);
        stopped.Step(0.5f);
        EXPECT_FLOAT_EQ(PositionOf(*crate).y, 5.0f) << "running " << flag;
    }
    stopped.SetRunning(1);
    EXPECT_EQ(stopped.IsRunning(), 1);
    stopped.Step(0.5f);
    // Half a second of free fall at 10 units per second squared covers 1.25, from 5 to about 3.75,
    // so a bound of 4 leaves some margin.
    EXPECT_LT(PositionOf(*crate).y, 4.0f);
    crate->RemoveFromWorld();
}

TEST_F(WorldTest, GravityStartsAtMinusTenAndReachesBodiesAlreadyIn)
{
    Vector3 gravity;
    world.GetGravity(gravity);
    EXPECT_FLOAT_EQ(gravity.y, -10.0f);

    PhysicsObject* crate = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindDynamic);
    // Gravity changes after the crate is in because Bullet keeps a gravity vector in each rigid
    // body, and the new one has to reach it.
    world.SetGravity(Vector3(0, 10, 0));
    Simulate(60);
    EXPECT_GT(PositionOf(*crate).y, 0.5f);
}

TEST_F(WorldTest, BodyCountFollowsAddsAndRemovalsOfEveryKind)
{
    // Relies on the kinds being numbered 0 to 4: kind + 1 is then the count so far, and the second
    // loop finds five bodies.
    for (int kind = kKindStatic; kind <= kKindCharacter; ++kind) {
        AddBox(Vector3(1, 1, 1), Vector3(float(kind) * 3, 0, 0), kind);
        EXPECT_EQ(world.GetBodyCount(), kind + 1);
    }
    for (int i = 0; i < 5; ++i) {
        bodies[i]->RemoveFromWorld();
        // The repeated removal must change nothing, or the count would drop by two for one body.
        bodies[i]->RemoveFromWorld();
        EXPECT_EQ(world.GetBodyCount(), 4 - i);
    }
}

TEST_F(WorldTest, MovingBodyToAnotherWorldMovesItsCount)
{
    PhysicsWorld other(nullptr, nullptr);
    PhysicsObject* crate = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindDynamic);
    // No removal comes first: AddToWorld itself has to take the crate out of its present world.
    crate->AddToWorld(&other, 0, 1, 0xFFFF, 0);
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_EQ(other.GetBodyCount(), 1);
    crate->RemoveFromWorld();
}

TEST_F(WorldTest, ActionRunsOncePerSubstepWithTheFixedStep)
{
    Counter owner;
    PhysicsUpdateAction<Counter> action(&owner);
    world.AddAction(&action);
    world.Step(1.0f / 60.0f);
    // A sixtieth of a second holds two steps of 1/120, and the action receives the step length,
    // not the time given to Step.
    EXPECT_EQ(owner.mCalls, 2);
    EXPECT_FLOAT_EQ(owner.mLastDt, 1.0f / 120.0f);

    world.SetRunning(0);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(owner.mCalls, 2);

    world.SetRunning(1);
    world.RemoveAction(&action);
    world.RemoveAction(&action);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(owner.mCalls, 2);

    world.AddAction(&action);
    world.AddAction(&action); // a second add does not make it run twice
    world.Step(1.0f / 60.0f);
    // The 2 earlier calls plus two substeps make 4; an action listed twice would give 6.
    EXPECT_EQ(owner.mCalls, 4);
}

TEST_F(WorldTest, ActionBindsAnyStepMember)
{
    struct Door {
        void CheckPlayerInside(float) { ++mChecks; }
        int mChecks = 0;
    } door;
    PhysicsUpdateAction<Door> action(&door, &Door::CheckPlayerInside);
    world.AddAction(&action);
    world.Step(1.0f / 120.0f);
    EXPECT_EQ(door.mChecks, 1);
}

TEST_F(WorldTest, DestroyedActionLeavesTheWorld)
{
    Counter owner;
    {
        // The action dies before the step, so its destructor has to unregister it, or Step would
        // call through a dead object.
        PhysicsUpdateAction<Counter> action(&owner);
        world.AddAction(&action);
    }
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(owner.mCalls, 0);
}

TEST_F(WorldTest, DestroyingTheWorldDetachesBodiesAndActions)
{
    Counter owner;
    PhysicsUpdateAction<Counter> action(&owner);
    std::unique_ptr<PhysicsObject> crate;
    std::unique_ptr<PhysicsObject> hero;
    {
        // The world is declared in the inner block so that it dies first, while the action, the
        // crate with its hinge and the hero still exist.
        PhysicsWorld doomed(nullptr, nullptr);
        crate = std::make_unique<PhysicsObject>(new BoxPrimitive(Vector3(1, 1, 1)), 1.0f, kKindDynamic, true);
        hero = std::make_unique<PhysicsObject>(new CapsulePrimitive(0.5f, 2.0f), 1.0f, kKindCharacter, true);
        crate->AddToWorld(&doomed, 28, 1, 0xFFFF, 0);
        crate->AddHinge(Vector3(0, 0, 1), Vector3(0, 0, 0));
        hero->AddToWorld(&doomed, 0, 1, 0xFFFF, 0);
        doomed.AddAction(&action);
    }
    EXPECT_FALSE(crate->IsInWorld());
    EXPECT_FALSE(hero->IsInWorld());
    EXPECT_EQ(action.GetWrapper(), nullptr);
    // Deleting the owners afterwards touches nothing of the old world (checked by the sanitizers).
}

namespace {

// Records the outlines the world draws.
class RecordingDrawer : public btIDebugDraw {
public:
    void drawBox(const btVector3& min, const btVector3& max, const btTransform& t, const btVector3& colour) override
    {
        Record("box", colour);
        mBoxHalf = max;
        mBoxMin = min;
        mBoxTransform = t;
    }
    void drawArc(const btVector3&, const btVector3&, const btVector3&, btScalar radius, btScalar, btScalar, btScalar,
                 const btVector3& colour, bool, btScalar step) override
    {
        Record("circle", colour);
        mRadius = radius;
        mArcStep = step;
    }
    void drawCapsule(btScalar radius, btScalar halfHeight, int upAxis, const btTransform&,
                     const btVector3& colour) override
    {
        Record("capsule", colour);
        mRadius = radius;
        mHalfHeight = halfHeight;
        mUpAxis = upAxis;
    }
    // Boxes, arcs and capsules are overridden above, so Bullet does not split them into lines that
    // would be counted here.
    void drawLine(const btVector3&, const btVector3&, const btVector3&) override { ++mLines; }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return 0; }

    void Record(const std::string& shape, const btVector3& colour)
    {
        mShapes.push_back(shape);
        mColours.push_back(colour);
    }

    // Both lists get one entry per outline, in drawing order; the fields after them keep just the
    // latest values.
    std::vector<std::string> mShapes;
    std::vector<btVector3> mColours;
    btVector3 mBoxMin, mBoxHalf;
    btTransform mBoxTransform;
    float mRadius = 0, mArcStep = 0, mHalfHeight = 0;
    int mUpAxis = -1;
    int mLines = 0;
};

} // namespace

TEST_F(WorldTest, DebugDrawOutlinesEachConvexBodyInItsActivationColour)
{
    RecordingDrawer empty;
    world.DebugDraw(&empty);
    EXPECT_TRUE(empty.mShapes.empty());
    EXPECT_EQ(empty.mLines, 0);

    PhysicsObject* box = AddBox(Vector3(2, 4, 1), Vector3(1, 2, 0), kKindDynamic);
    Matrix44 turned = Matrix44::MakeRotationZ(0.5f);
    turned.SetTranslation(Vector3(1, 2, 0));
    box->SetTransform(turned);
    box->DisableDeactivation();
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // A triangle mesh is not convex, so this body must add no outline to the box's.
    Add(new MeshPrimitive(triangle, 3), Vector3(0, 0, 0), kKindStatic);

    RecordingDrawer one;
    world.DebugDraw(&one);
    ASSERT_EQ(one.mShapes, std::vector<std::string>{"box"});
    EXPECT_EQ(one.mColours[0], btVector3(1, 0, 0)); // never sleeps: red
    EXPECT_FLOAT_EQ(one.mBoxHalf.x(), 1.0f);
    EXPECT_FLOAT_EQ(one.mBoxHalf.y(), 2.0f);
    EXPECT_FLOAT_EQ(one.mBoxHalf.z(), 0.0f);
    EXPECT_FLOAT_EQ(one.mBoxTransform.getOrigin().x(), 1.0f);
    // A rectangle turned by the body's angle (a half turn more looks the same).
    const btVector3 corner = one.mBoxTransform * btVector3(1, 0, 0) - one.mBoxTransform.getOrigin();
    // The turned x axis is (cos 0.5, sin 0.5), so y over x is tan 0.5, about 0.546; a half turn
    // negates both and keeps the ratio.
    EXPECT_NEAR(std::abs(corner.y() / corner.x()), std::tan(0.5f), 1e-4f);

    bodies.clear();
    Add(new SpherePrimitive(0.5f), Vector3(0, 0, 0), kKindDynamic);
    Add(new CapsulePrimitive(0.5f, 3.0f), Vector3(5, 0, 0), kKindStatic);
    RecordingDrawer two;
    world.DebugDraw(&two);
    ASSERT_EQ(two.mShapes, (std::vector<std::string>{"circle", "capsule"}));
    EXPECT_EQ(two.mColours[0], btVector3(0, 1, 0));           // active: green
    EXPECT_NEAR(two.mColours[1].x(), 127.0f / 255.0f, 1e-6f); // static bodies sleep: grey
    EXPECT_FLOAT_EQ(two.mArcStep, 36.0f);                     // 10 segments
    EXPECT_FLOAT_EQ(two.mRadius, 0.5f);
    // The capsule's height of 3 includes its caps: (3 - 2 * 0.5) / 2 gives 1 for half the straight
    // part.
    EXPECT_FLOAT_EQ(two.mHalfHeight, 1.0f);
    EXPECT_EQ(two.mUpAxis, 1);
}

// Programs built with the system allocator leave Bullet on it too, like the global operators.
TEST(BulletMemoryTest, BulletAllocatesFromTheMainHeap)
{
#ifdef HX_SYSTEM_ALLOCATOR
    GTEST_SKIP() << "built with the system allocator";
#else
    RouteBulletMemory();
    // Read after routing and before the world exists, so a lower figure inside the block shows
    // memory taken from this heap, and an equal one afterwards shows that all of it came back.
    const std::size_t free = PCMemoryHandler::GetFreeBytes(0);
    {
        PhysicsWorld world(nullptr, nullptr);
        EXPECT_LT(PCMemoryHandler::GetFreeBytes(0), free);
    }
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), free);
#endif
}
