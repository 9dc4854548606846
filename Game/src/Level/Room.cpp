#include "Level/Room.h"

#include "Level/LevelServices.h"
#include "Level/ModelCache.h"
#include "Level/PakPair.h"
#include "Managers/DebrisManager.h"
#include "Objects/Actor/Actor.h"
#include "Objects/MapObjects/MapObject.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/PhysicsWorld.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

HX_REGISTER_CLASS(Room, hxGame::Object, nullptr)

namespace {

constexpr uint32_t kExplosionProofObjectId = CRC32String("ExplosionProofObject");
constexpr uint32_t kSwitchId = CRC32String("Switch");
constexpr int32_t kFadeFrames = 4;

hxGame::ObjectManager& Manager() { return *hxGame::GetObjectManager(); }

// The room importing its object files: a room loading meanwhile was made by one of their records.
const Room* sImportingRoom = nullptr;

// Calls the operation on every actor of the list.
template <class Call>
void ForEachActor(hxGame::ObjectList* list, Call&& call)
{
    if (list == nullptr)
        return;
    list->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        if (object != nullptr && object->IsA(Actor::sClassId))
            call(*static_cast<Actor*>(object));
    });
}

} // namespace

Room::~Room() = default;

void Room::OnCreate() { Load(false); }

void Room::Load(bool fromSnapshot)
{
    hxGame::Object::OnCreate();
    // A room named in its own files (or in a cycle of rooms) would load itself for ever.
    if (Manager().ListExists(GetName())) {
        hxCore::Print("ERROR!  Room %s is already loaded: named again in a room's objects, it loads nothing more\n",
                      GetName());
        return;
    }
    // A room made by a record of another room's files is left out of them and destroyed (DropNamedRooms).
    // Its own files would be loaded only to be thrown away, and a room they named would load the next:
    // a chain of rooms would nest one load a room.
    mMadeByRecord = sImportingRoom != nullptr;
    if (mMadeByRecord)
        return;
    Manager().EnableUpdate(GetId(), 1);
    mpPhysicsWorld = GetLevelServices().mpPhysicsWorld;
    mpObjectList = Manager().CreateList(GetName());
    char path[hxGame::Object::kNameSize + 16];
    sImportingRoom = this;
    if (fromSnapshot) {
        // A rebuild finds its objects' files where the first load did: under the room's pak name.
        ResourceManager::GetInstance().PushSearchPath(mPakName);
        RestoreObjects();
        ResourceManager::GetInstance().RemoveSearchPath(mPakName);
    } else {
        std::snprintf(path, sizeof path, "%s.hxo", GetName());
        LoadObjectFile(path);
        std::snprintf(path, sizeof path, "%s_GEOM.hxo", GetName());
        LoadObjectFile(path);
    }
    sImportingRoom = nullptr;
    std::snprintf(mExplosionProofGroupName, sizeof mExplosionProofGroupName, "%sExplosionProofObjects", GetName());
    std::snprintf(mSwitchGroupName, sizeof mSwitchGroupName, "%sSwitchObjects", GetName());
    hxGame::ObjectList* explosionProof = Manager().CreateList(mExplosionProofGroupName);
    hxGame::ObjectList* switches = Manager().CreateList(mSwitchGroupName);
    DropNamedRooms();
    const hxGame::ObjectRef<Room> self(this);
    mpObjectList->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        if (object == nullptr || !object->IsA(MapObject::sClassId))
            return;
        static_cast<MapObject*>(object)->SetParent(self);
        if (object->IsA(kExplosionProofObjectId))
            Manager().AddToList(explosionProof, entry);
        else if (object->IsA(kSwitchId))
            Manager().AddToList(switches, entry);
    });
}

// Rooms belong to the level, not to each other: listed, a named room would be activated and destroyed with
// this one, and two rooms naming each other (or a room naming itself) would activate each other for ever.
void Room::DropNamedRooms()
{
    std::vector<hxGame::ObjectRef<hxGame::Object>> named;
    mpObjectList->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        if (object != nullptr && object->IsA(Room::sClassId))
            named.push_back(entry);
    });
    for (hxGame::ObjectRef<hxGame::Object>& entry : named) {
        Room* room = static_cast<Room*>(entry.Get());
        hxCore::Print("ERROR!  Room %s: room %s named in its objects is left out of them\n", GetName(),
                      room->GetName());
        mpObjectList->Remove(entry.GetId());
        // Made by a record of these files, it is no room of the level and would outlive every room.
        if (room != this && room->mMadeByRecord)
            Manager().DestroyObject(entry);
    }
}

void Room::LoadObjectFile(const char* path)
{
    FileManager& files = FileManager::GetInstance();
    if (!files.FileExists(path))
        return;
    void* buffer = nullptr;
    uint32_t size = 0;
    if (!files.LoadFile(path, &buffer, 0, 16, 0, 0, &size))
        return;
    hxCore::MemStream stream;
    stream.Open(buffer, size, 0);
    Manager().ImportObjects(stream, mpObjectList);
    stream.Close();
    files.UnloadFile(&buffer);
}

void Room::SnapshotObjects()
{
    mpSnapshot.reset();
    mSnapshotSize = 0;
    if (mpObjectList == nullptr)
        return;
    const uint32_t size = Manager().WriteObjects(nullptr, mpObjectList);
    if (size == 0)
        return;
    mpSnapshot.reset(new (std::nothrow) uint8_t[size]);
    if (!mpSnapshot)
        return;
    mSnapshotSize = size;
    hxCore::MemStream stream;
    stream.Open(mpSnapshot.get(), size, 0);
    Manager().WriteObjects(&stream, mpObjectList);
    stream.Close();
}

void Room::RestoreObjects()
{
    if (!mpSnapshot || mpObjectList == nullptr)
        return;
    hxCore::MemStream stream;
    stream.Open(mpSnapshot.get(), mSnapshotSize, 0);
    Manager().ImportObjects(stream, mpObjectList);
    stream.Close();
}

void Room::OnActivate()
{
    hxGame::Object::OnActivate();
    char packName[hxGame::Object::kNameSize];
    std::snprintf(packName, sizeof packName, "%s", GetName());
    mpPakPair = LoadPakPair(packName, mPakName);
    if (mpPakPair == nullptr) {
        HX_FATAL_CHECK(false, "Error loading room pak: %s", GetName());
        return;
    }
    ForEachActor(mpObjectList, [](Actor& actor) { actor.OnRoomActivated(); });
    if (mpObjectList != nullptr)
        Manager().SetListActive(mpObjectList, 1);
    if (mpPhysicsWorld != nullptr)
        mpPhysicsWorld->SetRunning(1);
    // The fader covers the screen for the frames the room takes to settle.
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        app->SetFadeMode(kFadeFrames);
}

void Room::OnDeactivate()
{
    if (mpPhysicsWorld != nullptr)
        mpPhysicsWorld->SetRunning(0);
    if (mpObjectList != nullptr)
        Manager().SetListActive(mpObjectList, 0);
    ForEachActor(mpObjectList, [](Actor& actor) { actor.Discard(); });
    if (DebrisManager* debris = GetLevelServices().mpDebrisManager)
        debris->RecycleAllShards();
    // The renderer may still hold draw requests of the shared models.
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (app != nullptr)
        app->DrainDisplayDevice();
    ModelCache::Clear();
    if (app != nullptr)
        app->DrainDisplayDevice();
    if (mpPakPair != nullptr) {
        UnloadPakPair(mpPakPair);
        mpPakPair = nullptr;
    }
    hxGame::Object::OnDeactivate();
}

void Room::OnDestroy()
{
    if (mpObjectList != nullptr) {
        mpObjectList->Walk([](hxGame::ObjectRef<hxGame::Object>& entry) {
            hxGame::Object* object = entry.Get();
            if (object != nullptr && object->IsA(MapObject::sClassId))
                static_cast<MapObject*>(object)->ReleaseParent();
        });
        Manager().DestroyList(mpObjectList);
        // The lists are this room's only when it loaded; an empty namesake must not drop them.
        Manager().DeleteList(mExplosionProofGroupName);
        Manager().DeleteList(mSwitchGroupName);
        Manager().DeleteList(GetName());
    }
    mpObjectList = nullptr;
    hxGame::Object::OnDestroy();
}

void Room::AddObject(const hxGame::ObjectRefBase& object)
{
    if (mpObjectList != nullptr)
        Manager().AddToList(mpObjectList, object);
}

void Room::RemoveObject(const hxGame::ObjectRefBase& object)
{
    if (mpObjectList != nullptr)
        Manager().RemoveFromList(mpObjectList, object);
}

void Room::SetPakName(const char* name) { std::snprintf(mPakName, sizeof mPakName, "%s", name != nullptr ? name : ""); }
