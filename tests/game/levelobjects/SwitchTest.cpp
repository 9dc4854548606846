// Switches flipping with their partners, power boxes powering down, and accumulation triggers
// combining them.
#include "TriggerFixture.h"

#include "Managers/ChargeOrbManager.h"
#include "Objects/Triggers/AccumulationTrigger.h"
#include "Objects/Triggers/PowerBox.h"
#include "Objects/Triggers/Switch.h"
#include "tools/objects/ObjectWriter.h"

#include <string>

namespace hxTest {
namespace {

using Lines = std::vector<std::string>;

class SwitchTest : public TriggerFixture {
protected:
    // Counts the active orbs among the manager's fixed number of slots, and gives 0 when there is
    // no manager.
    int ActiveOrbs()
    {
        const auto* orbs = Find<ChargeOrbManager>(ChargeOrbManager::kObjectName);
        int count = 0;
        for (std::uint32_t i = 0; orbs != nullptr && i < ChargeOrbManager::kOrbCount; ++i)
            count += orbs->GetOrb(i).active != 0 ? 1 : 0;
        return count;
    }
};

TEST_F(SwitchTest, ABlastFlipsEverySwitchOfItsIdInTheCurrentRoomOnce)
{
    // Object names cut at 64 characters would lose the switch group of a long-named room.
    for (const std::string& room : {std::string("test_room"), std::string(60, 'r')}) {
        // The blast at x 10 reaches 2 units, so it hits s1 alone. s2 and s3 can change only
        // through the shared ID 7, while the switch with ID 3 at x 14 is out of reach and must
        // stay as it was.
        StartLevel(R"(object Switch s1 Position=10,0.5,0 ID=7
object Switch s2 Position=-10,0.5,0 ID=7
object Switch s3 Position=-14,0.5,0 ID=7
object Switch other Position=14,0.5,0 ID=3
object TriggerProbe p1 Trigger=s1 Listen=3
object TriggerProbe p2 Trigger=s2 Listen=3
object TriggerProbe p3 Trigger=s3 Listen=3
object TriggerProbe p4 Trigger=other Listen=3)",
                   room);
        // No frame runs before the check, so the partners have to flip and send their messages
        // within the blast itself.
        Blast(10.0f, 1.0f);
        EXPECT_EQ(TakeHeard(), (Lines{"p1 On", "p2 On", "p3 On"})) << room;
        for (const char* name : {"s1", "s2", "s3"})
            EXPECT_EQ(Get<Switch>(name).GetState(), BaseTrigger::kActivated) << name;
        EXPECT_EQ(Get<Switch>("other").GetState(), BaseTrigger::kDeactivated);
        // Two blasts in one frame flip it back and forth.
        Blast(10.0f, 1.0f);
        // Both blasts count even though no frame lies between them: all three switches go off and
        // then on, which leaves them activated as before.
        Blast(10.0f, 1.0f);
        EXPECT_EQ(TakeHeard(), (Lines{"p1 Off", "p2 Off", "p3 Off", "p1 On", "p2 On", "p3 On"})) << room;
        // Each pass needs a level of its own, so this one is taken down here. The test framework
        // calls TearDown once more after the last pass.
        TearDown();
    }
}

TEST_F(SwitchTest, AnActivatedStartIsShownWithoutAMessage)
{
    // A StartingState of 0 means activated. The probe listens for both messages, so silence shows
    // that the starting state is set without telling the listeners.
    StartLevel(R"(object Switch s Position=10,0.5,0 StartingState=0
object TriggerProbe p Trigger=s Listen=3)");
    Frame();
    EXPECT_EQ(Get<Switch>("s").GetState(), BaseTrigger::kActivated);
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(SwitchTest, WithoutALevelASwitchFlipsAloneAndAPowerBoxWithoutManagersStillPowersDown)
{
    // The room is written as a record file and loaded straight into the world instead of coming
    // from the level text. Both switches carry ID 7, yet only the damaged one may flip.
    StartLevelWorld();
    hxTools::RecordFileWriter file;
    for (const char* name : {"s1", "s2"})
        file.Add(Switch::sClassId, hxTools::NameId(name),
                 hxTools::PropertyWriter().Text("NameString", name, 64).S32("ID", 7));
    file.Add(PowerBox::sClassId, hxTools::NameId("box"),
             hxTools::PropertyWriter().Text("NameString", "box", 64).F32("Health", 1000.0f));
    LoadRoom(file);
    ActivateRoom();
    // Removed before the box is hit, so that powering down has no orb manager to turn to.
    Objects().DestroyObjectByName(ChargeOrbManager::kObjectName);
    float damage = 1.0f;
    std::int32_t kind = 2;
    float falloff = 1.0f;
    Get<Switch>("s1").TakeDamage(&damage, &kind, &falloff);
    EXPECT_EQ(Get<Switch>("s1").GetState(), BaseTrigger::kActivated);
    EXPECT_EQ(Get<Switch>("s2").GetState(), BaseTrigger::kDeactivated);
    auto& box = Get<PowerBox>("box");
    // The damage is 1 against a Health of 1000: a single hit powers the box down, however much
    // health it has.
    box.TakeDamage(&damage, &kind, &falloff);
    EXPECT_TRUE(box.IsPoweringDown());
    EXPECT_EQ(box.GetState(), BaseTrigger::kDeactivated);
}

TEST_F(SwitchTest, APowerBoxPowersDownOnceReleasesOrbsAndGoesAfterThreeSeconds)
{
    StartLevel(R"(object PowerBox box Position=10,0.5,0 Health=1000 OrbSpawn=4
object TriggerProbe p Trigger=box Listen=3)");
    EXPECT_EQ(Get<PowerBox>("box").GetState(), BaseTrigger::kActivated);
    Blast(10.0f, 1.0f);
    Blast(10.0f, 1.0f);
    EXPECT_EQ(TakeHeard(), (Lines{"p Off"}));
    // Two blasts hit the box, but the count equals one OrbSpawn of 4, so the second released
    // nothing.
    EXPECT_EQ(ActiveOrbs(), 4);
    // The box is still there after 170 frames and gone by 190. The blast in between neither
    // restarts the wait nor sends another message.
    Frame(170);
    ASSERT_NE(Find<PowerBox>("box"), nullptr);
    Blast(10.0f, 1.0f);
    Frame(20);
    EXPECT_EQ(Find<PowerBox>("box"), nullptr);
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(SwitchTest, AnAccumulationTriggerPassesOnItsCountInTheNextUpdate)
{
    // The first trigger needs all three switches. The second needs any one input and takes the box
    // with Trigger1OnActivate=0: a power box starts activated, so powering down is the change it
    // waits for.
    StartLevel(R"(object Switch a1 Position=-10,0.5,0 ID=1
object Switch a2 Position=-12,0.5,0 ID=2
object Switch a3 Position=-14,0.5,0 ID=3
object PowerBox box Position=10,0.5,0 Health=1000
object Switch any_switch Position=14,0.5,0 ID=4
object AccumulationTrigger all Position=-18,5,0 Trigger1=a1 Trigger2=a2 Trigger3=a3
object AccumulationTrigger any Position=-18,8,0 Trigger1=box Trigger1OnActivate=0 Trigger2=any_switch AnyWillTrigger=1
object TriggerProbe p_all Trigger=all Listen=3
object TriggerProbe p_any Trigger=any Listen=3)");
    // All: the third activation fires in the next update.
    Get<Switch>("a1").Toggle();
    Get<Switch>("a2").Toggle();
    Frame();
    Get<Switch>("a3").Toggle();
    EXPECT_TRUE(TakeHeard().empty());
    Frame();
    EXPECT_EQ(TakeHeard(), (Lines{"p_all On"}));
    // An input heard only on activation says nothing as it deactivates: the next count releases.
    Get<Switch>("a2").Toggle();
    Frame();
    EXPECT_TRUE(TakeHeard().empty());
    // Off and on again, because only an activation is heard. The new count finds a1 and a3 on but
    // a2 off, two of three, so the output is released.
    Get<Switch>("a1").Toggle();
    Get<Switch>("a1").Toggle();
    Frame();
    EXPECT_EQ(TakeHeard(), (Lines{"p_all Off"}));

    // Any: the powered-down box counts once and is dropped.
    auto& any = Get<AccumulationTrigger>("any");
    // Both inputs count at first. After the box has powered down only the switch is left.
    EXPECT_EQ(any.GetInputCount(), 2);
    Blast(10.0f, 1.0f);
    Frame();
    EXPECT_EQ(TakeHeard(), (Lines{"p_any On"}));
    EXPECT_EQ(any.GetInputCount(), 1);
    for (const char* change : {"the switch activating holds the output", "and it deactivates unheard"}) {
        Get<Switch>("any_switch").Toggle();
        Frame();
        EXPECT_TRUE(TakeHeard().empty()) << change;
    }
}

TEST_F(SwitchTest, PartnersFlippedInOneFrameFireTheAccumulationTriggerOnce)
{
    StartLevel(R"(object Switch s1 Position=10,0.5,0 ID=7
object Switch s2 Position=-10,0.5,0 ID=7
object Switch s3 Position=-14,0.5,0 ID=7
object AccumulationTrigger all Position=-18,5,0 Trigger1=s1 Trigger2=s2 Trigger3=s3
object TriggerProbe p Trigger=all Listen=3)");
    // One blast flips all three inputs before the trigger updates. The second frame would show a
    // repeated message.
    Blast(10.0f, 1.0f);
    Frame(2);
    EXPECT_EQ(TakeHeard(), (Lines{"p On"}));
}

TEST_F(SwitchTest, AnInputThatIsNoTriggerIsLeftOutAndLoggedOnce)
{
    // test_spawn is a spawn point, not a trigger. With it left out, s is the only input and is
    // enough to fire the output.
    StartLevel(R"(object Switch s Position=10,0.5,0
object AccumulationTrigger all Position=-18,5,0 Trigger1=s Trigger2=test_spawn
object TriggerProbe p Trigger=all Listen=1)");
    EXPECT_EQ(Get<AccumulationTrigger>("all").GetInputCount(), 1);
    Get<Switch>("s").Toggle();
    Frame();
    // Off and on within one frame: the count is complete again at the next update, and no second
    // On is heard.
    Get<Switch>("s").Toggle();
    Get<Switch>("s").Toggle();
    Frame();
    EXPECT_EQ(TakeHeard(), (Lines{"p On"}));
    int lines = 0;
    for (const std::string& line : app->mLines)
        lines += line.find("Trigger2 names test_spawn") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

} // namespace
} // namespace hxTest
