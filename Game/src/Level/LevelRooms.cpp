#include "Level/LevelRooms.h"

#include "Level/LevelInfo.h"
#include "Objects/MapObjects/PlayerSpawnPoint.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Objects/ObjectManager.h"

namespace {

hxGame::ObjectManager& Manager() { return *hxGame::GetObjectManager(); }

} // namespace

void LevelRooms::Create(const LevelInfo& info)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    for (uint32_t i = 0; i < info.GetRoomCount(); ++i) {
        const char* pak = info.GetRoomPakName(i);
        resources.PushSearchPath(pak);
        hxGame::ObjectRef<Room> room(Manager().CreateObjectByName("Room", info.GetRoomName(i), 0));
        if (Room* made = room.Get()) {
            made->SetPakName(pak);
            mRooms.push_back(room);
        }
        resources.RemoveSearchPath(pak);
    }
}

void LevelRooms::Destroy()
{
    for (hxGame::ObjectRef<Room>& room : mRooms)
        Manager().DestroyObjectById(room.GetId());
    mRooms.clear();
    mCurrentRoom.Reset();
}

hxGame::ObjectRef<Room> LevelRooms::GetRoom(uint32_t index) const
{
    if (index >= mRooms.size()) {
        HX_FATAL_CHECK(false, "Invalid Room Index");
        return {};
    }
    return mRooms[index];
}

void LevelRooms::ChangeRoom(const hxGame::ObjectRef<Room>& room)
{
    if (Room* current = mCurrentRoom.Get())
        current->SetActive(0);
    mCurrentRoom = room;
    if (Room* next = mCurrentRoom.Get())
        next->SetActive(1);
}

int32_t LevelRooms::FindSpawnRoomIndex() const
{
    hxGame::ObjectList* list = Manager().FindList(PlayerSpawnPoint::kListName);
    if (list == nullptr) {
        HX_FATAL_CHECK(false, "No spawn point in level. You must add a PlayerSpawnPoint to the level before it can "
                              "be used");
        return -1;
    }
    uint32_t roomId = 0;
    bool first = true;
    list->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        if (first && object != nullptr && object->IsA(MapObject::sClassId))
            roomId = static_cast<MapObject*>(object)->GetParent().GetId();
        first = false;
    });
    for (size_t i = 0; i < mRooms.size(); ++i)
        if (roomId != 0 && mRooms[i].GetId() == roomId)
            return static_cast<int32_t>(i);
    return -1;
}

void LevelRooms::SnapshotRooms()
{
    for (hxGame::ObjectRef<Room>& room : mRooms)
        if (Room* r = room.Get())
            r->SnapshotObjects();
}

void LevelRooms::ReloadRooms()
{
    // A room that was active comes back active, so its rebuilt objects run and its packs are mounted.
    std::vector<Room*> wereActive;
    for (hxGame::ObjectRef<Room>& room : mRooms)
        if (Room* r = room.Get(); r != nullptr && r->IsActive()) {
            r->SetActive(0);
            wereActive.push_back(r);
        }
    for (hxGame::ObjectRef<Room>& room : mRooms)
        if (Room* r = room.Get())
            r->OnDestroy();
    Manager().PurgeDeadObjects();
    for (hxGame::ObjectRef<Room>& room : mRooms)
        if (Room* r = room.Get())
            r->Load(true);
    for (Room* r : wereActive)
        r->SetActive(1);
}
