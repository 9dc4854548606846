// Doors: where the hero arrives, the exit push, checkpoint doors, doors that lead nowhere, camera
// zones on arrival and the respawn through the restart door.
#include "TriggerFixture.h"

#include "Level/LevelState.h"
#include "Objects/MapObjects/Door.h"
#include "Objects/Triggers/CameraTrigger.h"
#include "UI/Hud/ExplosionMeter.h"

#include <algorithm>

namespace hxTest {
namespace {

// Links two rooms by doors, sends the hero through and checks where he arrives, which room is
// current and what was saved or logged. StartRooms loads both rooms, with the hero beginning in
// test_room. Some tests call ChangeRoom directly to look at placement alone; others move the hero
// into the doorway with PutHero and run frames so that the door reacts by itself. The two can be
// mixed, since a direct call works whichever room is current.
class DoorTest : public TriggerFixture {
protected:
    // The fixture's room "test_room" with the objects given, and a room "second" (floor x 100..140,
    // top y 0) with its own.
    void StartRooms(const std::string& first, const std::string& second)
    {
        // The text of the second room follows that of the first, so objects in each string belong
        // to the room named just before them. The box is centred at 120, -1 and measures 40 by 2,
        // giving the second room its floor.
        StartTestLevel(Level(first) + "room second pak=second\n" + second +
                       "\ncollision second.col\nbox 120 -1 40 2\n");
        ASSERT_NE(GetPlayerCharacter(), nullptr);
    }
    Room* CurrentRoom() { return PlayerCharacter::GetLevelState()->GetCurrentRoom().Get(); }
    // Gives "none" when there is no current room, so a comparison fails with a readable name and
    // not a crash.
    std::string CurrentRoomName() { return CurrentRoom() != nullptr ? CurrentRoom()->GetName() : "none"; }
    int LinesWith(const std::string& fragment)
    {
        return static_cast<int>(std::count_if(app->mLines.begin(), app->mLines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }
};

// "a" (4 high, bottom edge y 0) leads to "b" (3 high, bottom edge y 0).
constexpr char kFirst[] = "object Door a Position=10,2,0 Dimensions=2,4,1 TargetDoor=b ExitSide=1";
// Exit side 1 is the right: leaving through b puts the hero at x 112, which is b's half width of 1
// plus 1 more from its centre.
constexpr char kSecond[] = "object Door b Position=110,1.5,0 Dimensions=2,3,1 TargetDoor=a ExitSide=1";

TEST_F(DoorTest, TheHeightAboveTheBottomEdgeCarriesOverUpToThePartnersTop)
{
    StartRooms(kFirst, kSecond);
    struct Case {
        float rise;
        float arrival;
    };
    // A rise of 3.5 fits door a, which is 4 high, but not b, so it is cut to b's top at 3. Lower
    // heights pass through unchanged.
    for (const Case& c : {Case{1.0f, 1.0f}, Case{3.5f, 3.0f}, Case{3.0f, 3.0f}, Case{0.25f, 0.25f}}) {
        // The previous round left him in the second room; setting the position back is enough for
        // the next direct call.
        Hero().SetPosition(Vector3(10.0f, c.rise, 0.0f));
        ASSERT_TRUE(Get<Door>("a").ChangeRoom());
        EXPECT_FLOAT_EQ(Hero().GetPosition().y, c.arrival) << "risen " << c.rise;
        EXPECT_FLOAT_EQ(Hero().GetPosition().x, 112.0f);
    }
}

TEST_F(DoorTest, TheHeroArrivesOutsideThePartnerOnItsExitSide)
{
    StartRooms(R"(object Door to_left Position=5,1,0 Dimensions=2,2,1 TargetDoor=left
object Door to_right Position=8,1,0 Dimensions=2,2,1 TargetDoor=right
object Door to_top Position=11,1,0 Dimensions=2,2,1 TargetDoor=top
object Door to_bottom Position=14,1,0 Dimensions=2,2,1 TargetDoor=bottom)",
               R"(object Door left Position=110,5,0 Dimensions=2,2,1 ExitSide=0
object Door right Position=110,5,0 Dimensions=2,2,1 ExitSide=1
object Door top Position=110,5,0 Dimensions=2,2,1 ExitSide=2
object Door bottom Position=110,5,0 Dimensions=2,2,1 ExitSide=3)");
    struct Case {
        const char* door;
        float x, y;
    };
    // Sideways exits move him 2 along x and carry his height over: he stands 1 above the bottom of
    // the first door and the partner's bottom is at 4, which gives y 5. The top and bottom exits
    // keep the partner's x and move him 2 along y, to 7 or 3.
    for (const Case& c : {Case{"to_left", 108.0f, 5.0f}, Case{"to_right", 112.0f, 5.0f}, Case{"to_top", 110.0f, 7.0f},
                          Case{"to_bottom", 110.0f, 3.0f}}) {
        Door& door = Get<Door>(c.door);
        Hero().SetPosition(door.GetPosition());
        ASSERT_TRUE(door.ChangeRoom()) << c.door;
        EXPECT_FLOAT_EQ(Hero().GetPosition().x, c.x) << c.door;
        EXPECT_FLOAT_EQ(Hero().GetPosition().y, c.y) << c.door;
        EXPECT_EQ(CurrentRoomName(), "second");
        // The hero's parent has to follow the current room; the position alone would not show that
        // he changed rooms.
        EXPECT_EQ(Hero().GetParent().GetId(), CurrentRoom()->GetId());
    }
}

TEST_F(DoorTest, APartnerWithoutExitSideOrOverridePlacesRightAndPushes)
{
    StartRooms(kFirst, "object Door b Position=110,1.5,0 Dimensions=2,3,1 HoriPlayerSpeed=-5 VertPlayerSpeed=3");
    // He must face right beforehand, or the turn towards the push to the left could not be seen.
    ASSERT_EQ(Hero().GetFacing(), 1);
    PutHero(10.0f);
    ASSERT_TRUE(Get<Door>("a").ChangeRoom());
    EXPECT_FLOAT_EQ(Hero().GetPosition().x, 112.0f);
    EXPECT_EQ(Hero().GetHorizontalSpeed(), -5.0f);
    // The target speed is set along with the current one, so both ask for the same movement.
    EXPECT_EQ(Hero().GetTargetHorizontalSpeed(), -5.0f);
    EXPECT_EQ(Hero().GetVerticalSpeed(), 3.0f);
    EXPECT_EQ(Hero().GetFacing(), -1) << "turned at once towards the push";
    EXPECT_TRUE(Logged("Door Exit Speed/Target: -5.000000"));
}

TEST_F(DoorTest, WalkingInChangesRoomAndACheckpointDoorSavesOnlyOnItsFirstUse)
{
    StartRooms("object Door a Position=10,2,0 Dimensions=2,4,1 TargetDoor=b ExitSide=1 Checkpoint=1",
               "object Door b Position=110,2,0 Dimensions=2,4,1 TargetDoor=a ExitSide=0");
    ExplosionMeter& meter = *Hero().GetExplosionMeter();
    // The charge serves as a marker: the value found in the checkpoint state tells which use of
    // the door saved it.
    meter.SetCharge(100.0f);
    PutHero(10.0f);
    Frame(2);
    ASSERT_EQ(CurrentRoomName(), "second");
    EXPECT_FALSE(Find<Room>("test_room")->IsActive());
    EXPECT_NEAR(Hero().GetPosition().x, 108.0f, 0.1f);
    const int32_t saved = Hero().GetCheckpointState().charge;
    // A range and not exactly 100, which leaves room for the charge to change while frames run but
    // keeps it clear of the 250 used later.
    EXPECT_GE(saved, 100);
    EXPECT_LT(saved, 250);

    // Back through b, then through a again: no second checkpoint.
    PutHero(110.0f);
    Frame(2);
    ASSERT_EQ(CurrentRoomName(), "test_room");
    EXPECT_NEAR(Hero().GetPosition().x, 12.0f, 0.1f);
    // A second save would record this much larger charge, so an unchanged value proves that none
    // was made.
    meter.SetCharge(250.0f);
    PutHero(10.0f);
    Frame(2);
    ASSERT_EQ(CurrentRoomName(), "second");
    EXPECT_EQ(Hero().GetCheckpointState().charge, saved);
}

TEST_F(DoorTest, ADoorThatLeadsNowhereKeepsTheRoomAndSaysSoOnce)
{
    StartRooms(R"(object Door to_nothing Position=5,2,0 Dimensions=2,4,1 TargetDoor=nothing
object Door to_actor Position=10,2,0 Dimensions=2,4,1 TargetDoor=blaster
object Door to_orphan Position=15,2,0 Dimensions=2,4,1 TargetDoor=orphan)",
               kSecond);
    // A door in no room.
    hxGame::ObjectRef<hxGame::Object> orphan = Objects().CreateObjectByName("Door", "orphan", 0);
    // Made directly and not through the level text, so it has no room as its parent.
    ASSERT_NE(orphan.Get(), nullptr);
    struct Case {
        const char* door;
        float x;
        const char* line;
    };
    for (const Case& c :
         {Case{"to_nothing", 5.0f, "ERROR!  Door to_nothing: TargetDoor names no object"},
          Case{"to_actor", 10.0f, "ERROR!  Door to_actor: TargetDoor names blaster, a Actor, not a Door"},
          Case{"to_orphan", 15.0f, "ERROR!  Door to_orphan: TargetDoor orphan is in no room"}}) {
        PutHero(c.x);
        // Four frames in the doorway give the door several chances to repeat its message; one line
        // must be all it logs.
        Frame(4);
        EXPECT_EQ(CurrentRoomName(), "test_room") << c.door;
        EXPECT_TRUE(Find<Room>("test_room")->IsActive()) << c.door;
        EXPECT_EQ(LinesWith(c.line), 1) << c.door;
        // The shorter fragment matches any error from this door, so it also rules out a second
        // message with other wording.
        EXPECT_EQ(LinesWith("ERROR!  Door " + std::string(c.door)), 1) << c.door;
    }
    // The refused use is over: once the orphan has a room, the door does nothing until entered again.
    PutHero(0.0f);
    Frame();
    // The target becomes valid while the hero is away. If the refused use were still waiting, the
    // next two frames would take him to the second room.
    static_cast<Door*>(orphan.Get())->SetParent(Get<Door>("b").GetParent());
    Frame(2);
    EXPECT_EQ(CurrentRoomName(), "test_room");
    PutHero(15.0f);
    Frame(2);
    EXPECT_EQ(CurrentRoomName(), "second");
    Objects().DestroyObject(orphan);
}

TEST_F(DoorTest, ACameraZoneAtTheArrivalTakesHoldAtOnce)
{
    StartRooms(kFirst, std::string(kSecond) +
                           "\nobject CameraTrigger arrival Position=112,1,0 BoundsWDH=4,4,2 ZoomLevel=20 "
                           "ActivationDelay=5");
    PutHero(10.0f);
    ASSERT_TRUE(Get<Door>("a").ChangeRoom());
    // The zone spans x 110 to 114 around the arrival at 112. No frame has run since the door was
    // used, so its activation delay of 5 was skipped.
    EXPECT_EQ(Hero().GetCamera()->GetTriggerOwner(), Get<CameraTrigger>("arrival").GetId());
}

TEST_F(DoorTest, TheHeroRespawnsThroughTheRestartDoorOrElseAtTheCheckpoint)
{
    struct Case {
        const char* restartTarget; // null: the checkpoint door's own use
        const char* room;
        float x;
    };
    // With no other target the restart state saved by the door's use stands, and the hero comes
    // out beside b again at 112. The blaster is no door, so that restart is passed over and he
    // returns to x 0 in the first room.
    for (const Case& c : {Case{nullptr, "second", 112.0f}, Case{"blaster", "test_room", 0.0f}}) {
        StartRooms("object Door a Position=10,2,0 Dimensions=2,4,1 TargetDoor=b ExitSide=1 Checkpoint=1", kSecond);
        PutHero(10.0f);
        Frame(2);
        ASSERT_EQ(CurrentRoomName(), "second");
        if (c.restartTarget != nullptr)
            Hero().SaveRestartState(Get<MapObject>(c.restartTarget).GetId());
        // Moves him away from 112 first, or the first case could pass without Respawn moving him
        // at all.
        Hero().SetPosition(Vector3(130.0f, 5.0f, 0.0f));
        Hero().Respawn();
        EXPECT_EQ(CurrentRoomName(), c.room) << (c.restartTarget ? c.restartTarget : "door");
        EXPECT_EQ(Hero().GetParent().GetId(), CurrentRoom()->GetId());
        EXPECT_FLOAT_EQ(Hero().GetPosition().x, c.x);
        TearDown();
    }
}

TEST_F(DoorTest, WithoutAHeroNoDoorMovesAnything)
{
    StartRooms(kFirst, kSecond);
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Frame();
    // The door has a valid partner here, so the missing hero is what makes the call return false.
    EXPECT_FALSE(Get<Door>("a").ChangeRoom());
    EXPECT_EQ(CurrentRoomName(), "test_room");
}

} // namespace
} // namespace hxTest
