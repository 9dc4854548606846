// The end-of-level goal: its breathing ring, the blast that ends the level, its sounds, and balls
// whose model or animation is missing.
#include "TriggerFixture.h"

#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "Objects/MapObjects/EndOfLevelGoal.h"
#include "hxaudio/AudioManager.h"
#include "hxrender/Model/Model.h"

namespace hxTest {
namespace {

// Drives an end-of-level goal through restarts, hand-fed ring time and blasts, then checks what
// the next frame makes of them. StartGoal builds the level, RingAt sets how far the ring has
// opened, and SmallBlastAtGoal sets off a blast at the centre ball. The blast records the balls
// hit at once, but the goal keeps waiting until the following Frame, which ends the level, stores
// the count in the level progress and gives up the hum channel. So the ring time must be set
// before the blast.
constexpr std::uint32_t kExplosionSound = 40;
constexpr std::uint32_t kAllBallsSound = 41;
constexpr std::uint32_t kHumSound = 42;

class EndOfLevelGoalTest : public TriggerFixture {
protected:
    // The goal at (0, 5) and a blaster of radius 1; the goal's sounds hold tones.
    void StartGoal()
    {
        // The list of heard messages is static, so it outlives a level and has to be emptied
        // before the next one starts.
        TriggerProbe::sHeard.clear();
        StartTestLevel(Level("object EndOfLevelGoal goal Position=0,5,0 SRank_Enemies=10 SRank_Credits=20\n"
                             "object Actor small_blaster Position=-15,12,0 PhysicsMode=0 CanBeDestroyed=0 "
                             "ExplosionsCauseDamage=1 ExplosionScale=0.5"),
                       {kExplosionSound, kAllBallsSound, kHumSound});
    }
    EndOfLevelGoal& Goal() { return Get<EndOfLevelGoal>("goal"); }
    // Restarts the goal and runs its ring for the given time.
    void RingAt(float seconds)
    {
        // Switching the goal off and on puts the ring back at its smallest, whatever time the
        // level has already run.
        Goal().SetActive(0);
        Goal().SetActive(1);
        if (seconds > 0.0f)
            Goal().Update(seconds);
    }
    void SmallBlastAtGoal()
    {
        Actor& blaster = Get<Actor>("small_blaster");
        const Vector3 centre = Goal().GetPosition();
        // The blaster is moved onto the goal for the blast and is fetched again for a second one,
        // so it has to outlive its own explosion.
        blaster.SetPosition(centre);
        blaster.Explode(centre);
    }
    bool Playing(std::uint32_t sound) const { return PositionalSoundChannel(sound).first >= 0; }
};

TEST_F(EndOfLevelGoalTest, TheRingBreathesBetweenHalfAUnitAndTwoAndThreeQuarters)
{
    StartGoal();
    RingAt(0.0f);
    struct Case {
        float step;
        float radius;
    };
    // Ball 1 sits straight above the centre ball.
    for (const Case& c : {Case{0.0f, 0.5f}, Case{0.5f, 1.625f}, Case{0.5f, 2.75f}, Case{1.0f, 0.5f}}) {
        // Steps add up on the same goal: after 0, 0.5, 1 and 2 seconds in all, the radius is 0.5,
        // 1.625, 2.75 and 0.5 again, a full breath in two seconds.
        Goal().Update(c.step);
        EXPECT_NEAR(Goal().GetBallPosition(1).y - Goal().GetBallPosition(0).y, c.radius, 1e-5f) << c.step;
        EXPECT_NEAR(Goal().GetBallPosition(1).x, Goal().GetBallPosition(0).x, 1e-5f);
    }
}

TEST_F(EndOfLevelGoalTest, ASmallBlastTakesTheCentreBallUnlessTheRingIsAtItsSmallest)
{
    struct Case {
        float ringTime;
        std::int32_t balls;
    };
    // Half a second in, the ring stands 1.625 out, beyond the blast radius of 1, so the centre
    // ball alone is hit. With no time run it stands at 0.5 and all nine are within reach.
    for (const Case& c : {Case{0.5f, 1}, Case{0.0f, 9}}) {
        StartGoal();
        RingAt(c.ringTime);
        const int hum = Goal().GetHumChannel();
        ASSERT_GE(hum, 0);
        ASSERT_TRUE(Playing(kHumSound));
        SmallBlastAtGoal();
        EXPECT_EQ(Goal().GetBallsHit(), c.balls);
        EXPECT_TRUE(Goal().IsWaiting()) << "the level ends in the next update";
        Frame();
        EXPECT_FALSE(Goal().IsWaiting());
        EXPECT_EQ(app->GetLevelProgress()->GetGoalsHit(), c.balls);
        EXPECT_STREQ(Hero().GetStateName(), "EndLevel");
        EXPECT_TRUE(Playing(kExplosionSound));
        EXPECT_EQ(Playing(kAllBallsSound), c.balls == 9) << c.ringTime;
        EXPECT_FALSE(Playing(kHumSound));
        EXPECT_EQ(Goal().GetHumChannel(), -1);
        // Called by hand so that the next case gets a level of its own. The test framework calls
        // it again after the last case, so it must bear a second call.
        TearDown();
    }
}

TEST_F(EndOfLevelGoalTest, AfterTheLevelEndTheGoalIgnoresBlastsAndLeavesItsOldChannelAlone)
{
    StartGoal();
    const int hum = Goal().GetHumChannel();
    // Opens the ring beyond the blast's reach, which makes the expected count 1 and not 9.
    Goal().Update(0.5f);
    SmallBlastAtGoal();
    Frame();
    ASSERT_FALSE(Goal().IsWaiting());
    SmallBlastAtGoal();
    EXPECT_EQ(Goal().GetBallsHit(), 1);
    EXPECT_EQ(app->GetLevelProgress()->GetGoalsHit(), 1);

    // Another sound takes the hum's old channel; the goal neither moves nor stops it.
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    // The sound must land on exactly the hum's old channel number. On another channel the check
    // below would pass even if the goal still stopped the old one.
    ASSERT_EQ(
        audio.PlaySoundEffect(GetLevelServices().mpLevelSounds->GetSound3D(kExplosionSound), hum, true, 1.0f, 0.5f),
        hum);
    Frame();
    Goal().SetActive(0);
    EXPECT_TRUE(audio.IsSoundEffectPlaying(hum));
}

TEST_F(EndOfLevelGoalTest, WithoutAHeroTheGoalStillFinishes)
{
    StartGoal();
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Frame();
    Goal().Update(0.5f);
    SmallBlastAtGoal();
    Frame();
    EXPECT_FALSE(Goal().IsWaiting());
    EXPECT_EQ(app->GetLevelProgress()->GetGoalsHit(), 1);
    EXPECT_EQ(Goal().GetHumChannel(), -1);
}

TEST_F(EndOfLevelGoalTest, BallsWithoutAModelAreNeverDrawnAndTheGoalStillEndsTheLevel)
{
    StartGoal();
    for (std::int32_t ball = 0; ball < EndOfLevelGoal::kBallCount; ++ball) {
        EXPECT_EQ(Goal().GetBallModel(ball), nullptr);
        EXPECT_FALSE(Goal().IsBallVisible(ball));
    }
    Frame(); // drawn with nothing to draw
    Goal().Update(0.5f);
    SmallBlastAtGoal();
    Frame();
    EXPECT_EQ(app->GetLevelProgress()->GetGoalsHit(), 1);
}

TEST_F(EndOfLevelGoalTest, BallsMoveOnlyWithTheirAnimation)
{
    StartGoal();
    // The goal already in the level started without this file, so the test creates new goals to
    // pick it up.
    mTestLevelDir->Write("model/ranking_ball.mdl", TwoJointModel());
    struct Case {
        const char* name;
        bool animated;
    };
    // The order matters: the animation file stays in the level directory once written, so the goal
    // without animation has to be made first.
    for (const Case& c : {Case{"still", false}, Case{"moving", true}}) {
        if (c.animated)
            mTestLevelDir->Write("anim/ranking_ball_anim.ani", StillAnimation());
        hxGame::ObjectRef<hxGame::Object> made = Objects().CreateObjectByName("EndOfLevelGoal", c.name, 0);
        auto* goal = static_cast<EndOfLevelGoal*>(made.Get());
        ASSERT_NE(goal, nullptr);
        goal->SetActive(1);
        goal->Update(kFrameTime);
        for (std::int32_t ball = 0; ball < EndOfLevelGoal::kBallCount; ++ball) {
            ASSERT_NE(goal->GetBallModel(ball), nullptr) << c.name;
            EXPECT_TRUE(goal->IsBallVisible(ball));
            EXPECT_EQ(goal->GetBallModel(ball)->GetBonePalette() != nullptr, c.animated) << c.name;
        }
        Frame();
        Objects().DestroyObject(made);
    }
}

} // namespace
} // namespace hxTest
