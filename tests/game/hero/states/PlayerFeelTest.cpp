// What the player feels: scripted pad input on the test level, and where the hero ends up.
#include "HeroStatesFixture.h"

#include "Characters/Player/States/DeathStates.h"
#include "Objects/Actor/Actor.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/VexaroonFlashPlayer.h"
#include "platform/uikit/fake/FakeKit.h"

#include <cmath>
#include <string>

namespace hxTest {
namespace {

// Runs the hero on a small test level with scripted pad input, then checks the state's name, the
// position and the speed after a set number of frames. LevelAt gives the level text with the
// hero's start, StartOnFloor or StartTestLevel brings it up, Pad().Set changes what is held, and
// Play and Frame let time pass. The tests that loop over cases start the level again in each pass,
// so one case leaves nothing for the next. Y() is the hero's middle, 0.75 above the feet.
constexpr float kJumpTap = 1.6f;
constexpr float kJumpFullHold = 3.6f;

class PlayerFeelTest : public HeroStatesTest {};

TEST_F(PlayerFeelTest, AJumpRisesHigherTheLongerJumpIsHeld)
{
    struct Case {
        int holdFrames;
        float height;
        float tolerance;
    };
    // A one-frame tap must rise 1.5 to 1.7 and a 30-frame hold 3.3 to 3.9. The ranges don't meet,
    // so a jump that ignores how long the button is held fails one of them.
    for (const Case& c : {Case{1, kJumpTap, 0.1f}, Case{30, kJumpFullHold, 0.3f}}) {
        StartOnFloor(LevelAt(0.0f, 1.0f));
        const float ground = Y();
        const float apex = Apex({{c.holdFrames, kPadA}}, 60);
        EXPECT_NEAR(apex - ground, c.height, c.tolerance) << c.holdFrames;
        Settle();
        EXPECT_EQ(State(), "Idle") << c.holdFrames;
        EXPECT_NEAR(Y(), ground, 0.01f) << c.holdFrames;
    }
}

TEST_F(PlayerFeelTest, ADoubleJumpFollowsOnlyAMidAirDetonationWithTheAbility)
{
    struct Case {
        bool ability;
        bool detonate;
        bool doubleJumps;
    };
    // Both the ability and the blast are needed: taking away either one must refuse the second
    // jump.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        StartOnFloor(LevelAt(0.0f, 1.0f));
        Progress().SetLevelDoubleJump(c.ability ? 1 : 0);
        // Waited for in the case without a blast too, so the cases differ in nothing but the
        // ability and the B press.
        WaitForFullGauge();
        Play({{1, kPadA}, {3, 0}});
        if (c.detonate)
            Play({{1, kPadB}});
        // Well past the top of the rise, still in the air.
        for (int i = 0; i < 120 && Hero().GetVerticalSpeed() > 1.0f; ++i)
            Frame();
        ASSERT_FALSE(Hero().IsOnGround());
        Play({{1, kPadA}});
        // The wait above ends once the rise has slowed to 1 or less, so a speed over 8 one frame
        // later can come only from a new jump.
        EXPECT_EQ(Hero().GetVerticalSpeed() > 8.0f, c.doubleJumps) << c.ability << c.detonate;
    }
}

TEST_F(PlayerFeelTest, AWallSlideIsSlowAndAWallJumpPushesAwayWithinItsGrace)
{
    struct Case {
        int releasedFrames; // -1: jump while still sliding
        bool wallJumps;
    };
    // One neutral frame is played before the released frames, so 5 means the jump comes on the 7th
    // frame after letting go and 15 means the 17th. The grace ends somewhere between them.
    for (const Case& c : {Case{-1, true}, Case{5, true}, Case{15, false}}) {
        StartOnFloor(LevelAt(16.8f, 1.0f));
        Play({{30, kPadA, 1.0f}});
        // Jump is let go while the stick still pushes right into the wall. The later press of A is
        // then a new press, and the hero keeps touching the wall.
        Pad().Set(0, 1.0f);
        ASSERT_TRUE(RunUntil("WallSlide", 120));
        for (int i = 0; i < 20 && State() == "WallSlide"; ++i) {
            Frame();
            // Downward speed is negative. Gravity adds 0.5625 a frame, so 20 frames of free fall
            // would reach 11.25 and break the 7.5 limit.
            EXPECT_GE(Hero().GetVerticalSpeed(), -7.5f - 1e-3f);
        }
        ASSERT_EQ(State(), "WallSlide");
        if (c.releasedFrames >= 0) {
            Play({{1, 0}});
            EXPECT_EQ(State(), "Falling");
            Play({{c.releasedFrames, 0}});
        }
        Play({{1, kPadA}});
        if (c.wallJumps) {
            EXPECT_EQ(State(), "Jumping") << c.releasedFrames;
        }
        // The wall is on the right, so a wall jump leaves at -7.5, to the left. The refused case
        // must not have that speed, though its state is left unchecked.
        EXPECT_EQ(std::fabs(Hero().GetHorizontalSpeed() + 7.5f) < 1e-3f, c.wallJumps) << c.releasedFrames;
    }
}

TEST_F(PlayerFeelTest, AHitDuringAWallSlideDropsTheHeroOffTheWall)
{
    StartOnFloor(LevelAt(16.8f, 1.0f));
    Play({{30, kPadA, 1.0f}});
    Pad().Set(0, 1.0f);
    ASSERT_TRUE(RunUntil("WallSlide", 120));
    // The stick stays pushed into the wall, so the fall that follows is due to the hit and not to
    // letting go.
    Hero().TakeHit(Hero().GetPosition() + Vector3(1.0f, 0.0f, 0.0f), 5.0f, false, 0.0f, 2);
    Frame();
    EXPECT_EQ(State(), "Falling");
}

TEST_F(PlayerFeelTest, ALedgeHoldsTheHeroUntilItHoistsOrLetsGo)
{
    struct Case {
        std::uint16_t buttons;
        const char* next;
    };
    for (const Case& c : {Case{kPadA, "Jumping"}, Case{kPadDPadDown, "Falling"}}) {
        // Falling beside the ledge block's edge, pushing into it.
        TearDown();
        StartTestLevel(LevelAt(-5.5f, 3.2f));
        Pad().Set(0, -1.0f);
        ASSERT_TRUE(RunUntil("LedgeGrab", 120));
        // Snapped to the ledge: half the width out from its edge, the head just below its top.
        EXPECT_NEAR(X(), -6.0f + 0.425f, 0.02f);
        EXPECT_NEAR(Y(), 3.0f - 0.65f, 0.02f);
        // Ten more frames of pushing toward the block must neither hoist the hero nor let it sink.
        Play({{10, 0, -1.0f}});
        EXPECT_EQ(State(), "LedgeGrab");
        EXPECT_NEAR(Y(), 3.0f - 0.65f, 0.02f);

        // A button counts as held from its second frame.
        Play({{2, c.buttons}});
        EXPECT_EQ(State(), c.next);
    }
}

TEST_F(PlayerFeelTest, AOneWayPlatformIsPassedRisingAndLandedFalling)
{
    StartOnFloor(LevelAt(4.0f, 1.0f));
    // The platform's top at 3.25 plus the 0.75 from the hero's feet to its middle gives a standing
    // height of 4.0.
    const float platformStand = 3.25f + 0.75f;
    const float apex = Apex({{30, kPadA}}, 0);
    // The rise must take the hero above its standing height. Without this check, ending on the
    // platform would not show that it was passed from below.
    EXPECT_GT(apex, platformStand);
    Settle();
    EXPECT_EQ(State(), "Idle");
    EXPECT_NEAR(Y(), platformStand, 0.01f);
    EXPECT_TRUE(Hero().IsOnGround());
}

TEST_F(PlayerFeelTest, ARestingBodyInTheWayBlocksTheWalk)
{
    std::string level = LevelAt(0.0f, 1.0f);
    const std::string collision = "collision test_room.col";
    // The crate goes in ahead of the collision line. If that text were not found, insert would
    // throw std::out_of_range at npos.
    level.insert(level.find(collision), "object Actor test_crate Position=3,0.5,0 PhysicsMode=1\n");
    StartOnFloor(level);
    Play({{90, 0, 1.0f}});
    // The crate's near side is at 2.5 and the hero's half width is 0.425, so it stops at about
    // 2.075. The lower bound of 1.0 shows that it did walk.
    EXPECT_LT(X(), 3.0f - 0.5f - 0.425f + 0.05f);
    EXPECT_GT(X(), 1.0f);
    const Actor* crate = Find<Actor>("test_crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->GetPosition().x, 3.0f, 0.05f);
}

TEST_F(PlayerFeelTest, ASlideLastsAThirdOfASecondUnlessJumpIsHeld)
{
    struct Case {
        int jumpFrames;
        int minFrames;
        int maxFrames;
    };
    // With a tap the slide lasts about 20 frames, a third of a second. Holding jump stretches it
    // to about 80, where it ends by itself, as the button would not be released until frame 100.
    for (const Case& c : {Case{1, 20, 22}, Case{100, 80, 82}}) {
        StartOnFloor(LevelAt(-4.0f, 1.0f));
        Play({{5, kPadDPadDown}});
        ASSERT_EQ(State(), "Crouch");
        Pad().Set(kPadDPadDown | kPadA);
        int frames = 0;
        for (; frames < 200; ++frames) {
            if (frames == c.jumpFrames)
                Pad().Set(kPadDPadDown);
            // The loop breaks before the count goes up, so frames is the number of frames that
            // ended in the slide.
            Frame();
            if (State() != "Slide")
                break;
        }
        EXPECT_GE(frames, c.minFrames) << c.jumpFrames;
        EXPECT_LE(frames, c.maxFrames) << c.jumpFrames;
        // Down is still held when the slide ends, so the hero stays crouched and does not stand
        // up.
        EXPECT_EQ(State(), "Crouch") << c.jumpFrames;
    }
}

TEST_F(PlayerFeelTest, ADashLastsNineteenFramesFlatAndEndsAtRunSpeed)
{
    // With the shockwave props' types, as the game's object types give them.
    std::string level = LevelAt(-4.0f, 1.0f);
    const std::string room = "room ";
    level.insert(level.find(room), "type evasive_dash_shockwave_left Actor CanBeDestroyed=0\n"
                                   "type evasive_dash_shockwave_right Actor CanBeDestroyed=0\n");
    StartOnFloor(level);
    Progress().SetLevelEvasiveDash(1);
    Actor* shockwave = Find<Actor>("Evasive_Prop_R");
    ASSERT_NE(shockwave, nullptr);
    // The prop exists from the start of the level and is switched on for the dash, then off again.
    EXPECT_FALSE(shockwave->IsActive());
    const float ground = Y();
    Play({{1, kPadY}});
    ASSERT_EQ(State(), "EvasiveDash");
    EXPECT_TRUE(shockwave->IsActive());
    EXPECT_NEAR(shockwave->GetPosition().y, ground - 0.75f, 0.05f);
    // Starts at 1 for the frame that began the dash. The frame that leaves the dash is counted as
    // well.
    int frames = 1;
    while (State() == "EvasiveDash" && frames < 60) {
        EXPECT_FLOAT_EQ(Hero().GetHorizontalSpeed(), 16.875f);
        // No gravity: the step-up's skin may lift it a little, nothing pulls it down.
        EXPECT_NEAR(Y(), ground, 0.05f);
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 20);
    EXPECT_EQ(State(), "Walking");
    EXPECT_FALSE(shockwave->IsActive());
    // The dash's 16.875 must not carry over: the hero comes out a little above the 7.5 run speed.
    EXPECT_GT(Hero().GetHorizontalSpeed(), 7.5f);
    EXPECT_LE(Hero().GetHorizontalSpeed(), 8.49375f);
}

TEST_F(PlayerFeelTest, FrameTimesOutsideTheGameRangeSkipTheUpdate)
{
    struct Case {
        float dt;
        bool updates;
    };
    // A second is too long a frame and 1/241 s too short. The held jump is the probe: the hero
    // leaves Idle only if the update ran.
    for (const Case& c : {Case{1.0f, false}, Case{1.0f / 241.0f, false}, Case{1.0f / 60.0f, true}}) {
        StartOnFloor(LevelAt(0.0f, 1.0f));
        Pad().Set(kPadA);
        app->Update(c.dt);
        EXPECT_EQ(State() == "Jumping", c.updates) << c.dt;
    }
}

TEST_F(PlayerFeelTest, ATimedDeathRespawnsAtTheSpawnPointFacingRight)
{
    // The game-over movie ends the death when it ends; with no movie the hero restarts at once.
    for (bool movie : {true, false}) {
        StartOnFloor(LevelAt(0.0f, 1.0f));
        auto& kit = static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit());
        if (!movie)
            kit.SetMissing(CCDeathBase::kGameOverMovie);
        // Walking left first makes both the position and the facing differ from the spawn point's,
        // so the checks after the respawn mean something.
        Play({{40, 0, -1.0f}});
        ASSERT_EQ(Hero().GetFacing(), -1);
        // The charge comes back as the level's start left it, not as the death found it.
        Hero().GetExplosionMeter()->SetCharge(25.0f);
        Hero().TakeDamage(1.0f, PlayerCharacter::kDamageTimed, Hero().GetPosition());
        Frame();
        EXPECT_EQ(State(), "DeathTimed");
        Frame(46);
        if (movie) {
            EXPECT_TRUE(app->IsGamePaused());
            EXPECT_EQ(State(), "DeathTimed");
            // Plays the part of the movie reaching its end. Until this call the game stays paused
            // and the hero stays in its death state.
            ASSERT_TRUE(kit.CallOut(CCDeathBase::kGameOverMovie, "End_Movie"));
        }
        ASSERT_TRUE(RunUntil("Idle", 5)) << movie;
        EXPECT_FALSE(app->IsGamePaused());
        EXPECT_NEAR(X(), 0.0f, 0.05f);
        EXPECT_EQ(Hero().GetFacing(), 1);
        EXPECT_FALSE(Hero().IsDead());
        EXPECT_FLOAT_EQ(Hero().GetExplosionMeter()->GetChargeValue(), 0.0f);
    }
}

} // namespace
} // namespace hxTest
