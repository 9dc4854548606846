/*
 * Tests how an actor's physical body is built from room records and how it behaves in a running
 * level. Each test writes records, loads and activates a room, then looks actors up by name and
 * drives them through direct calls, physics steps or whole game frames. The fixture starts the
 * level world before every test, so loading relies on it. Expected numbers follow from the
 * record's properties, with construction values standing in for those left out.
 */
#include "ActorMoves.h"
#include "ActorRecords.h"
#include "GameFixture.h"

#include "Level/LevelServices.h"
#include "Objects/Actor/Actor.h"
#include "hxphysics/CollisionPrimitive.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsWorld.h"

namespace hxTest {
namespace {

class ActorBodyTest : public GameFixture {
protected:
    void SetUp() override { StartLevelWorld(); }

    // Loads a room holding a single actor. The properties must carry the name "a" too, which
    // Placed("a", ...) sees to. The result can be null if no actor was made, so a test that goes
    // on to use it may want to assert first.
    Actor* LoadOne(hxTools::PropertyWriter properties)
    {
        RoomRecords records;
        records.Add(Actor::sClassId, "a", properties);
        LoadRoom(records.file);
        ActivateRoom();
        return Find<Actor>("a");
    }
};

TEST_F(ActorBodyTest, RecordsKeepConstructionValuesAndScaleTheBodyOnce)
{
    Actor* actor = LoadOne(Placed("a", 0.0f, 5.0f).Vector("Scale", 2.0f, 3.0f, 1.0f).S32("CullingEnabled", 0));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetHealth(), 0.0f);
    EXPECT_EQ(actor->GetMaxExplosionDamage(), 1.0f);
    EXPECT_TRUE(Near(actor->GetSize(), Vector3(2.0f, 3.0f, 1.0f)));
    // Running creation again must not scale again: a second pass would give (4, 9, 1).
    actor->OnCreate();
    EXPECT_TRUE(Near(actor->GetSize(), Vector3(2.0f, 3.0f, 1.0f)));
    // The record set CullingEnabled to 0, and the actor is in the culler all the same.
    EXPECT_TRUE(mpCuller->Contains(actor->GetId())) << "activation makes every actor cullable";

    // No health: the first damage kills.
    float damage = 0.1f;
    int32_t kind = 2;
    float falloff = 1.0f;
    actor->TakeDamage(&damage, &kind, &falloff);
    EXPECT_TRUE(actor->IsDead());
}

TEST_F(ActorBodyTest, ReactivationJoinsTheExplodablesOnce)
{
    Actor* actor = LoadOne(Placed("a", 0.0f, 5.0f));
    hxGame::ObjectList* explodables = Objects().FindList(Actor::kExplodableList);
    ASSERT_NE(explodables, nullptr);
    EXPECT_EQ(explodables->GetSize(), 1u);
    actor->SetActive(0);
    EXPECT_EQ(explodables->GetSize(), 0u);
    EXPECT_FALSE(mpCuller->Contains(actor->GetId()));
    actor->SetActive(1);
    // The repeated activation is the point here: a second entry would make the list size 2.
    actor->SetActive(1);
    EXPECT_EQ(explodables->GetSize(), 1u);
}

TEST_F(ActorBodyTest, SpeedsAreClampedBetweenTheLimits)
{
    struct Case {
        const char* name;
        int32_t mode;
        // Set as the velocity; after is the speed, the length of the vector, expected from it.
        Vector3 push;
        float after;
    };
    const Case cases[] = {
        {"slow", 1, {2.0f, 0.0f, 0.0f}, 4.875f},  // raised to the minimum
        {"fast", 1, {50.0f, 0.0f, 0.0f}, 37.5f},  // cut to the maximum
        {"still", 1, {0.0f, 0.0f, 0.0f}, 0.0f},   // a body at rest stays at rest
        {"static", 0, {50.0f, 0.0f, 0.0f}, 0.0f}, // static and kinematic bodies are not pushed
        {"kinematic", 2, {50.0f, 0.0f, 0.0f}, 0.0f},
    };
    RoomRecords records;
    float x = 0.0f;
    // Actors stand 10 units apart, at x = 10 to 50, so that their bodies do not touch.
    for (const Case& c : cases)
        records.Add(Actor::sClassId, c.name, Placed(c.name, x += 10.0f, 50.0f).S32("PhysicsMode", c.mode));
    LoadRoom(records.file);
    ActivateRoom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor* actor = Find<Actor>(c.name);
        ASSERT_NE(actor, nullptr);
        actor->SetVelocity(c.push);
        // SetVelocity already applies the limits, so the speed is right before ClampVelocity is
        // called. The second check shows that clamping again changes nothing, even at exactly
        // 37.5.
        EXPECT_NEAR(Length(Velocity(*actor)), c.after, 1e-3f);
        actor->ClampVelocity();
        EXPECT_NEAR(Length(Velocity(*actor)), c.after, 1e-3f) << "at the maximum is not above it";
    }
    // Gravity takes the fast one above the maximum: the next update halves it.
    Actor* fast = Find<Actor>("fast");
    GetLevelServices().mpPhysicsWorld->Step(kFrameTime);
    fast->ClampVelocity();
    // Going over the limit costs more than the excess: 18.75 is half of the 37.5 maximum.
    EXPECT_NEAR(Length(Velocity(*fast)), 18.75f, 1e-3f);
}

TEST_F(ActorBodyTest, FallsAreCapped)
{
    Actor* actor = LoadOne(Placed("a", 0.0f, 500.0f));
    GameFrame(120);
    // An object update comes last, so the velocity read below is the one the actor's update leaves
    // behind. kFallSpeedLimit is a positive size, hence the minus sign.
    Objects().Update(kFrameTime);
    EXPECT_NEAR(Velocity(*actor).y, -Actor::kFallSpeedLimit, 1e-3f);
}

TEST_F(ActorBodyTest, OneWayPlatformsCountOnlyFromAbove)
{
    Actor* actor = LoadOne(Placed("a", 0.0f, 5.0f));
    // The last argument, 2, is what sets this box apart from the ordinary one at the end of the
    // test, which accepts a hit from the side.
    hxPhysics::PhysicsObject* platform = AddStaticBox(Vector3(0.0f, 0.0f, 0.0f), Vector3(4.0f, 1.0f, 4.0f), 2);
    hxPhysics::HitResult top;
    top.normal = Vector3(0.0f, 1.0f, 0.0f);
    hxPhysics::HitResult side;
    side.normal = Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(actor->AcceptHit(top, platform));
    EXPECT_FALSE(actor->AcceptHit(side, platform));
    EXPECT_TRUE(actor->AcceptHit(side, AddStaticBox(Vector3(8.0f, 0.0f, 0.0f), Vector3(4.0f, 1.0f, 4.0f))));
}

TEST_F(ActorBodyTest, ClosestPointsLieOnTheBoxInThePlane)
{
    Actor* actor = LoadOne(Placed("a", 10.0f, 5.0f).Vector("CollisionWDH", 2.0f, 4.0f, 2.0f));
    // The box spans x 9 to 11 and y 3 to 7. A point inside keeps its x and y, and z is always
    // brought to 0; the far point is clamped to the corner (9, 7).
    EXPECT_TRUE(Near(actor->GetClosestPoint(Vector3(10.5f, 6.0f, 3.0f)), Vector3(10.5f, 6.0f, 0.0f)));
    EXPECT_TRUE(Near(actor->GetClosestPoint(Vector3(0.0f, 100.0f, 0.0f)), Vector3(9.0f, 7.0f, 0.0f)));
}

TEST_F(ActorBodyTest, BodilessActorsAreLoggedAndStand)
{
    RoomRecords records;
    // One actor has an unusable shape, the other an unusable mode with the default shape 1, and
    // each gets its own message.
    records.Add(Actor::sClassId, "shape", Placed("shape", 3.0f, 5.0f).S32("CollisionShape", 7))
        .Add(Actor::sClassId, "kind", Placed("kind", 6.0f, 5.0f).S32("PhysicsMode", 9));
    LoadRoom(records.file);
    ActivateRoom();
    EXPECT_TRUE(Logged("shape: no physics body for CollisionShape 7"));
    EXPECT_TRUE(Logged("kind: no physics body for CollisionShape 1 and PhysicsMode 9"));
    GameFrame(3);
    for (const char* name : {"shape", "kind"}) {
        Actor* actor = Find<Actor>(name);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->GetPhysicsObject(), nullptr);
        // Without a body gravity has no hold on them, so the height is still exactly 5 after three
        // frames.
        EXPECT_EQ(actor->GetPosition().y, 5.0f);
    }
}

TEST_F(ActorBodyTest, ShortCapsulesKeepTheirCaps)
{
    Actor* actor = LoadOne(Placed("a", 0.0f, 5.0f).S32("CollisionShape", 2).Vector("CollisionWDH", 2.0f, 3.0f, 2.0f));
    ASSERT_NE(actor->GetPhysicsObject(), nullptr);
    Vector3 size(0.0f, 0.0f, 0.0f);
    actor->GetPhysicsObject()->GetPrimitive()->GetSize(size);
    // The shape is 2 wide and 3 high. The caps of a capsule 2 wide are 2 high together, so 2 is
    // the least y may be.
    EXPECT_EQ(size.y, 2.0f) << "y - x would be 1, shorter than the two caps";
}

TEST_F(ActorBodyTest, ObjectsLeaveTheWorldBeyondAThousandUnits)
{
    RoomRecords records;
    // Mode 0 keeps both actors still, so only their starting places decide. Exactly 1000 is still
    // inside, 1000.5 is not.
    records.Add(Actor::sClassId, "edge", Placed("edge", 1000.0f, 0.0f).S32("PhysicsMode", 0))
        .Add(Actor::sClassId, "out", Placed("out", 1000.5f, 0.0f).S32("PhysicsMode", 0));
    LoadRoom(records.file);
    ActivateRoom();
    GameFrame();
    EXPECT_NE(Find<Actor>("edge"), nullptr);
    EXPECT_EQ(Find<Actor>("out"), nullptr);
}

} // namespace
} // namespace hxTest
