// The ground states' choices: walls the hero faces, skids, crouching under a ceiling, the jump buffer.
#include "HeroStatesFixture.h"

namespace hxTest {
namespace {

class GroundStatesTest : public HeroStatesTest {};

TEST_F(GroundStatesTest, PushingIntoAWallTheHeroFacesDoesNotStartAWalk)
{
    struct Case {
        float stick;
        const char* state;
    };
    // Against the wall on the right, facing it: only the stick away from it walks.
    for (const Case& c : {Case{1.0f, "Idle"}, Case{-1.0f, "Walking"}}) {
        StartOnFloor(LevelAt(17.5f, 1.0f));
        ASSERT_EQ(Hero().GetFacing(), 1);
        Play({{3, 0, c.stick}});
        EXPECT_EQ(State(), c.state) << c.stick;
    }
}

TEST_F(GroundStatesTest, OnlyAReversalAboveSkidSpeedSkids)
{
    struct Case {
        int runFrames;
        bool skids;
    };
    // From rest the speed grows by 22.5 per second: 6 frames stay below 4.6875, 30 reach the run.
    for (const Case& c : {Case{6, false}, Case{30, true}}) {
        StartOnFloor(LevelAt(-2.0f, 1.0f));
        Play({{c.runFrames, 0, 1.0f}});
        // The first frame turns the hero, the second finds it moving against its facing.
        Pad().Set(0, -1.0f);
        Frame(2);
        EXPECT_EQ(Hero().mImmediateTurn, c.skids) << c.runFrames;
        // A jump out of the skid ends it.
        Play({{1, kPadA, -1.0f}});
        EXPECT_EQ(State(), "Jumping");
        EXPECT_FALSE(Hero().mImmediateTurn) << c.runFrames;
    }
}

TEST_F(GroundStatesTest, WalkingStopsIntoIdleOnlyOnceTheHeroStandsStill)
{
    StartOnFloor(LevelAt(-2.0f, 1.0f));
    Play({{30, 0, 1.0f}});
    Pad().Set(0);
    Frame();
    // The braking runs inside the walk.
    EXPECT_EQ(State(), "Walking");
    EXPECT_GT(Hero().GetHorizontalSpeed(), 0.0f);
    ASSERT_TRUE(RunUntil("Idle", 60));
    EXPECT_FLOAT_EQ(Hero().GetHorizontalSpeed(), 0.0f);
}

TEST_F(GroundStatesTest, AJumpPressedJustBeforeLandingJumpsAgainOnLanding)
{
    struct Case {
        int framesBeforeLanding;
        const char* after;
    };
    for (const Case& c : {Case{5, "Jumping"}, Case{15, "Idle"}}) {
        StartOnFloor();
        Play({{1, kPadA}});
        // The rise and fall of a tap take about 37 frames.
        Play({{37 - c.framesBeforeLanding, 0}});
        ASSERT_EQ(State(), "Falling");
        Pad().Set(kPadA);
        for (int i = 0; i < 30 && State() == "Falling"; ++i)
            Frame();
        EXPECT_EQ(State(), c.after) << c.framesBeforeLanding;
    }
}

TEST_F(GroundStatesTest, UnderALowCeilingTheHeroStaysCrouchedAndABlastLiftsItCrouched)
{
    // A ceiling 1.2 above the floor from x -3 to 3: room to crouch, not to stand.
    std::string level = LevelAt(-5.0f, 1.0f);
    const std::string collision = "collision test_room.col\n";
    level.insert(level.find(collision) + collision.size(), "box 0 1.7 6 1\n");
    StartOnFloor(level);
    // A slide in with down let go as it ends under the ceiling: crouched.
    Play({{5, kPadDPadDown}, {1, kPadDPadDown | kPadA}, {40, 0}});
    EXPECT_EQ(State(), "Crouch");
    EXPECT_GT(X(), -3.0f);
    Play({{10, 0, 1.0f}});
    EXPECT_EQ(State(), "Crouch");

    WaitForFullGauge();
    Play({{1, kPadB}});
    EXPECT_EQ(State(), "CrouchJumping");
    EXPECT_TRUE(RunUntil("Crouch", 60));
}

} // namespace
} // namespace hxTest
