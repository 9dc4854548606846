/*
 * Exercises map objects, pick-ups and player spawn points on an object manager, without starting
 * the whole game. Objects are created by class id or imported from property records, then changed,
 * updated or destroyed through the manager. Effects that belong to a time step, such as following
 * a target or dying out of range, are checked after an Update; those of Kill and SetActive are
 * checked directly after the call.
 */
#include "LevelFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/Room.h"
#include "Objects/MapObjects/MapObject.h"
#include "Objects/MapObjects/PickUp.h"
#include "Objects/MapObjects/PlayerSpawnPoint.h"
#include "hxcore/filesystem/Streams/MemStream.h"

#include <cmath>

namespace hxTest {
namespace {

class MapObjectTest : public LevelFixture {
protected:
    // Returns an object that is placed, enabled for updates and active. The manager owns it, so
    // the pointer is good only while the object exists; keep the id if an update may destroy it.
    MapObject* Make(const char* name, const Vector3& position = Vector3(0, 0, 0))
    {
        auto* object = static_cast<MapObject*>(Manager().CreateNamedObject(MapObject::sClassId, name, 0).GetPointer());
        object->SetPosition(position);
        Manager().EnableUpdate(object->GetId(), 1);
        object->SetActive(1);
        return object;
    }
};

TEST_F(MapObjectTest, ObjectsDieJustPastAThousandUnitsFromTheOrigin)
{
    // The limit is on the straight distance and 1000 itself is inside. (600, 800) is exactly 1000
    // away and lives, while (708, 708) is about 1001.3 away and dies although neither coordinate
    // passes 1000.
    const struct {
        Vector3 position;
        bool survives;
    } cases[] = {{{1000, 0, 0}, true},     {{0, -1000, 0}, true},  {{600, 800, 0}, true},
                 {{1000.1f, 0, 0}, false}, {{0, 0, -1001}, false}, {{708, 708, 0}, false}};
    int i = 0;
    for (const auto& c : cases) {
        // Ids are found by name, and survivors of earlier cases are still in the manager, so each
        // case needs a name of its own.
        const std::string name = "object" + std::to_string(i++);
        // Only the id is kept, because the object may be gone after the update.
        const uint32_t id = Make(name.c_str(), c.position)->GetId();
        Manager().Update(1.0f / 60.0f);
        EXPECT_EQ(Manager().ObjectExists(id) != 0, c.survives) << name;
    }
}

TEST_F(MapObjectTest, AnAttachedObjectFollowsOnlyThePositionOfItsTarget)
{
    MapObject* target = Make("target", Vector3(1, 2, 3));
    MapObject* follower = Make("follower");
    follower->SetScale(Vector3(2, 2, 2));
    follower->SetRotation(Vector3(0, 90, 0));
    follower->SetAttachTarget(hxGame::ObjectRef<MapObject>(target));
    follower->SetAttachOffset(Vector3(0, 1, 0));
    target->SetScale(Vector3(5, 5, 5));
    // The follower moves during the update: target y 2 plus offset 1 gives 3. Its own scale of 2
    // and rotation of 90 must remain, not the target's scale of 5.
    Manager().Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(follower->GetPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(follower->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(follower->GetRotation().y, 90.0f);

    Manager().DestroyObjectById(target->GetId());
    // This update runs while the follower still refers to the destroyed target; the next one runs
    // with an empty reference. Neither may move it.
    Manager().Update(1.0f / 60.0f);
    follower->SetAttachTarget(hxGame::ObjectRef<MapObject>());
    Manager().Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(follower->GetPosition().y, 3.0f);
}

TEST_F(MapObjectTest, GridCellsFromNullKeepNoArray)
{
    MapObject* object = Make("object");
    const int32_t cells[] = {3, 4};
    object->SetGridCells(cells, 2);
    uint32_t count = 0;
    ASSERT_NE(object->GetGridCells(&count), nullptr);
    EXPECT_EQ(count, 2u);
    // The array set above makes this a real removal: a null pointer drops the old cells whatever
    // count comes with it. A count of 0 with a valid pointer likewise leaves no array.
    object->SetGridCells(nullptr, 5);
    EXPECT_EQ(object->GetGridCells(&count), nullptr);
    object->SetGridCells(cells, 0);
    EXPECT_EQ(object->GetGridCells(), nullptr);
}

TEST_F(MapObjectTest, KillLeavesTheRoomDetachesAndDestroys)
{
    auto* room = static_cast<Room*>(Manager().CreateNamedObject(Room::sClassId, "room", 0).GetPointer());
    MapObject* parent = Make("parent");
    MapObject* child = Make("child");
    room->AddObject(hxGame::ObjectRef<hxGame::Object>(child));
    // The room's list and the child's parent reference are set by separate calls, so Kill has to
    // undo both, besides the attachment.
    child->SetParent(hxGame::ObjectRef<Room>(room));
    child->SetAttachTarget(hxGame::ObjectRef<MapObject>(parent));
    child->Kill();
    EXPECT_FALSE(room->GetObjectList()->Contains(child->GetId()));
    EXPECT_EQ(child->GetParent().GetId(), 0u);
    EXPECT_EQ(child->GetAttachTarget().GetId(), 0u);
    EXPECT_TRUE(child->IsDead());

    MapObject* loner = Make("loner");
    // With no room, parent or target, Kill has to cope with every link being empty.
    loner->Kill();
    EXPECT_TRUE(loner->IsDead());
}

TEST_F(MapObjectTest, TheStateDumpWritesThePosition)
{
    MapObject* object = Make("object", Vector3(1.5f, -2, 0));
    hxCore::MemStream stream;
    stream.Create(nullptr, 256, 1, 16, 0);
    object->WriteState(stream);
    // The length comes from the write position, so the text does not depend on a terminator in the
    // buffer.
    const std::string text(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.Tell()));
    EXPECT_EQ(text,
              "\t\t<Variable Name=\"Position\" Type=\"Vector3\" X=\"1.500000\" Y=\"-2.000000\" Z=\"0.000000\" />\n");
}

TEST_F(MapObjectTest, OnlyTheFirstPlayerSpawnPointIsListedAndDestroyingItRemovesTheList)
{
    auto* first = ImportOne<PlayerSpawnPoint>("spawn_a");
    auto* second = ImportOne<PlayerSpawnPoint>("spawn_b");
    hxGame::ObjectList* list = Manager().FindList(PlayerSpawnPoint::kListName);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSize(), 1u);
    EXPECT_TRUE(list->Contains(first->GetId()));
    // The unlisted point goes first, to show that its destruction leaves the list alone; only the
    // listed one takes the list with it.
    Manager().DestroyObjectById(second->GetId());
    EXPECT_TRUE(Manager().ListExists(PlayerSpawnPoint::kListName));
    Manager().DestroyObjectById(first->GetId());
    EXPECT_FALSE(Manager().ListExists(PlayerSpawnPoint::kListName));
}

TEST_F(MapObjectTest, APlayerSpawnPointPlacesAnInactivePlayerOnly)
{
    hxTools::PropertyWriter at;
    at.Vector("Position", 4, 5, 0);
    auto* spawn = ImportOne<PlayerSpawnPoint>("spawn", at);
    spawn->SetActive(1); // no player yet: nothing to place

    auto* player = static_cast<PlayerCharacter*>(
        Manager().CreateNamedObject(PlayerCharacter::sClassId, PlayerCharacter::kObjectName, 0).GetPointer());
    // The point is already active from before the player existed. Placing happens on activation,
    // so it has to be switched off and on again.
    spawn->SetActive(0);
    spawn->SetActive(1);
    EXPECT_TRUE(player->IsActive());
    EXPECT_FLOAT_EQ(player->GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(player->GetCheckpointPosition().y, 5.0f) << "the first checkpoint";

    // The player is now active and away from the spawn point, so a second placement would show as
    // x going back to 4.
    player->SetPosition(Vector3(0, 0, 0));
    spawn->SetActive(0);
    spawn->SetActive(1);
    EXPECT_FLOAT_EQ(player->GetPosition().x, 0.0f);
    player->SetActive(0); // leaves the world, as at a level's end
}

// Tools and fuzzing can make a hero from a record, outside the game, where there are no progress records
// for a pick-up to give to: the hero takes none.
TEST_F(MapObjectTest, AHeroMadeOutsideTheGameTakesNoPickUp)
{
    auto* pickUp = ImportOne<PickUp>("coin");
    pickUp->SetActive(1);
    auto* player = static_cast<PlayerCharacter*>(
        Manager().CreateNamedObject(PlayerCharacter::sClassId, PlayerCharacter::kObjectName, 0).GetPointer());
    player->SetActive(1);
    for (int frame = 0; frame < 3; ++frame)
        Manager().Update(1.0f / 60.0f);
    EXPECT_TRUE(Manager().ObjectExists(pickUp->GetId()));
    // The hero leaves the world before the fixture is torn down, like the player in the test
    // above.
    player->SetActive(0);
}

} // namespace
} // namespace hxTest
