/*
 * Takes a level from loading to unloading. Enter loads everything, looks up the spawn room, starts
 * the sounds and changes to that room; when loading or the lookup fails, it unloads again. Load
 * and Unload share mLoaded, which lets Unload undo a partial load and makes a repeated Unload
 * harmless. While the level is loaded, two hub messages drop and recreate the lighting effect, and
 * Update carries out a room change that was asked for earlier.
 */
#include "Level/LevelState.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelClasses.h"
#include "Level/LevelServices.h"
#include "Level/ModelCache.h"
#include "Level/PakPair.h"
#include "Managers/DebrisManager.h"
#include "Managers/LevelManagers.h"
#include "Managers/ObjectCuller.h"
#include "Objects/MapObjects/Door.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Viewport.h"

#include <cstdio>

namespace {

constexpr const char* kCharacterPaks[LevelState::kCharacterPakCount] = {
    "duveze", "mite", "soldier", "dropship", "moveablelauncher", "sentry", "rhino", "sticky", "acid"};
// The order the level unloads them in.
constexpr uint32_t kCharacterUnloadOrder[LevelState::kCharacterPakCount] = {6, 3, 2, 1, 0, 4, 5, 7, 8};
constexpr const char* kLightingEffect = "deferredlighting.kfx";
constexpr uint32_t kInvalidateDeviceObjects = CRC32String("InvalidateDeviceObjects");
constexpr uint32_t kResetDeviceObjects = CRC32String("ResetDeviceObjects");

hxGame::ObjectManager& Manager() { return *hxGame::GetObjectManager(); }

// UnloadPakPair deletes the record, so the caller's pointer is cleared through the reference.
void ReleasePair(PakPair*& pair)
{
    UnloadPakPair(pair);
    pair = nullptr;
}

} // namespace

LevelState::LevelState() { CountLevelClasses(); }

LevelState::~LevelState() = default;

void LevelState::Enter()
{
    // A load that stopped halfway has already mounted packs and created the physics world, so it
    // is unloaded like a complete one.
    if (!Load()) {
        Unload();
        return;
    }
    const int32_t spawn = mRooms.FindSpawnRoomIndex();
    if (spawn < 0) {
        HX_FATAL_CHECK(false, "Unable to find PlayerSpawnPoint");
        Unload();
        return;
    }
    // World 0 alone has the ambient loop; the music starts for any world that loaded some.
    if (mpOwner->GetLevelProgress()->GetWorld() == 0)
        mSounds.StartAmbient();
    mSounds.StartMusic();
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->ResetLevelProgress();
    mRooms.ChangeRoom(mRooms.GetRoom(static_cast<uint32_t>(spawn)));
}

bool LevelState::Load()
{
    // Set before anything is loaded, because Unload returns at once while it is false and the
    // early return below would then leave its packs mounted.
    mLoaded = true;
    mpOwner->CreatePhysicsWorld();
    // The pool manager loads its models with this device, so it must have it before the first
    // Acquire or Preload.
    mpOwner->GetModelPoolManager()->SetDisplayDevice(mpOwner->GetDisplayDevice());
    mHeroPaks = LoadPakPair("vexaroon", nullptr);
    mBossPaks = LoadPakPair("gulpatron", nullptr);
    for (uint32_t i = 0; i < kCharacterPakCount; ++i)
        mCharacterPaks[i] = LoadPakPair(kCharacterPaks[i], nullptr);

    GameSettings& settings = *mpOwner->GetGameSettings();
    char infoName[80];
    // A test run needs no level name. Otherwise a level called "cave" reads "cave.inf", and an
    // empty name ends the load.
    if (settings.IsTestRun()) {
        std::snprintf(infoName, sizeof infoName, "test.inf");
    } else {
        const char* level = settings.GetCurrentLevelName();
        if (level == nullptr || level[0] == '\0') {
            HX_FATAL_CHECK(false, "GameSettings::mCurrentLevel not set");
            return false;
        }
        std::snprintf(infoName, sizeof infoName, "%s.inf", level);
    }
    mLevelInfo.Load(infoName);
    // Without a pak name no level pack is mounted and mLevelPak stays null, which UnloadPack
    // accepts.
    if (const char* pak = mLevelInfo.GetLevelPakName()) {
        char pakName[80];
        std::snprintf(pakName, sizeof pakName, "%s.pak", pak);
        mLevelPak = ResourceManager::GetInstance().LoadPackFile(pakName, 1, 16, 0);
    }
    Manager().LoadMetaTypes("vexaroon.omt");
    mIngameMenuPaks = LoadPakPair("pc_ingamemenus", nullptr);
    LevelManagers::Create();
    if (ObjectCuller* culler = GetLevelServices().mpObjectCuller)
        culler->SetEnabled(ObjectCuller::kCullingSwitch);
    mRooms.Create(mLevelInfo);
    mRooms.SnapshotRooms();
    MessageHub& hub = MessageHub::GetInstance();
    // Unload must name the same message, object and method to take these subscriptions away again.
    hub.Subscribe(kInvalidateDeviceObjects, this, &LevelState::OnInvalidateDeviceObjects);
    hub.Subscribe(kResetDeviceObjects, this, &LevelState::OnResetDeviceObjects);
    CreateLightingEffect();
    mSounds.Load(settings.GetCurrentWorld());
    // Published only after the tables are filled; until then PlayLevelSound and its relatives find
    // null and return -1.
    GetLevelServices().mpLevelSounds = &mSounds;
    return true;
}

void LevelState::Exit() { Unload(); }

void LevelState::Update(float)
{
    if (!mScriptedRoomChange)
        return;
    // Cleared before the door runs, so a request made during the room change is kept for the next
    // update.
    mScriptedRoomChange = false;
    if (Door* door = FindFirstDoor())
        door->ChangeRoom();
    else
        hxCore::Print("ERROR!  The scripted room change found no door in the current room\n");
    // Runs even when no door was found, otherwise the game would stay paused with the player's
    // input off.
    mpOwner->SetPaused(0);
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->SetInputEnabled(true);
}

Door* LevelState::FindFirstDoor() const
{
    Room* room = mRooms.GetCurrentRoom().Get();
    hxGame::ObjectList* list = room != nullptr ? room->GetObjectList() : nullptr;
    Door* found = nullptr;
    if (list != nullptr)
        list->Walk([&found](hxGame::ObjectRef<hxGame::Object>& handle) {
            // The walk is not stopped at a match, so the test for a null result keeps the first
            // door and ignores later ones. Dead objects and handles that no longer resolve are
            // passed over, and the IsA test is what makes the cast below valid.
            hxGame::Object* object = handle.Get();
            if (found == nullptr && object != nullptr && !object->IsDead() && object->IsA(Door::sClassId))
                found = static_cast<Door*>(object);
        });
    return found;
}

// Rooms, sounds and pairs go before the level pak and the object types, so nothing the level
// loaded still holds a file of the pack when it is unloaded.
void LevelState::Unload()
{
    if (!mLoaded)
        return;
    mLoaded = false;
    MessageHub& hub = MessageHub::GetInstance();
    // Unsubscribed first, so a device message cannot recreate the lighting effect while the level
    // is being taken apart.
    hub.Unsubscribe(kInvalidateDeviceObjects, this, &LevelState::OnInvalidateDeviceObjects);
    hub.Unsubscribe(kResetDeviceObjects, this, &LevelState::OnResetDeviceObjects);
    if (ObjectCuller* culler = GetLevelServices().mpObjectCuller)
        culler->SetEnabled(0);
    LevelManagers::Destroy();
    if (DebrisManager* debris = GetLevelServices().mpDebrisManager)
        debris->Clear();
    mpOwner->GetModelPoolManager()->Clear();
    // The current room is deactivated while it still exists; after Destroy there would be no room
    // to ask.
    if (Room* current = mRooms.GetCurrentRoom().Get())
        current->SetActive(0);
    mRooms.Destroy();
    LevelManagers::DestroyPlayer();
    // Purged before ModelCache::Clear deletes the shared models, which ModelCache::Get hands out
    // as plain pointers.
    Manager().PurgeDeadObjects();
    ReleaseLightingEffect();
    ModelCache::Clear();
    mLevelInfo.Unload();
    // Cleared before the tables are released, so the free sound functions cannot reach them from
    // here on.
    GetLevelServices().mpLevelSounds = nullptr;
    mSounds.Release();
    ReleasePair(mIngameMenuPaks);
    ReleasePair(mBossPaks);
    ReleasePair(mHeroPaks);
    // The values are indices into the pak names, so "rhino" (6) goes first and "dropship" (3)
    // second. Each index from 0 to 8 appears once; one left out would keep its pair mounted.
    for (uint32_t index : kCharacterUnloadOrder)
        ReleasePair(mCharacterPaks[index]);
    UnloadPack(mLevelPak);
    Manager().UnloadMetaTypes();
    mpOwner->DestroyPhysicsWorld();
    mpOwner->UnloadGuidanceArrows();
    mpOwner->DrainDisplayDevice();
    Manager().Update(0.0f);
    FreeParticleScratchBuffer();
}

void LevelState::CreateLightingEffect()
{
    // A reset message can arrive while the effect still exists; loading again would take a second
    // reference that ReleaseLightingEffect, which releases once, would not give back.
    if (mLightingEffect != nullptr)
        return;
    mLightingEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", kLightingEffect));
    mpOwner->GetDebugPostEffect()->SetNormalPostEffect(mLightingEffect);
    if (Viewport* scene = mpOwner->GetSceneViewport())
        scene->SetPostEffect(mLightingEffect);
}

void LevelState::ReleaseLightingEffect()
{
    // Both users of the effect let go of it before the resource is released, so neither is left
    // with a stale pointer.
    mpOwner->GetDebugPostEffect()->SetNormalPostEffect(nullptr);
    if (Viewport* scene = mpOwner->GetSceneViewport())
        scene->SetPostEffect(nullptr);
    ResourceManager::GetInstance().Release(mLightingEffect);
    mLightingEffect = nullptr;
}

int LevelState::OnInvalidateDeviceObjects(uint32_t, uintptr_t, uintptr_t)
{
    // A second invalidate message without a reset between them finds no effect and does nothing.
    if (mLightingEffect != nullptr)
        ReleaseLightingEffect();
    return 0;
}

int LevelState::OnResetDeviceObjects(uint32_t, uintptr_t, uintptr_t)
{
    CreateLightingEffect();
    return 0;
}
