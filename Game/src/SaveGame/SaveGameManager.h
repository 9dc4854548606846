#pragma once

#include "SaveGame/Progress.h"

#include <cstdint>
#include <map>
#include <optional>

class DisplayDevice;
class Renderer;
namespace hxCore {
class InputActionMapper;
}

// Save-game operation codes.
enum SaveGameOp : std::uint32_t {
    eSaveGameOp_None = 0,
    eSaveGameOp_Load = 1,
    eSaveGameOp_AutoLoad = 2,
    eSaveGameOp_Save = 4,
    eSaveGameOp_AutoSave = 5,
    eSaveGameOp_Delete = 7,
    eSaveGameOp_SingleDelete = 8,
    eSaveGameOp_AutoDelete = 9,
    eSaveGameOp_CheckStorageDevicePresent = 14,
    eSaveGameOp_CheckExistingSave = 17,
    eSaveGameOp_ToggleAutoSave = 20,
};

// The save-game manager, in its least form: saves live in memory. An operation set now finishes at
// the next Update, which sends "SaveGame:Event:<name>"; its result flags are what the in-memory store
// gives, unless a test has forced the next result of that operation.
class SaveGameManager {
public:
    static constexpr std::int32_t kResultSuccess = 1;
    static constexpr std::int32_t kResultNoSave = 1 << 30;

    static SaveGameManager& GetInstance();

    void Initialise(DisplayDevice* device, Renderer* renderer, hxCore::InputActionMapper* mapper);
    void Shutdown();
    void Update(float dt);
    void Render() {}
    void SetOperation(std::uint32_t op, std::uint32_t userData, std::uint32_t flags, std::uint32_t deferred);
    std::int32_t GetResultFlags() const { return mResult; }
    void SetSaveGameData(GameSaveData* data) { mpData = data; }
    bool IsAutoSaveEnabled() const { return mpData && mpData->IsAutoSaveEnabled(); }
    void DisableAutoSave();
    std::int32_t GetPlatformFlag() const { return 0; }

    // The name an operation's event carries; "Unknown" for a code without one.
    static const char* GetOperationName(std::uint32_t op);

    // Tests: the next run of op ends with these flags; the save kept in memory is replaced.
    void ForceResult(std::uint32_t op, std::int32_t flags) { mForced[op] = flags; }
    void SetStoredSave(const std::optional<GameSaveData>& save) { mStored = save; }
    bool HasStoredSave() const { return mStored.has_value(); }

private:
    std::int32_t Run(std::uint32_t op);

    GameSaveData* mpData = nullptr;
    std::optional<GameSaveData> mStored;
    std::map<std::uint32_t, std::int32_t> mForced;
    std::uint32_t mPending = eSaveGameOp_None;
    std::int32_t mResult = 0;
};

// The system dialogs, in their least form: a message shown is logged and answered at once.
class SystemUtils {
public:
    using Callback = void (*)(void* user, std::int32_t result);

    static SystemUtils& GetInstance();

    void Initialise(DisplayDevice* device, Renderer* renderer, hxCore::InputActionMapper* mapper);
    void Shutdown() { mResult.reset(); }
    void Update(float) {}
    void Render() {}
    void ShowMessage(const char* key, std::uint32_t flags, Callback callback, void* user, std::uint32_t nameId);
    // False while no result is pending.
    bool GetResult(std::int32_t* out) const;

private:
    std::optional<std::int32_t> mResult;
};
