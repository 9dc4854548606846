/*
 * Pairs an operation code and the name of a follow-up state, both set from outside, with overrides
 * for entering, updating and leaving the state. Message names are bound to member handlers of one
 * shared signature through a single static table.
 */
#pragma once

#include "VexaroonApp.h"

// Runs one save-game operation, may chain a second, then requests the state it was given.
class SaveGameState : public VexaroonApp::AppState {
public:
    // With the terminator this fills the 64 bytes of mReturnState, so the two sizes must change
    // together.
    static constexpr std::size_t kMaxReturnState = 63;

    SaveGameState();
    ~SaveGameState() override;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

    void SetOperation(std::uint32_t op) { mOperation = op; }
    std::uint32_t GetOperation() const { return mOperation; }
    // Keeps at most 63 characters.
    void SetReturnState(const char* name);
    // Points into this object's own buffer, so the pointer must not outlive the state.
    const char* GetReturnState() const { return mReturnState; }

private:
    using Handler = int (SaveGameState::*)(std::uint32_t, std::uintptr_t, std::uintptr_t);
    struct Subscription {
        const char* message;
        Handler handler;
    };
    static const Subscription kSubscriptions[];

    int OnIgnored(std::uint32_t, std::uintptr_t, std::uintptr_t);
    int OnLoad(std::uint32_t, std::uintptr_t, std::uintptr_t);
    int OnAutoLoad(std::uint32_t, std::uintptr_t, std::uintptr_t);
    int OnAutoSave(std::uint32_t, std::uintptr_t, std::uintptr_t);
    int OnCheckExistingSave(std::uint32_t, std::uintptr_t, std::uintptr_t);
    int OnStorageDeviceStatusChanged(std::uint32_t, std::uintptr_t, std::uintptr_t);

    std::uint32_t mOperation = 0;
    char mReturnState[64] = {};
    std::int32_t mSaveFound = 0;
    std::int32_t mNoSaveFound = 0;
};
