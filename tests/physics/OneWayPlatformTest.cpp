/*
 * Checks when a one-way platform stops a body and when it lets it through. The fixture sets up the
 * platform, and Fly launches a crate and follows its height for a fixed time. A body is caught
 * only if it is moving down and comes from above the top; rising, resting or already sunk bodies
 * pass. The later tests cover the group that skips this rule, characters moved by impulses, and
 * ghosts.
 */
#include "PhysicsTestSupport.h"
#include "hxphysics/SoftCollisionFilterCallback.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>

using namespace hxPhysics;
using namespace hxPhysicsTest;

namespace {

// A platform whose top is at y = 0 and a 1 x 1 crate that flies for three seconds.
class OneWayPlatformTest : public PhysicsFixture {
protected:
    OneWayPlatformTest()
    {
        platform = AddBox(Vector3(4, 1, 1), Vector3(0, -0.5f, 0), kKindStatic, kGroupOneWayPlatform);
    }

    // Highest and last height of the crate's centre.
    struct Flight {
        float highest, last;
    };

    Flight Fly(PhysicsObject* crate, float upwardSpeed)
    {
        crate->SetLinearVelocity(Vector3(0, upwardSpeed, 0));
        // The start height counts as the first highest value, so a crate that only falls still
        // reports a sensible one.
        Flight flight{PositionOf(*crate).y, 0.0f};
        for (int i = 0; i < 360; ++i) {
            world.Step(kSubstep);
            flight.highest = std::max(flight.highest, PositionOf(*crate).y);
        }
        flight.last = PositionOf(*crate).y;
        return flight;
    }

    PhysicsObject* platform;
};

} // namespace

TEST_F(OneWayPlatformTest, FallingCrateLands)
{
    const Flight flight = Fly(AddBox(Vector3(1, 1, 1), Vector3(0, 3, 0), kKindDynamic), 0.0f);
    // The crate is 1 high and the platform's top is at 0, so at rest its centre is at 0.5.
    EXPECT_NEAR(flight.last, 0.5f, 0.05f);
}

TEST_F(OneWayPlatformTest, RisingCratePassesAndThenLandsFromAbove)
{
    const Flight flight = Fly(AddBox(Vector3(1, 1, 1), Vector3(0, -3, 0), kKindDynamic), 12.0f);
    // The height proves that it went through on the way up, and the final position that the same
    // platform stopped it on the way down.
    EXPECT_GT(flight.highest, 3.0f);
    EXPECT_NEAR(flight.last, 0.5f, 0.05f);
}

TEST_F(OneWayPlatformTest, CrateAlreadyBelowTheTopFallsThrough)
{
    // The centre at 0.4 puts the crate's underside at -0.1, already below the top, so moving down
    // is not enough to be caught.
    const Flight flight = Fly(AddBox(Vector3(1, 1, 1), Vector3(0, 0.4f, 0), kKindDynamic), -1.0f);
    EXPECT_LT(flight.last, -5.0f);
}

TEST_F(OneWayPlatformTest, StillCrateDoesNotCollide)
{
    // The underside is at -0.01, so the two shapes do overlap. With gravity off the crate never
    // moves down, and no contact may push it out.
    PhysicsObject* crate = AddBox(Vector3(1, 1, 1), Vector3(0, 0.49f, 0), kKindDynamic);
    crate->SetGravity(Vector3(0, 0, 0));
    Simulate(30);
    int count = 0;
    ContactRecord contacts[4];
    EXPECT_FALSE(crate->GetContacts(count, contacts, 4));
    EXPECT_FLOAT_EQ(PositionOf(*crate).y, 0.49f);
}

TEST_F(OneWayPlatformTest, GroupThirtyTwoCollidesOnlyWhereTheMasksAgree)
{
    struct Case {
        std::uint16_t mask;
        bool blocked;
    };
    for (Case c : {Case{0xFFFF, true}, Case{0xFFFF & ~kGroupOneWayPlatform, false}}) {
        PhysicsObject* crate = AddBox(Vector3(1, 1, 1), Vector3(0, -3, 0), kKindDynamic, kGroupAlwaysCollides, c.mask);
        const Flight flight = Fly(crate, 12.0f);
        // The platform's underside is at -1, so a blocked crate stops with its centre near -1.5.
        // Getting above -1.4 means that it passed.
        EXPECT_EQ(flight.highest < -1.4f, c.blocked) << "mask " << c.mask;
        // Taken out so that the next round's crate flies on an empty path.
        crate->RemoveFromWorld();
    }
}

TEST_F(OneWayPlatformTest, CharacterWalkingDownLandsAndWalkingUpPasses)
{
    PhysicsObject* faller = Add(new CapsulePrimitive(0.25f, 1.0f), Vector3(0, 1.5f, 0), kKindCharacter);
    PhysicsObject* climber = Add(new CapsulePrimitive(0.25f, 1.0f), Vector3(1.5f, -2.0f, 0), kKindCharacter);
    faller->ApplyImpulse(Vector3(0, -0.02f, 0));
    climber->ApplyImpulse(Vector3(0, 0.02f, 0));
    // An impulse of 0.02 per substep adds up to 4.8 over 240 of them. Unhindered, the faller would
    // end at -3.3, so a height above 0.4 means it landed; the climber gets from -2 to about 2.8.
    Simulate(240);
    EXPECT_GT(PositionOf(*faller).y, 0.4f);
    EXPECT_GT(PositionOf(*climber).y, 2.0f);
}

TEST_F(OneWayPlatformTest, GhostOverlapsOnlyOrdinaryBodies)
{
    PhysicsObject* sensor = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindGhost);
    Simulate(2);
    const btPairCachingGhostObject* ghost = static_cast<btPairCachingGhostObject*>(sensor->GetCollisionObject());
    EXPECT_EQ(ghost->getNumOverlappingObjects(), 0); // a ghost has no velocity: never going down

    // The sensor already overlaps the platform without listing it, so the count of 1 can only be
    // this ordinary body.
    AddBox(Vector3(1, 1, 1), Vector3(0.5f, 0.5f, 0), kKindStatic);
    Simulate(2);
    EXPECT_EQ(ghost->getNumOverlappingObjects(), 1);
}
