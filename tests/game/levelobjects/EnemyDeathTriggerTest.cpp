// The enemy-death trigger: which objects count as enemies in its box, the depth it reaches, its
// clearing once the last enemy is gone, and its arming.
#include "../enemies/TestEnemy.h"
#include "ActorMoves.h"
#include "TriggerFixture.h"

#include "Objects/Triggers/EnemyDeathTrigger.h"
#include "Objects/Triggers/Switch.h"

namespace hxTest {
namespace {

using Lines = std::vector<std::string>;

// Places enemies and other objects in and around a trigger's box and checks its state and the
// messages a probe hears from it. StartWith puts the enemy types ahead of the level's objects, so
// that test_enemy can be used in them. GetState answers from where the objects stand at the call,
// while GetStoredState and the probe's On and Off follow the update, so tests of those run a Frame
// first.
class EnemyDeathTriggerTest : public TriggerFixture {
protected:
    void StartWith(const std::string& objects) { StartLevel(TestEnemy::Types(TestEnemy::kLife) + objects); }
};

TEST_F(EnemyDeathTriggerTest, EnemiesCountThroughTheWholeDepthWithinTheBoxAndCratesNever)
{
    StartWith(R"(object EnemyDeathTrigger zone Position=10,2,0 BoundsWDH=4,4,2
object test_enemy enemy Position=-16,0.5,0
object EnemyGenerator generator Position=-12,8,0 MaxEnemySpawn=0
object Crate crate Position=-18,0.5,0)");
    // The box spans x 8 to 12 and y 0 to 4 with its edges included, so (12, 4) counts while x 12.1
    // and y -0.1 do not. The recorded depth of 2 is no limit: z -500 still counts and 501 does
    // not.
    const auto& zone = Get<EnemyDeathTrigger>("zone");
    EXPECT_TRUE(zone.IsArmed()) << "nothing arms it: armed at creation";
    struct Case {
        const char* object;
        Vector3 at;
        std::int32_t state;
    };
    const Case cases[] = {
        {"enemy", Vector3(10.0f, 2.0f, 499.0f), BaseTrigger::kActivated},
        {"enemy", Vector3(10.0f, 2.0f, -500.0f), BaseTrigger::kActivated},
        {"enemy", Vector3(12.0f, 4.0f, 0.0f), BaseTrigger::kActivated},
        {"enemy", Vector3(10.0f, 2.0f, 501.0f), BaseTrigger::kDeactivated},
        {"enemy", Vector3(12.1f, 2.0f, 0.0f), BaseTrigger::kDeactivated},
        {"enemy", Vector3(10.0f, -0.1f, 0.0f), BaseTrigger::kDeactivated},
        {"generator", Vector3(9.0f, 3.0f, 0.0f), BaseTrigger::kActivated},
        {"crate", Vector3(10.0f, 2.0f, 0.0f), BaseTrigger::kDeactivated},
    };
    for (const Case& c : cases) {
        Actor& object = Get<Actor>(c.object);
        const Vector3 home = object.GetPosition();
        object.SetPosition(c.at);
        EXPECT_EQ(zone.GetState(), c.state) << c.object << " at " << c.at.x << ", " << c.at.y << ", " << c.at.z;
        // Sent home again so that no earlier object is left in the box to decide the next case. No
        // frame runs in between, as the state is worked out when asked for.
        object.SetPosition(home);
    }
    // The hero is no enemy.
    PutHero(10.0f);
    EXPECT_EQ(zone.GetState(), BaseTrigger::kDeactivated);
}

TEST_F(EnemyDeathTriggerTest, TheZoneClearsOnlyWhenTheLastOfTwoEnemiesIsGone)
{
    StartWith(R"(object EnemyDeathTrigger zone Position=10,1,0 BoundsWDH=6,4,2 DeactivationDelay=0.5
object TriggerProbe p Trigger=zone Listen=3
object test_enemy first Position=9,0.5,0
object test_enemy second Position=11,0.5,0)");
    Frame();
    EXPECT_EQ(TakeHeard(), (Lines{"p On"}));
    Get<TestEnemy>("first").Kill();
    // Sixty frames are twice the half-second delay, so an Off wrongly started by the first death
    // would have been heard by now.
    Frame(60);
    EXPECT_TRUE(TakeHeard().empty());

    // Dying is not gone: it counts until its explosion kills it, then the delay runs.
    auto& second = Get<TestEnemy>("second");
    second.SetExplodeImmediately(true);
    float damage = 100.0f;
    std::int32_t kind = 2;
    float falloff = 1.0f;
    second.TakeDamage(&damage, &kind, &falloff);
    ASSERT_TRUE(second.IsDead());
    int frame = 0;
    int goneFrame = -1;
    // The limit of 120 frames keeps a missing Off from hanging the test; the check after the loop
    // then fails on an empty list.
    while (TriggerProbe::sHeard.empty() && frame < 120) {
        Frame();
        ++frame;
        // Notes the first frame after which the enemy can no longer be found. If that is frame 10,
        // the Off is due between frames 39 and 41.
        if (goneFrame < 0 && Find<TestEnemy>("second") == nullptr)
            goneFrame = frame;
    }
    EXPECT_EQ(TakeHeard(), (Lines{"p Off"}));
    ASSERT_GT(goneFrame, 1) << "it lay dying for a while";
    // Half a second from the update that found the box empty.
    EXPECT_GE(frame - goneFrame, 29);
    EXPECT_LE(frame - goneFrame, 31);
}

TEST_F(EnemyDeathTriggerTest, ASwitchArmsItAndEnemiesAlreadyInsideAreSeenFromTheNextUpdate)
{
    StartWith(R"(object Switch lever Position=-10,0.5,0
object EnemyDeathTrigger zone Position=10,1,0 BoundsWDH=6,4,2 ActivateTrigger=lever
object TriggerProbe p Trigger=zone Listen=3
object test_enemy enemy Position=10,0.5,0)");
    auto& zone = Get<EnemyDeathTrigger>("zone");
    // The enemy stands in the box all this time, so the silence comes from the trigger being
    // unarmed and not from an empty box.
    Frame(10);
    EXPECT_FALSE(zone.IsArmed());
    EXPECT_TRUE(TakeHeard().empty());
    Get<Switch>("lever").Fire();
    EXPECT_TRUE(zone.IsArmed());
    // Arming does not look into the box by itself: the stored state stays off until the next
    // update finds the enemy.
    EXPECT_EQ(zone.GetStoredState(), BaseTrigger::kDeactivated);
    EXPECT_TRUE(TakeHeard().empty());
    Frame();
    EXPECT_EQ(TakeHeard(), (Lines{"p On"}));
}

TEST_F(EnemyDeathTriggerTest, AnActivateTriggerThatIsNoTriggerOrNoObjectArmsItAtOnce)
{
    StartWith(R"(object Crate crate Position=-18,0.5,0
object EnemyDeathTrigger by_crate Position=10,1,0 BoundsWDH=6,4,2 ActivateTrigger=crate
object EnemyDeathTrigger by_nothing Position=10,1,0 BoundsWDH=6,4,2 ActivateTrigger=no_such_trigger
object test_enemy enemy Position=10,0.5,0)");
    // One update is enough for the stored state to show the enemy, which proves that neither
    // trigger is waiting for something to arm it.
    Frame();
    for (const char* name : {"by_crate", "by_nothing"}) {
        const auto& zone = Get<EnemyDeathTrigger>(name);
        EXPECT_TRUE(zone.IsArmed()) << name;
        EXPECT_EQ(zone.GetStoredState(), BaseTrigger::kActivated) << name;
    }
    EXPECT_TRUE(Logged("by_crate: ActivateTrigger names crate, a Crate, not a BaseTrigger"));
}

} // namespace
} // namespace hxTest
