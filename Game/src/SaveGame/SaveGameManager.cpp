/*
 * Keeps one save in memory and answers system dialogs at once. SetOperation only records a code;
 * the next Update consumes it, takes the result from mForced or from Run, and sends an event named
 * after the operation. A receiver then reads the outcome through GetResultFlags. Run copies
 * between the game data set through SetSaveGameData, which the manager does not own, and mStored.
 */
#include "SaveGame/SaveGameManager.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"

#include <cstdio>

SaveGameManager& SaveGameManager::GetInstance()
{
    static SaveGameManager instance;
    return instance;
}

void SaveGameManager::Initialise(DisplayDevice*, Renderer*, hxCore::InputActionMapper*)
{
    mPending = eSaveGameOp_None;
    mResult = 0;
}

void SaveGameManager::Shutdown()
{
    // Forgets the caller's data, any waiting operation and the forced results; mStored is kept.
    mpData = nullptr;
    mPending = eSaveGameOp_None;
    mForced.clear();
}

void SaveGameManager::DisableAutoSave()
{
    if (mpData)
        mpData->SetAutoSaveEnabled(false);
}

const char* SaveGameManager::GetOperationName(std::uint32_t op)
{
    switch (op) {
    case eSaveGameOp_Load: return "Load";
    case eSaveGameOp_AutoLoad: return "AutoLoad";
    case eSaveGameOp_Save: return "Save";
    case eSaveGameOp_AutoSave: return "AutoSave";
    case eSaveGameOp_Delete: return "Delete";
    case eSaveGameOp_SingleDelete: return "SingleDelete";
    case eSaveGameOp_AutoDelete: return "AutoDelete";
    case eSaveGameOp_CheckStorageDevicePresent: return "CheckStorageDevicePresent";
    case eSaveGameOp_CheckExistingSave: return "CheckExistingSave";
    case eSaveGameOp_ToggleAutoSave: return "ToggleAutoSave";
    default: return "Unknown";
    }
}

// One slot, not a queue: a second call before Update replaces the first, which then never runs and
// sends no event.
void SaveGameManager::SetOperation(std::uint32_t op, std::uint32_t, std::uint32_t, std::uint32_t) { mPending = op; }

std::int32_t SaveGameManager::Run(std::uint32_t op)
{
    switch (op) {
    case eSaveGameOp_Save:
    case eSaveGameOp_AutoSave:
        // Without game data nothing is stored and the result is 0, which carries neither the
        // success nor the no-save flag.
        if (!mpData)
            return 0;
        mStored = *mpData;
        return kResultSuccess;
    case eSaveGameOp_Load:
    case eSaveGameOp_AutoLoad:
        if (!mStored || !mpData)
            return 0;
        *mpData = *mStored;
        return kResultSuccess;
    case eSaveGameOp_CheckExistingSave: return mStored ? kResultSuccess : kResultNoSave;
    case eSaveGameOp_Delete:
    case eSaveGameOp_SingleDelete:
    // Deleting succeeds even when nothing was stored.
    case eSaveGameOp_AutoDelete: mStored.reset(); return kResultSuccess;
    default: return kResultSuccess;
    }
}

void SaveGameManager::Update(float)
{
    if (mPending == eSaveGameOp_None)
        return;
    const std::uint32_t op = mPending;
    // Cleared before the operation runs and its event is sent, so an operation set in the meantime
    // is kept for the next Update.
    mPending = eSaveGameOp_None;
    const auto forced = mForced.find(op);
    if (forced != mForced.end()) {
        mResult = forced->second;
        // A forced result serves once and bypasses Run, leaving mStored as it was.
        mForced.erase(forced);
    } else {
        mResult = Run(op);
    }
    // The longest name, CheckStorageDevicePresent, makes 40 characters, so every event name fits.
    char message[64];
    std::snprintf(message, sizeof(message), "SaveGame:Event:%s", GetOperationName(op));
    MessageHub::GetInstance().Send(CRC32String(message), 0, 0);
}

SystemUtils& SystemUtils::GetInstance()
{
    static SystemUtils instance;
    return instance;
}

void SystemUtils::Initialise(DisplayDevice*, Renderer*, hxCore::InputActionMapper*) { mResult.reset(); }

void SystemUtils::ShowMessage(const char* key, std::uint32_t, Callback callback, void* user, std::uint32_t)
{
    hxCore::Print("SystemUtils: message %s\n", key);
    // Stored before the callback runs, so GetResult already answers inside it.
    mResult = 1;
    if (callback)
        callback(user, 1);
}

// Reading does not consume the result: it stays until Initialise or Shutdown resets it, or another
// message replaces it.
bool SystemUtils::GetResult(std::int32_t* out) const
{
    if (!mResult)
        return false;
    if (out)
        *out = *mResult;
    return true;
}
