// The base trigger's delivery and the trigger zone's presence test, delays, single use and saving.
#include "TriggerFixture.h"

#include "Level/LevelState.h"
#include "Objects/Triggers/TriggerZone.h"

namespace hxTest {
namespace {

using Lines = std::vector<std::string>;

class TriggerZoneTest : public TriggerFixture {};

TEST_F(TriggerZoneTest, ReceiversHearInSubscriptionOrderAndSeeTheNewState)
{
    StartLevel(R"(object BaseTrigger bare Position=-10,5,0 PhysicsMode=0
object TriggerProbe p1 Trigger=bare Listen=1
object TriggerProbe p2 Trigger=bare Listen=3
object TriggerProbe p3 Trigger=bare Listen=1)");
    auto& bare = Get<BaseTrigger>("bare");
    EXPECT_EQ(bare.GetState(), BaseTrigger::kDeactivated);
    bare.Fire();
    bare.Release();
    bare.Fire();
    // Index 3 is the first entry after the three On messages of the first Fire. Release adds only
    // one entry, because Listen=3 hears On and Off while Listen=1 hears On alone. These reads come
    // before TakeHeard, which empties the record.
    EXPECT_EQ(TriggerProbe::sHeard.at(3).line, "p2 Off");
    EXPECT_EQ(TriggerProbe::sHeard.at(3).senderState, BaseTrigger::kDeactivated) << "the state is set first";
    EXPECT_EQ(TriggerProbe::sHeard.at(0).senderState, BaseTrigger::kActivated);
    EXPECT_EQ(TakeHeard(), (Lines{"p1 On", "p2 On", "p3 On", "p2 Off", "p1 On", "p2 On", "p3 On"}));
}

TEST_F(TriggerZoneTest, DestroyedReceiversHearNothingAndLeaveTheList)
{
    StartLevel(R"(object BaseTrigger bare Position=-10,5,0 PhysicsMode=0
object TriggerProbe p1 Trigger=bare Listen=3
object TriggerProbe p2 Trigger=bare Listen=3
object TriggerProbe p3 Trigger=bare Listen=3)");
    auto& bare = Get<BaseTrigger>("bare");
    // One receiver already purged by the object manager, one destroyed in this frame.
    Objects().DestroyObjectByName("p3");
    Frame();
    Objects().DestroyObjectByName("p1");
    bare.Fire();
    EXPECT_EQ(TakeHeard(), (Lines{"p2 On"}));
    // Neither destroyed receiver heard the Fire, yet the count is 2 and not 1: only one of the two
    // has left the list by now.
    EXPECT_EQ(bare.GetListenerCount(), 2u);
}

TEST_F(TriggerZoneTest, AZoneCountsItsFacesAsInside)
{
    StartLevel("object TriggerZone zone Position=5,0.75,0 BoundsWDH=2,2,2");
    const auto& zone = Get<TriggerZone>("zone");
    struct Case {
        float x, y;
        std::int32_t state;
    };
    // The box reaches 1 to each side of its centre, so x runs from 4 to 6 and y from -0.25 to
    // 1.75. State 0 is inside and 1 outside. No update runs between the move and the check, so
    // GetState must answer from the hero's present position.
    for (const Case& c : {Case{4.0f, 0.75f, 0}, Case{6.0f, 0.75f, 0}, Case{5.0f, 1.75f, 0}, Case{5.0f, -0.25f, 0},
                          Case{3.99f, 0.75f, 1}, Case{6.01f, 0.75f, 1}, Case{5.0f, 1.76f, 1}}) {
        Hero().SetPosition(Vector3(c.x, c.y, 0.0f));
        EXPECT_EQ(zone.GetState(), c.state) << c.x << ", " << c.y;
    }
}

TEST_F(TriggerZoneTest, TheActivationDelayCountsFromTheEntryUpdate)
{
    StartLevel(R"(object TriggerZone zone Position=5,0.75,0 ActivationDelay=0.5
object TriggerProbe p Trigger=zone Listen=3)");
    auto& zone = Get<TriggerZone>("zone");
    // Inside for the entry update and four more: the fourth runs OnEnter, as the countdown reaches 0.
    PutHero(5.0f);
    // The entry update only starts the countdown. The next four take 4 * 0.125 = 0.5 off it, so
    // the first four updates here are silent and the fifth sends On. 0.125 is exact in binary, so
    // no rounding shifts the step.
    for (int update = 0; update < 4; ++update) {
        zone.Update(0.125f);
        EXPECT_TRUE(TakeHeard().empty()) << "update " << update;
    }
    zone.Update(0.125f);
    EXPECT_EQ(TakeHeard(), (Lines{"p On"}));
    PutHero(0.0f);
    zone.Update(0.125f);
    EXPECT_EQ(TakeHeard(), (Lines{"p Off"}));

    // In and out within the delay: no OnEnter, and OnLeave in the leaving update.
    PutHero(5.0f);
    // One entry update and one counted update leave 0.375 of the delay when the hero steps out.
    zone.Update(0.125f);
    zone.Update(0.125f);
    PutHero(0.0f);
    zone.Update(0.125f);
    EXPECT_EQ(TakeHeard(), (Lines{"p Off"}));
}

TEST_F(TriggerZoneTest, ASpentZoneStaysSpentThroughARoomReload)
{
    StartLevel(R"(object TriggerZone once Position=5,0.75,0 TriggerOnce=1
object TriggerProbe p Trigger=once Listen=3
object TriggerZone again Position=5,0.75,0
object TriggerProbe q Trigger=again Listen=1)");
    for (float x : {5.0f, 0.0f, 5.0f}) {
        PutHero(x);
        Frame();
    }
    EXPECT_EQ(TakeHeard(), (Lines{"p On", "q On", "p Off", "q On"})) << "the second visit wakes only the plain zone";
    EXPECT_EQ(Get<TriggerZone>("once").GetState(), BaseTrigger::kActivated) << "presence is still reported";

    // The hero leaves before the snapshot so that the visit after the reload is a new entry for
    // the plain zone.
    PutHero(0.0f);
    Frame();
    auto& level = *static_cast<LevelState*>(app->GetCurrentState());
    level.SnapshotRooms();
    level.ReloadRooms();
    // Drops whatever the leaving and the reload sent, so the last check sees the new visit alone.
    TakeHeard();
    PutHero(5.0f);
    Frame();
    EXPECT_EQ(TakeHeard(), (Lines{"q On"}));
    EXPECT_TRUE(Get<TriggerZone>("once").IsSpent());
}

} // namespace
} // namespace hxTest
