// The sticky enemy on the test level: it hops onto the hero and drains its gauge, rides along as the
// hero turns and crouches, lets go and sticks again in its own time, keeps off a dashing or boosting
// hero, is blown off by a blast and goes quiet and lets go when its room goes.
#include "GameFixture.h"
#include "TestEnemy.h"

#include "Characters/AI/AICharacterSticky.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Managers/LevelManagers.h"
#include "UI/Hud/ExplosionGauge.h"
#include "hxcore/input/InputSources.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hxTest {
namespace {

constexpr float kDrainRate = 30.0f;

class AICharacterStickyTest : public GameFixture {
protected:
    // The test level with the hero at the spawn point and stickies of the type "sticky_test", which
    // sees the hero from 8, pursues it from 4 and survives any blast.
    void StartWith(const std::string& properties, const std::string& objects)
    {
        const std::string type = "type sticky_test AICharacterSticky PhysicsMode=1 Health=1000 MaxExplosionDamage=1 "
                                 "VisionRange=8 CloseRange=4 StickyDrainRate=30 " +
                                 properties + "\n";
        std::vector<std::uint32_t> sounds;
        for (std::uint32_t index = AICharacterSticky::kSoundAttachedLoop; index <= AICharacterSticky::kSoundCloseIn;
             ++index)
            sounds.push_back(index);
        StartTestLevel(std::string(kTestLevel) + TestEnemy::Types(TestEnemy::kLife) + type + objects, sounds);
        ASSERT_NE(GetPlayerCharacter(), nullptr);
    }

    PlayerCharacter& Hero() { return *GetPlayerCharacter(); }

    AICharacterSticky& Sticky(const char* name = "sticky")
    {
        AICharacterSticky* sticky = Find<AICharacterSticky>(name);
        EXPECT_NE(sticky, nullptr) << name;
        if (sticky == nullptr)
            throw std::runtime_error(name);
        return *sticky;
    }

    // Frames until the sticky is in the state, at most limit; the frames it took, or -1.
    int RunUntil(AICharacterSticky& sticky, const char* state, int limit)
    {
        for (int frame = 0; frame < limit; ++frame) {
            if (sticky.IsInState(state))
                return frame;
            Frame();
        }
        return sticky.IsInState(state) ? limit : -1;
    }

    bool Plays(std::uint32_t sound) const { return PositionalSoundChannel(sound).first >= 0; }

    bool AnySoundPlays() const
    {
        for (std::uint32_t index = AICharacterSticky::kSoundAttachedLoop; index <= AICharacterSticky::kSoundCloseIn;
             ++index)
            if (Plays(index))
                return true;
        return false;
    }

    // Where the sticky rides on the hero, from the hero's feet.
    Vector3 Offset(const AICharacterSticky& sticky) { return sticky.GetPosition() - Hero().GetFootPosition(); }
};

TEST_F(AICharacterStickyTest, ASeenHeroIsPursuedStuckToAndItsGaugeDrainedAtTheStickysRate)
{
    StartWith("", "object sticky_test sticky Position=6,0.3,0\n");
    AICharacterSticky& sticky = Sticky();
    EXPECT_GE(RunUntil(sticky, "InRange", 5), 0) << "the hero is in sight at once";
    ASSERT_GE(RunUntil(sticky, "InPursuit", 300), 0);
    EXPECT_LT(sticky.GetPosition().x, 4.0f) << "rolled up close";
    EXPECT_GE(RunUntil(sticky, "Attached", 300), 0);
    ASSERT_TRUE(sticky.IsInState("Attached")) << "freshly placed, it sticks at once";
    EXPECT_FLOAT_EQ(Hero().GetGaugeDrainRate(), kDrainRate);
    EXPECT_TRUE(Plays(AICharacterSticky::kSoundAttachedLoop));

    const float fill = Hero().GetGaugeFill();
    Frame(30);
    EXPECT_NEAR(fill - Hero().GetGaugeFill(), kDrainRate * 0.5f / 100.0f, 0.01f) << "half a second's drain";
}

TEST_F(AICharacterStickyTest, ARiderMirrorsAsTheHeroTurnsAndHalvesItsHeightAsTheHeroCrouches)
{
    StartWith("AttachPeriod=100", "object sticky_test sticky Position=2,0.3,0\n");
    AICharacterSticky& sticky = Sticky();
    ASSERT_GE(RunUntil(sticky, "Attached", 300), 0);
    ASSERT_EQ(Hero().GetFacing(), 1);
    const Vector3 stuck = Offset(sticky);
    ASSERT_GT(stuck.x, 0.05f) << "it came from the right";
    ASSERT_GT(stuck.y, 0.1f);

    Play({{12, 0, -1.0f}, {30, 0}});
    ASSERT_EQ(Hero().GetFacing(), -1);
    EXPECT_NEAR(Offset(sticky).x, -stuck.x, 0.02f);
    EXPECT_NEAR(Offset(sticky).y, stuck.y, 0.02f);

    Play({{30, kPadDPadDown}});
    ASSERT_TRUE(Hero().mCrouched);
    EXPECT_NEAR(Offset(sticky).x, -stuck.x, 0.02f);
    EXPECT_NEAR(Offset(sticky).y, stuck.y * 0.5f, 0.02f);

    Play({{30, 0}});
    ASSERT_FALSE(Hero().mCrouched);
    EXPECT_NEAR(Offset(sticky).y, stuck.y, 0.02f) << "back up with the hero";
    EXPECT_TRUE(sticky.IsInState("Attached"));
}

TEST_F(AICharacterStickyTest, ItLetsGoAfterTheAttachPeriodAndSticksAgainOnlyAfterTheReattachPeriod)
{
    StartWith("AttachPeriod=1 ReattachPeriod=2", "object sticky_test sticky Position=2,0.3,0\n");
    AICharacterSticky& sticky = Sticky();
    ASSERT_GE(RunUntil(sticky, "Attached", 300), 0);
    const int attached = RunUntil(sticky, "InPursuit", 300);
    EXPECT_GE(attached, 60);
    EXPECT_LE(attached, 62);
    EXPECT_FLOAT_EQ(Hero().GetGaugeDrainRate(), 0.0f) << "its drain went with it";
    EXPECT_FALSE(Plays(AICharacterSticky::kSoundAttachedLoop));

    const int apart = RunUntil(sticky, "Attached", 600);
    EXPECT_GE(apart, 120) << "not before 2 s";
    EXPECT_LE(apart, 180) << "it stays on the hero meanwhile";
}

TEST_F(AICharacterStickyTest, ADashingOrBoostingHeroIsNotStuckTo)
{
    StartWith("", "object sticky_test sticky Position=2,0.3,0\n");
    AICharacterSticky& sticky = Sticky();
    ASSERT_GE(RunUntil(sticky, "InPursuit", 300), 0);
    struct Case {
        const char* hero;
        bool dashing;
        bool boosting;
        bool sticks;
    };
    // One update of the sticky's inside the hero's box, the hero as the case has it.
    for (const Case& c : {Case{"dashing", true, false, false}, Case{"boosting", false, true, false},
                          Case{"neither", false, false, true}}) {
        Hero().SetDashing(c.dashing);
        if (c.boosting)
            Hero().SetBoosting(true);
        sticky.SetPosition(Hero().GetPosition());
        sticky.PushTransformToBody();
        sticky.Update(kFrameTime);
        EXPECT_EQ(sticky.IsInState("Attached"), c.sticks) << c.hero;
        Hero().SetBoosting(false);
    }
}

TEST_F(AICharacterStickyTest, ABlastKnocksARiderOffAndItComesToRestOnTheFloor)
{
    StartWith("AttachPeriod=100", "object sticky_test sticky Position=2,0.3,0\n");
    AICharacterSticky& sticky = Sticky();
    ASSERT_GE(RunUntil(sticky, "Attached", 300), 0);
    Play({{1, kPadB}});
    ASSERT_GE(RunUntil(sticky, "HitWithExplosion", 30), 0);
    EXPECT_FLOAT_EQ(Hero().GetGaugeDrainRate(), 0.0f);
    EXPECT_TRUE(Plays(AICharacterSticky::kSoundBlownOff));
    EXPECT_FALSE(Plays(AICharacterSticky::kSoundAttachedLoop));

    // Past the hit-stop of the close blast, it flies off and lands.
    ASSERT_GE(RunUntil(sticky, "Idle", 300), 0);
    EXPECT_GT(std::abs(sticky.GetPosition().x - Hero().GetPosition().x), 1.0f) << "thrown clear";
    EXPECT_NEAR(sticky.GetPosition().y, 0.25f, 0.05f) << "on the floor it meets again";
}

TEST_F(AICharacterStickyTest, LeavingTheRoomLetsGoOfTheHeroAndSilencesIt)
{
    StartWith("", "object sticky_test rider Position=6,0.3,0\n"
                  "object sticky_test chaser Position=-3.5,0.3,0\n");
    AICharacterSticky& rider = Sticky("rider");
    AICharacterSticky& chaser = Sticky("chaser");
    // The chaser pursues at once; the rider rolls up from further away.
    ASSERT_GE(RunUntil(chaser, "InPursuit", 10), 0);
    ASSERT_FALSE(rider.IsInState("InPursuit"));
    ASSERT_TRUE(Plays(AICharacterSticky::kSoundPursuitLoop));
    chaser.SetActive(0);
    EXPECT_FALSE(Plays(AICharacterSticky::kSoundPursuitLoop));

    ASSERT_GE(RunUntil(rider, "Attached", 600), 0);
    ASSERT_FLOAT_EQ(Hero().GetGaugeDrainRate(), kDrainRate);
    rider.SetActive(0);
    EXPECT_FLOAT_EQ(Hero().GetGaugeDrainRate(), 0.0f);
    EXPECT_FALSE(Plays(AICharacterSticky::kSoundAttachedLoop));
    // Nothing new starts: the attach sound of a moment ago ends, and that is all.
    Frame(30);
    EXPECT_FALSE(AnySoundPlays());
    EXPECT_FLOAT_EQ(Hero().GetGaugeDrainRate(), 0.0f);

    // Back in the room it starts again from "Idle".
    rider.SetActive(1);
    Frame();
    EXPECT_TRUE(rider.IsInState("Idle"));
}

TEST_F(AICharacterStickyTest, WithoutAHeroARiderGoesIdleAndSeesNothing)
{
    StartWith("", "object sticky_test sticky Position=2,0.3,0\n");
    AICharacterSticky& sticky = Sticky();
    ASSERT_GE(RunUntil(sticky, "Attached", 300), 0);
    LevelManagers::DestroyPlayer();
    Objects().PurgeDeadObjects();
    ASSERT_EQ(GetPlayerCharacter(), nullptr);
    Frame();
    EXPECT_TRUE(sticky.IsInState("Idle"));
    EXPECT_FALSE(Plays(AICharacterSticky::kSoundAttachedLoop));
    Frame(60);
    EXPECT_TRUE(sticky.IsInState("Idle"));
}

} // namespace
} // namespace hxTest
