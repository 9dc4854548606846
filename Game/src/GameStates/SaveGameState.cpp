/*
 * Runs one save operation and moves on when the save manager reports its outcome through the
 * message hub. Enter starts the operation, the event handlers receive the result, and those that
 * end the work switch to the return state. A check for an existing save takes one step more: its
 * handler sets a flag, and Update then starts an autoload if a save was found or a first autosave
 * if there was none. The operation and the return state have to be set before each entry, because
 * Exit clears both.
 */
#include "GameStates/SaveGameState.h"

#include "SaveGame/SaveGameManager.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"

#include <algorithm>
#include <cstring>

namespace {

void DisableAutoSave(void*, std::int32_t) { SaveGameManager::GetInstance().DisableAutoSave(); }

// Events of operations started elsewhere arrive with no state to return to.
void ReturnTo(SaveGameState& state, const char* name)
{
    if (name[0] != '\0')
        state.ChangeState(name);
}

// Reads the manager's latest result, so it is meant for use inside the event handlers.
bool Succeeded() { return (SaveGameManager::GetInstance().GetResultFlags() & SaveGameManager::kResultSuccess) != 0; }

// A load under the save manager's platform flag (never set on this platform) ends trophy unlocking.
void ResetTrophiesAfterLoad(VexaroonApp& app)
{
    if (SaveGameManager::GetInstance().GetPlatformFlag() == 1)
        app.ResetTrophyManager();
}

} // namespace

const SaveGameState::Subscription SaveGameState::kSubscriptions[] = {
    {"SaveGame:Event:ToggleAutoSave", &SaveGameState::OnIgnored},
    {"SaveGame:Event:Load", &SaveGameState::OnLoad},
    {"SaveGame:Event:AutoLoad", &SaveGameState::OnAutoLoad},
    {"SaveGame:Event:Save", &SaveGameState::OnIgnored},
    {"SaveGame:Event:AutoSave", &SaveGameState::OnAutoSave},
    {"SaveGame:Event:Delete", &SaveGameState::OnIgnored},
    {"SaveGame:Event:CheckExistingSave", &SaveGameState::OnCheckExistingSave},
    {"SaveGame:Event:StorageDeviceStatusChanged", &SaveGameState::OnStorageDeviceStatusChanged},
};

// The handlers stay subscribed for the object's whole life, not just while the state is current,
// so they also hear of operations started elsewhere.
SaveGameState::SaveGameState()
{
    for (const Subscription& subscription : kSubscriptions)
        MessageHub::GetInstance().Subscribe(CRC32String(subscription.message), this, subscription.handler);
}

SaveGameState::~SaveGameState()
{
    // The same message and handler pairs are removed, or the hub would go on calling a destroyed
    // object.
    for (const Subscription& subscription : kSubscriptions)
        MessageHub::GetInstance().Unsubscribe(CRC32String(subscription.message), this, subscription.handler);
}

void SaveGameState::SetReturnState(const char* name)
{
    // A name that is too long is cut to kMaxReturnState characters, and the terminator follows the
    // last one copied.
    const std::size_t length = std::min(std::strlen(name), kMaxReturnState);
    std::memcpy(mReturnState, name, length);
    mReturnState[length] = '\0';
}

// The mask needs bits 0 and 2 together: 5 and 7 pass, 4 and 6 do not. Progress is collected before
// the operation is set, so what gets written is current.
void SaveGameState::Enter()
{
    // AutoSave (5) and Delete (7) take the game's progress first.
    if ((mOperation & 5u) == 5u)
        mpOwner->GetSaveData()->StoreFromGame();
    SaveGameManager::GetInstance().SetOperation(mOperation, 0, 0, 0);
}

// Starts the follow-up here and not in the handler, so no new operation is set while the hub is
// still delivering the last one's event. Clearing the flag makes it start once.
void SaveGameState::Update(float)
{
    if (mSaveFound) {
        SaveGameManager::GetInstance().SetOperation(eSaveGameOp_AutoLoad, 0, 0, 0);
        mSaveFound = 0;
    } else if (mNoSaveFound) {
        SaveGameManager::GetInstance().SetOperation(eSaveGameOp_AutoSave, 0, 0, 0);
        mNoSaveFound = 0;
    }
}

void SaveGameState::Exit()
{
    mOperation = 0;
    // With the name empty, an event that arrives after the state is left no longer changes state.
    mReturnState[0] = '\0';
}

int SaveGameState::OnIgnored(std::uint32_t, std::uintptr_t, std::uintptr_t) { return 0; }

// Unlike an autoload, this neither applies the data to the game nor leaves the state.
int SaveGameState::OnLoad(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    if (Succeeded())
        ResetTrophiesAfterLoad(*mpOwner);
    return 0;
}

int SaveGameState::OnAutoLoad(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    if (Succeeded()) {
        ResetTrophiesAfterLoad(*mpOwner);
        // Applied before the switch, so the next state starts with the loaded progress.
        mpOwner->GetSaveData()->ApplyToGame();
    } else {
        // A damaged or vanished save must not hold the boot here for good.
        hxCore::Print("ERROR!  The autosave did not load; starting with new progress\n");
    }
    ReturnTo(*this, mReturnState);
    return 0;
}

// Success and failure both go on to the return state; a failure also shows a message and marks the
// owner as failed.
int SaveGameState::OnAutoSave(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    if (!Succeeded()) {
        // Quitting would throw away the run's progress, which a later save can still keep.
        hxCore::Print("ERROR!  The autosave failed; the game goes on without it\n");
        SystemUtils::GetInstance().ShowMessage("cStringAutoSaveFailed", 0, nullptr, nullptr, 0);
        mpOwner->SetFailed();
    }
    ReturnTo(*this, mReturnState);
    return 0;
}

int SaveGameState::OnCheckExistingSave(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    const std::int32_t result = SaveGameManager::GetInstance().GetResultFlags();
    // A positive result is an answer, and its no-save bit tells which one. Zero or a negative
    // value means the check itself failed.
    if (result > 0 && (result & SaveGameManager::kResultNoSave) == 0) {
        mSaveFound = 1;
    } else if (result > 0) {
        mNoSaveFound = 1;
    } else {
        // A save may still be there: a first save now would overwrite it with fresh progress.
        hxCore::Print("ERROR!  Could not check for a save (result %d); going on without loading or saving\n",
                      static_cast<int>(result));
        ReturnTo(*this, mReturnState);
    }
    return 0;
}

int SaveGameState::OnStorageDeviceStatusChanged(std::uint32_t, std::uintptr_t status, std::uintptr_t)
{
    SaveGameManager& manager = SaveGameManager::GetInstance();
    if (!manager.IsAutoSaveEnabled() || status != 2)
        return 0;
    std::int32_t pending = 0;
    if (SystemUtils::GetInstance().GetResult(&pending) && pending == 1)
        return 0;
    // Autosave is not turned off here: DisableAutoSave is handed over with the message as its
    // callback.
    SystemUtils::GetInstance().ShowMessage("cStringAutoSaveOffOnStorageRemoved", 32, &DisableAutoSave, nullptr,
                                           CRC32String("SaveGameSample"));
    return 0;
}
