#pragma once

#include "Level/LevelInfo.h"
#include "Level/LevelRooms.h"
#include "Level/LevelSounds.h"
#include "VexaroonApp.h"

#include <array>
#include <cstdint>

class Door;
class Effect;
class PackFile;
struct PakPair;

// The application state of a running level: Enter loads it (packs, information file, object types,
// rooms, sounds, music) and activates the spawn room; Exit unloads it all again. The level itself is
// stepped by the application's frame.
class LevelState : public VexaroonApp::AppState {
public:
    static constexpr uint32_t kCharacterPakCount = 9;

    LevelState();
    ~LevelState() override;

    void Enter() override;
    void Exit() override;
    // Runs the scripted room change when one was asked for.
    void Update(float) override;
    void Render() override {}

    hxGame::ObjectRef<Room> GetRoom(uint32_t index) const { return mRooms.GetRoom(index); }
    uint32_t GetRoomCount() const { return mRooms.GetRoomCount(); }
    hxGame::ObjectRef<Room> GetCurrentRoom() const { return mRooms.GetCurrentRoom(); }
    void SetCurrentRoom(const hxGame::ObjectRef<Room>& room) { mRooms.SetCurrentRoom(room); }
    int32_t FindSpawnRoomIndex() const { return mRooms.FindSpawnRoomIndex(); }
    void SnapshotRooms() { mRooms.SnapshotRooms(); }
    void ReloadRooms() { mRooms.ReloadRooms(); }
    LevelRooms& GetRooms() { return mRooms; }

    hxAudio::AudioResource* GetSound(uint32_t index) const { return mSounds.GetSound(index); }
    hxAudio::AudioResource* GetSound3D(uint32_t index) const { return mSounds.GetSound3D(index); }
    int32_t GetMusicChannel() const { return mSounds.GetMusicChannel(); }
    int32_t PlaySound(uint32_t index) const { return mSounds.PlaySound(index); }
    int32_t PlaySound3D(uint32_t index, const Vector3& position, int32_t loop) const
    {
        return mSounds.PlaySound3D(index, position, loop);
    }
    const LevelSounds& GetSounds() const { return mSounds; }
    const LevelInfo& GetLevelInfo() const { return mLevelInfo; }
    bool IsLoaded() const { return mLoaded; }
    // After the final cutscene: the next update takes the hero through the current room's first door
    // into the room beyond, unpauses the game and gives the hero his input back.
    void RequestScriptedRoomChange() { mScriptedRoomChange = true; }
    bool IsScriptedRoomChangePending() const { return mScriptedRoomChange; }

private:
    // Loads everything up to the rooms; false (after a fatal check) when the level cannot run.
    bool Load();
    void Unload();
    // The first door of the current room's objects, or null.
    Door* FindFirstDoor() const;
    void CreateLightingEffect();
    void ReleaseLightingEffect();
    int OnInvalidateDeviceObjects(uint32_t, uintptr_t, uintptr_t);
    int OnResetDeviceObjects(uint32_t, uintptr_t, uintptr_t);

    LevelRooms mRooms;
    LevelInfo mLevelInfo;
    PakPair* mHeroPaks = nullptr;
    PakPair* mBossPaks = nullptr;
    PakPair* mIngameMenuPaks = nullptr;
    Effect* mLightingEffect = nullptr;
    LevelSounds mSounds;
    PackFile* mLevelPak = nullptr;
    std::array<PakPair*, kCharacterPakCount> mCharacterPaks{};
    bool mLoaded = false;
    bool mScriptedRoomChange = false;
};
