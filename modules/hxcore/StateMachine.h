#pragma once

#include "hxcore/Application.h"
#include "hxcore/Containers.h"
#include "hxcore/Hash.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

namespace hxGame {

// Named states of an owner of class T. A change request is only recorded; the switch happens in
// the next Update, after the current state's own update. Main thread only.
template <class T>
class StateMachine {
public:
    class BaseState {
    public:
        BaseState() = default;
        virtual ~BaseState() = default;
        BaseState(const BaseState&) = delete;
        BaseState& operator=(const BaseState&) = delete;

        virtual void Update(float dt) = 0;
        virtual void Enter() = 0;
        virtual void Exit() = 0;
        virtual void Render() {}

        const char* GetName() const { return mName; }
        std::uint32_t ChangeState(const char* name) { return mpMachine->ChangeState(name); }
        void ChangeState(std::uint32_t id) { mpMachine->ChangeState(id); }

    protected:
        StateMachine* mpMachine = nullptr;
        T* mpOwner = nullptr;

    private:
        friend class StateMachine;
        char mName[32] = {};
    };

    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    void Initialise(T* owner)
    {
        mpOwner = owner;
        mInitialised = true;
    }

    // Takes ownership of the state. A name that already has a state keeps it: the newcomer is
    // discarded, since replacing a state that may be running would leave the machine pointing at it.
    std::uint32_t AddState(const char* name, BaseState* state)
    {
        std::unique_ptr<BaseState> owned(state);
        const std::uint32_t id = CRC32String(name, 0);
        if (mStates.contains(id)) {
            hxCore::Print("ERROR!  State \"%s\" is already added; the new one is discarded\n", name);
            return id;
        }
        state->mpMachine = this;
        state->mpOwner = mpOwner;
        // Names are at most 31 characters; the id is taken from the whole name.
        const std::size_t length = std::min(std::strlen(name), sizeof(state->mName) - 1);
        std::memcpy(state->mName, name, length);
        mStates.emplace(id, std::move(owned));
        return id;
    }

    void ChangeState(std::uint32_t id) { mRequestedId = id; }
    std::uint32_t ChangeState(const char* name)
    {
        mRequestedId = CRC32String(name, 0);
        return mRequestedId;
    }

    void Update(float dt)
    {
        if (mpCurrentState)
            mpCurrentState->Update(dt);
        SwitchToRequested();
    }

    void Render()
    {
        if (mpCurrentState)
            mpCurrentState->Render();
    }

    // Switches at once, without an update of the old state.
    void ChangeStateNow(const char* name)
    {
        ChangeState(name);
        SwitchToRequested();
    }

    // Leaves the request as it is, so the next update enters the requested state again.
    void ExitCurrentState()
    {
        if (LeaveCurrentState())
            mCurrentId = 0;
    }

    bool IsInState(const char* name) const { return CRC32String(name, 0) == mCurrentId; }
    BaseState* GetCurrentState() const { return mpCurrentState; }
    std::uint32_t GetCurrentStateId() const { return mCurrentId; }
    std::uint32_t GetPreviousStateId() const { return mPreviousId; }
    bool IsInitialised() const { return mInitialised; }

    void Shutdown()
    {
        if (mpCurrentState)
            mpCurrentState->Exit();
        mpCurrentState = nullptr;
        mStates.clear();
        hxCore::ReleaseIfEmpty(mStates);
        mInitialised = false;
        // A machine initialised again starts afresh: an old id would keep it from entering that state.
        mPreviousId = mCurrentId = mRequestedId = 0;
    }

private:
    // Exits the current state, taken out first so that a switch made from inside Exit cannot exit it
    // again; false when such a switch has already entered its state.
    bool LeaveCurrentState()
    {
        if (BaseState* leaving = std::exchange(mpCurrentState, nullptr)) {
            leaving->Exit();
            return mpCurrentState == nullptr;
        }
        return true;
    }

    // A request for a name no state has leaves the machine without a current state; the request
    // stays pending and is looked up again at every update.
    void SwitchToRequested()
    {
        if (mCurrentId == mRequestedId || !LeaveCurrentState())
            return;
        // Read after Exit, which may itself have changed the request.
        const auto found = mStates.find(mRequestedId);
        if (found == mStates.end()) {
            ExitCurrentState();
            return;
        }
        mPreviousId = mCurrentId;
        mCurrentId = mRequestedId;
        mpCurrentState = found->second.get();
        mpCurrentState->Enter();
    }

    std::uint32_t mPreviousId = 0;
    std::uint32_t mCurrentId = 0;
    std::uint32_t mRequestedId = 0;
    BaseState* mpCurrentState = nullptr;
    T* mpOwner = nullptr;
    std::unordered_map<std::uint32_t, std::unique_ptr<BaseState>> mStates;
    bool mInitialised = false;
};

} // namespace hxGame
