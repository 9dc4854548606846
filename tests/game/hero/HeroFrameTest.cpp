// The hero's frame on the test level: what runs, in which order and when it is skipped.
#include "HeroFixture.h"

namespace hxTest {
namespace {

// Puts the hero on the test level and drives it either by calling Update directly or through the
// fixture's whole frames. What a frame did is read from the hero's level clock, speeds, position,
// body and facing, and from the application's input focus. The cases of a loop share one hero, so
// what one row leaves behind, such as a facing, is where the next one starts.
class HeroFrameTest : public HeroFixture {};

TEST_F(HeroFrameTest, TheHeroLandsOnTheFloorAndWalks)
{
    EXPECT_TRUE(Hero().IsOnGround());
    EXPECT_STREQ(Hero().GetStateName(), "Idle");
    // A position is the centre of the body, hence half the height. Landing may stop a skin's width
    // short of the floor, which sets the tolerance.
    EXPECT_NEAR(Hero().GetPosition().y, PlayerCharacter::kStandingHeight * 0.5f, PlayerCharacter::kSkin);
    const float x = Hero().GetPosition().x;
    Play({{30, 0, 1.0f}});
    EXPECT_GT(Hero().GetPosition().x, x + 1.0f);
    EXPECT_EQ(Hero().GetFacing(), 1);
}

TEST_F(HeroFrameTest, FramesTooSlowOrTooFastAreSkippedUnlessPaused)
{
    struct Case {
        float dt;
        bool runs;
    };
    // Both limits are inclusive: 0.5 s and 1/240 s still run, 0.6 s and 1/241 s do not.
    const Case cases[] = {{1.0f, false}, {0.6f, false}, {1.0f / 241.0f, false}, {0.0f, false},
                          {0.5f, true},  {1.0f / 240.0f, true}, {1.0f / 60.0f, true}};
    for (const Case& c : cases) {
        const float before = Hero().GetLevelTime();
        Hero().Update(c.dt);
        EXPECT_EQ(Hero().GetLevelTime() > before, c.runs) << c.dt;
    }
    // While paused every frame runs, with game time 0.
    app->SetPaused(1);
    const float before = Hero().GetLevelTime();
    Hero().Update(0.0f);
    EXPECT_EQ(Hero().GetLevelTime(), before);
    app->SetPaused(0);
}

TEST_F(HeroFrameTest, AFrameRunsTwoPhysicsStepsAndAHitStopNone)
{
    // High in the air, gravity takes 33.75 / 120 off the vertical speed in each physics step.
    Hero().SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    Frame();
    const float before = Hero().GetVerticalSpeed();
    Frame();
    // Two steps make 2 * 33.75 / 120 = 0.5625 less vertical speed per frame.
    EXPECT_NEAR(Hero().GetVerticalSpeed() - before, 2.0f * PlayerCharacter::kGravity / 120.0f, 1e-4f);
    app->SetFreezeTime(0.5f);
    const float frozen = Hero().GetVerticalSpeed();
    const Vector3 at = Hero().GetPosition();
    Frame();
    EXPECT_EQ(Hero().GetVerticalSpeed(), frozen);
    EXPECT_EQ(Hero().GetPosition().y, at.y);
}

TEST_F(HeroFrameTest, CrouchingAndStandingMoveTheHeroAndSwapItsBodies)
{
    const float y = Hero().GetPosition().y;
    hxPhysics::IPhysicsObject* standing = Hero().GetPhysicsObject();
    Hero().SetBodyPose(PlayerCharacter::kPoseCrouched);
    EXPECT_NEAR(Hero().GetPosition().y, y - 0.315f, 1e-5f);
    EXPECT_NE(Hero().GetPhysicsObject(), standing);
    EXPECT_EQ(Hero().GetCollisionSpheres().size(), 2u);
    Hero().SetBodyPose(PlayerCharacter::kPoseCrouched);
    EXPECT_NEAR(Hero().GetPosition().y, y - 0.315f, 1e-5f) << "the same pose again changes nothing";
    Hero().SetBodyPose(PlayerCharacter::kPoseStanding);
    // Crouching takes 0.315 off and standing up adds 0.335, so the hero ends 0.02 above where it
    // began.
    EXPECT_NEAR(Hero().GetPosition().y, y + 0.02f, 1e-5f);
    EXPECT_EQ(Hero().GetPhysicsObject(), standing);
    EXPECT_EQ(Hero().GetCollisionSpheres().size(), 3u);
}

TEST_F(HeroFrameTest, OnlyATargetSpeedBeyondAQuarterTurnsTheHero)
{
    struct Case {
        float target;
        bool crouched;
        int facing;
    };
    // The order matters. The hero starts facing right and only the third row turns it; the last
    // then asks for exactly 0.25 to the right, which is not enough to turn it back.
    const Case cases[] = {{-0.25f, false, 1}, {-0.3f, true, 1}, {-0.3f, false, -1}, {0.25f, false, -1}};
    for (const Case& c : cases) {
        Hero().mCrouched = c.crouched;
        Hero().mImmediateTurn = true;
        Hero().mTargetHorizontalSpeed = c.target;
        Hero().Update(kFrameTime);
        EXPECT_EQ(Hero().GetTargetFacing(), c.facing) << c.target << " " << c.crouched;
    }
    Hero().mImmediateTurn = false;
    Hero().mCrouched = false;
}

TEST_F(HeroFrameTest, SuspendedControlGivesBackTheFocusItTook)
{
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
    };
    for (const Case& c : {Case{1, 1}, Case{8, 1}, Case{4, 4}}) {
        app->SetInputFocus(c.before);
        Hero().SuspendControl(0.5f);
        Hero().SuspendControl(0.5f); // already suspended: the first focus is kept
        EXPECT_EQ(app->GetInputFocus(), 5u);
        EXPECT_FALSE(Hero().GetCamera()->IsEnabled());
        // 40 frames are about 0.67 s, longer than the 0.5 s suspension. Focus 1 and 4 come back as
        // they were, while 8 comes back as 1.
        Frame(40);
        EXPECT_EQ(app->GetInputFocus(), c.after) << c.before;
        EXPECT_TRUE(Hero().GetCamera()->IsEnabled());
    }
}

} // namespace
} // namespace hxTest
