// The movement services the states share: speeds and caps, guarded setters, launches, jumps and
// moves resolved against the test level.
#include "HeroFixture.h"

#include "Level/LevelServices.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/PhysicsObject.h"

namespace hxTest {
namespace {

// Calls the hero's movement methods directly instead of playing frames: a test writes speeds,
// flags or positions, makes one call and reads the result. The resolving methods take a start and
// a wanted end, and rewrite that end to where the hero may go. Without a frame in between, nothing
// refreshes derived state such as the probes, so a test that moves the hero does it by hand.
class HeroMovementTest : public HeroFixture {};

TEST_F(HeroMovementTest, SpeedsApproachTheirTargetsUnderGravityAndCaps)
{
    struct Case {
        const char* what;
        float h, target, v;
        bool lock, gravity;
        float hAfter, vAfter;
        bool capped;
    };
    // In 0.1 s the speed gains 22.5 * 0.1 = 2.25 and gravity takes 33.75 * 0.1 = 3.375. From 9 a
    // full gain would give 11.25, so the result stops at the target 10. A fall of 30 becomes
    // 33.375, which is clamped to 16.875 unless the speed lock is on.
    constexpr float dt = 0.1f;
    const Case cases[] = {
        {"accelerates toward the target", 0.0f, 10.0f, 0.0f, false, false, 2.25f, 0.0f, false},
        {"does not pass the target", 9.0f, 10.0f, 0.0f, false, false, 10.0f, 0.0f, false},
        {"gravity", 0.0f, 0.0f, 0.0f, false, true, 0.0f, -3.375f, false},
        {"exactly the cap", 37.5f, 37.5f, 0.0f, false, false, 37.5f, 0.0f, false},
        {"above the cap", 0.0f, 0.0f, 40.0f, false, false, 0.0f, 37.5f, true},
        {"terminal fall", 0.0f, 0.0f, -30.0f, false, true, 0.0f, -16.875f, false},
        {"a locked fall is not clamped", 0.0f, 0.0f, -30.0f, true, true, 0.0f, -33.375f, false},
    };
    for (const Case& c : cases) {
        PlayerCharacter& p = Hero();
        p.mHorizontalSpeed = c.h;
        p.mTargetHorizontalSpeed = c.target;
        p.mVerticalSpeed = c.v;
        p.mSpeedLock = c.lock;
        p.mGravityEnabled = c.gravity;
        // Emptied for each row, so a cap logged by an earlier row is not counted again.
        app->mLines.clear();
        p.UpdateMovement(dt);
        EXPECT_NEAR(p.GetHorizontalSpeed(), c.hAfter, 1e-4f) << c.what;
        EXPECT_NEAR(p.GetVerticalSpeed(), c.vAfter, 1e-4f) << c.what;
        EXPECT_EQ(Logged("CAPPING PLAYER SPEED"), c.capped) << c.what;
    }
}

TEST_F(HeroMovementTest, TheSpeedLockHoldsALaunchUntilCleared)
{
    PlayerCharacter& p = Hero();
    ASSERT_STREQ(p.GetStateName(), "Idle");
    // Launch only notes the request; the speeds change in ApplyLaunch. The horizontal speed set in
    // between therefore survives a launch straight up.
    p.Launch(Vector3(0.0f, 1.0f, 0.0f), 12.0f, true, false);
    ASSERT_TRUE(p.mLaunchPending);
    p.mHorizontalSpeed = 2.0f;
    p.ApplyLaunch();
    EXPECT_EQ(p.GetHorizontalSpeed(), 2.0f);
    EXPECT_EQ(p.GetVerticalSpeed(), 12.0f);
    EXPECT_TRUE(p.mSpeedLock);
    p.SetVerticalSpeed(1.0f, false);
    p.SetTargetHorizontalSpeed(5.0f);
    EXPECT_EQ(p.GetVerticalSpeed(), 12.0f);
    // The target stays at the 2 the hero was moving with when launched; the 5 is refused. A
    // vertical speed gets past the lock only when its second argument is true.
    EXPECT_EQ(p.GetTargetHorizontalSpeed(), 2.0f);
    p.SetVerticalSpeed(1.0f, true);
    EXPECT_EQ(p.GetVerticalSpeed(), 1.0f);
    p.mSpeedLock = false;

    // Some states take no launch.
    for (const char* state : {"WallSlide", "Hit", "Death"}) {
        // Cleared before the call, so a flag found set afterwards can only come from this Launch.
        // The lock was released above, which leaves the state as the reason for the refusal.
        p.mLaunchPending = false;
        p.GetStateMachine().ChangeStateNow(state);
        p.Launch(Vector3(0.0f, 1.0f, 0.0f), 12.0f, false, false);
        EXPECT_FALSE(p.mLaunchPending) << state;
    }
}

TEST_F(HeroMovementTest, ADoubleJumpNeedsTheAbilityTheChanceAndAFallingOrSlowRise)
{
    struct Case {
        bool ability, available;
        float v;
        bool can;
    };
    // The limit itself is excluded: a rise of 9.84375 refuses the jump and 9.8 allows it. 9.84375
    // is exact in a float, so the row really sits on the boundary.
    const Case cases[] = {{true, true, 0.0f, true},   {false, true, 0.0f, false}, {true, false, 0.0f, false},
                          {true, true, 9.84375f, false}, {true, true, 9.8f, true}};
    for (const Case& c : cases) {
        app->GetPlayerProgress()->SetLevelDoubleJump(c.ability ? 1 : 0);
        Hero().SetDoubleJumpAvailable(c.available);
        Hero().mVerticalSpeed = c.v;
        EXPECT_EQ(Hero().CanDoubleJump(), c.can) << c.ability << c.available << c.v;
    }
}

TEST_F(HeroMovementTest, MovesAreResolvedAgainstFloorAndWall)
{
    PlayerCharacter& p = Hero();
    const float half = PlayerCharacter::kWidth * 0.5f;
    // Against the wall's face at x 18: higher than a step, so the hero stays put.
    const Vector3 byWall(18.0f - half - 0.05f, p.GetPosition().y, 0.0f);
    Vector3 to = byWall + Vector3(0.5f, 0.0f, 0.0f);
    EXPECT_FALSE(p.ResolveStepUp(byWall, to, 0.075f));
    EXPECT_EQ(to.x, byWall.x);
    // On open floor the move goes through.
    const Vector3 open(0.0f, p.GetPosition().y, 0.0f);
    to = open + Vector3(0.5f, 0.0f, 0.0f);
    EXPECT_TRUE(p.ResolveStepUp(open, to, 0.075f));
    EXPECT_NEAR(to.x, 0.5f, 1e-4f);
    EXPECT_NEAR(to.y, open.y, 0.05f);
    // A drop onto the floor stops on it.
    const Vector3 high(0.0f, 3.0f, 0.0f);
    to = Vector3(0.0f, -1.0f, 0.0f);
    // The answer is true even though the move was cut short: the wanted y of -1 comes back as the
    // centre of a hero standing on the floor.
    EXPECT_TRUE(p.ResolveSweep(high, to));
    EXPECT_NEAR(to.y, PlayerCharacter::kStandingHeight * 0.5f, 0.05f);
}

TEST_F(HeroMovementTest, AMovingBodyAboveIsPushedAsideAndAStillOneBlocks)
{
    PlayerCharacter& p = Hero();
    hxPhysics::PhysicsObject crate(new hxPhysics::BoxPrimitive(Vector3(1.0f, 1.0f, 1.0f)), 1.0f, hxPhysics::kKindDynamic,
                                   true);
    crate.AddToWorld(GetLevelServices().mpPhysicsWorld, Actor::kAxisLocks, PlayerCharacter::kGroupMovable, 0xFFFF, 0);
    Matrix44 at = Matrix44::Identity();
    at.SetTranslation(p.GetPosition() + Vector3(0.5f, 1.5f, 0.0f));
    crate.SetTransform(at);
    hxPhysics::HitResult hit;
    // The contact lies 0.8 above the centre, just over the standing half height of 0.75, and its
    // normal points down: something resting on the hero's head, a little to the right.
    hit.point = p.GetPosition() + Vector3(0.2f, 0.8f, 0.0f);
    hit.normal = Vector3(0.0f, -1.0f, 0.0f);

    EXPECT_TRUE(p.AcceptHit(hit, &crate)) << "a still crate blocks";
    crate.SetLinearVelocity(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(p.AcceptHit(hit, &crate)) << "a moving one is pushed aside";
    Vector3 v(0.0f, 0.0f, 0.0f);
    crate.GetLinearVelocity(v);
    // The push adds to the crate's own speed of 1, away from the hero on the side where the crate
    // lies.
    EXPECT_GT(v.x, 1.0f);
    // The crate is a local object and has to leave the world before its scope ends. The checks
    // above are EXPECT, which carry on after a failure, so this line is still reached.
    crate.RemoveFromWorld();
}

TEST_F(HeroMovementTest, TheLedgeTestNeedsTheStickTowardTheLedge)
{
    Hero().SetPosition(Vector3(-6.0f + PlayerCharacter::kWidth * 0.5f + 0.05f, 3.0f - 0.6f, 0.0f));
    Hero().SetFacing(-1, false, 3.0f * Character::kPi * 0.5f, Character::kPi * 0.5f);
    // The hero was placed by hand, so its probes are brought to the new position before LedgeTest
    // uses them.
    Hero().UpdateSweepProbes();
    Hero().UpdateRayProbeOrigins();
    // The hero is beside the ledge and faces it, but the stick is at rest.
    EXPECT_FALSE(Hero().LedgeTest());
}

} // namespace
} // namespace hxTest
