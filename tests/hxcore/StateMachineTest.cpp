/*
 * Drives a state machine whose states write each call they receive into a log held by their common
 * owner, so a test can compare the exact order of calls with an expected list. The fixture binds
 * the machine to the owner and registers two states. A test then requests changes, steps the
 * machine with Update and empties the log between steps. Hooks on the states issue further
 * requests from inside Update, Enter and Exit, which is where the order of switching matters most.
 */
#include "hxcore/StateMachine.h"
#include "RecordingApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Owner {
    // Every state reaches this one list through mpOwner, so entries from different states keep
    // their real order.
    std::vector<std::string> log;
};

using Machine = hxGame::StateMachine<Owner>;
using Log = std::vector<std::string>;

// Logs every call into its owner and runs optional actions from inside Update, Enter and Exit.
class LoggingState : public Machine::BaseState {
public:
    void Update(float) override { Record("update", mOnUpdate); }
    void Enter() override { Record("enter", mOnEnter); }
    void Exit() override { Record("exit", mOnExit); }
    void Render() override { mpOwner->log.push_back(std::string(GetName()) + ".render"); }

    // An empty function is skipped by Record, so a state only logs until a test sets one of these.
    std::function<void()> mOnUpdate, mOnEnter, mOnExit;
    // Points at a flag in the test, because a deleted state can't be asked whether it is gone. The
    // flag has to outlive the state.
    bool* mDestroyed = nullptr;
    ~LoggingState() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }

private:
    void Record(const char* what, const std::function<void()>& action)
    {
        // The entry is written before the action runs, so calls caused by the action appear after
        // it.
        mpOwner->log.push_back(std::string(GetName()) + "." + what);
        if (action)
            action();
    }
};

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest()
    {
        mMachine.Initialise(&mOwner);
        mA = Add("A");
        mB = Add("B");
    }
    LoggingState* Add(const char* name)
    {
        // The machine takes the state over: Shutdown deletes it, and AddState deletes it if the
        // name is taken. Tests hold plain pointers and don't delete them.
        auto* state = new LoggingState;
        mMachine.AddState(name, state);
        return state;
    }
    // Leaves an empty log behind, so the next check sees only what happened since this one.
    Log TakeLog() { return std::exchange(mOwner.log, {}); }

    // Declared before mMachine and therefore destroyed after it, since the states held by the
    // machine point at this owner.
    Owner mOwner;
    Machine mMachine;
    LoggingState* mA;
    LoggingState* mB;
};

TEST_F(StateMachineTest, ChangesHappenAtTheNextUpdateAfterTheOldStatesUpdate)
{
    // The request returns the CRC of the name as the state's id but switches nothing, so the
    // current state is still null afterwards.
    EXPECT_EQ(mMachine.ChangeState("A"), CRC32String("A"));
    EXPECT_EQ(mMachine.GetCurrentState(), nullptr);
    mMachine.Update(0.1f);
    // There was no state to update, and the state just entered has to wait for the next pass for
    // its first update.
    EXPECT_EQ(TakeLog(), (Log{"A.enter"}));
    EXPECT_EQ(mMachine.GetCurrentState(), mA);

    mMachine.ChangeState("B");
    EXPECT_FALSE(mMachine.IsInState("B"));
    mMachine.Update(0.1f);
    EXPECT_EQ(TakeLog(), (Log{"A.update", "A.exit", "B.enter"}));
    EXPECT_TRUE(mMachine.IsInState("B"));
    EXPECT_EQ(mMachine.GetPreviousStateId(), CRC32String("A"));

    mMachine.Render();
    EXPECT_EQ(TakeLog(), (Log{"B.render"}));
}

TEST_F(StateMachineTest, OnlyTheLastRequestCountsAndTheCurrentOneCancels)
{
    mMachine.ChangeState("A");
    mMachine.Update(0);
    mMachine.ChangeState("B");
    // This replaces the request for B. The requested state is then the current one, so Update runs
    // A without an exit or an enter.
    mMachine.ChangeState(CRC32String("A"));
    mMachine.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.enter", "A.update"}));
}

TEST_F(StateMachineTest, RequestsFromInsideStates)
{
    mMachine.ChangeState("A");
    mMachine.Update(0);
    TakeLog();
    // Asked for in Update: switched in the same machine update.
    mA->mOnUpdate = [&] { mA->ChangeState("B"); };
    mMachine.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.update", "A.exit", "B.enter"}));

    // Asked for in Exit: replaces the pending request at once. Asked for in Enter: the next update.
    mA->mOnUpdate = nullptr;
    mB->mOnExit = [&] { mB->ChangeState("A"); };
    mA->mOnEnter = [&] { mA->ChangeState("B"); };
    // No state has this name. Without the request made in B's Exit, the machine would end this
    // update with no current state.
    mMachine.ChangeState("Nowhere");
    mMachine.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"B.update", "B.exit", "A.enter"}));
    mA->mOnEnter = nullptr;
    mB->mOnExit = nullptr;
    // The request for B made in A's Enter is still pending, so no new ChangeState is needed here.
    mMachine.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.update", "A.exit", "B.enter"}));
}

TEST_F(StateMachineTest, UnknownNameIsLookedUpAgainUntilItExists)
{
    mMachine.ChangeState("A");
    mMachine.Update(0);
    TakeLog();
    mMachine.ChangeState("Late");
    mMachine.Update(0);
    // The old state is exited before the missing name matters, which leaves the machine without a
    // current state and with id 0.
    EXPECT_EQ(TakeLog(), (Log{"A.update", "A.exit"}));
    EXPECT_EQ(mMachine.GetCurrentState(), nullptr);
    EXPECT_EQ(mMachine.GetCurrentStateId(), 0u);
    mMachine.Update(0);
    EXPECT_TRUE(TakeLog().empty());

    // Registering the state is enough, because the request for its name is still pending.
    LoggingState* late = Add("Late");
    mMachine.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"Late.enter"}));
    EXPECT_EQ(mMachine.GetCurrentState(), late);
    // Names are case-sensitive.
    mMachine.ChangeState("late");
    mMachine.Update(0);
    EXPECT_EQ(mMachine.GetCurrentState(), nullptr);
}

TEST_F(StateMachineTest, ExitCurrentStateReentersTheRequestedState)
{
    mMachine.ChangeState("A");
    mMachine.Update(0);
    // Exits A at once but keeps A as the requested state, so the next Update enters it again. A
    // gets no update in between.
    mMachine.ExitCurrentState();
    EXPECT_EQ(mMachine.GetCurrentStateId(), 0u);
    mMachine.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.enter", "A.exit", "A.enter"}));
}

TEST_F(StateMachineTest, ChangeStateNowSwitchesWithoutAnUpdate)
{
    mMachine.ChangeStateNow("A");
    // A is already current, so the second call neither exits nor enters it.
    mMachine.ChangeStateNow("A");
    EXPECT_EQ(TakeLog(), (Log{"A.enter"}));
    mMachine.ChangeStateNow("B");
    EXPECT_EQ(TakeLog(), (Log{"A.exit", "B.enter"}));
    EXPECT_TRUE(mMachine.IsInState("B"));
}

TEST_F(StateMachineTest, SwitchingFromInsideExitExitsAndEntersOnce)
{
    LoggingState* c = Add("C");
    const auto now = [&] { mMachine.ChangeStateNow("C"); };
    const auto exitThenUpdate = [&] {
        mMachine.ExitCurrentState();
        // C is named before the nested update, which would otherwise enter the state requested
        // earlier.
        mMachine.ChangeState("C");
        mMachine.Update(0);
    };
    const auto changeToB = [&] { mMachine.ChangeStateNow("B"); };
    const auto exitCurrent = [&] { mMachine.ExitCurrentState(); };
    // {what leaves A, what A's Exit does}
    const std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>>> cases = {
        {"switch, ChangeStateNow in Exit", changeToB, now},
        {"switch, ExitCurrentState and Update in Exit", changeToB, exitThenUpdate},
        {"ExitCurrentState, ChangeStateNow in Exit", exitCurrent, now},
        {"ExitCurrentState, ExitCurrentState and Update in Exit", exitCurrent, exitThenUpdate},
    };
    for (const auto& [how, leave, nested] : cases) {
        SCOPED_TRACE(how);
        // Later passes start from C, so the log now holds its exit as well as A's enter. Both are
        // dropped to leave only what the case itself causes.
        mMachine.ChangeStateNow("A");
        TakeLog();
        bool done = false; // once only, so a second Exit shows in the log rather than recursing
        mA->mOnExit = [&done, inner = nested] {
            if (!std::exchange(done, true))
                inner();
        };
        leave();
        // The hook refers to this pass's done, so it is removed before that variable goes out of
        // scope.
        mA->mOnExit = nullptr;
        // The switch made inside Exit wins: B, the target of the outer switch in the first two
        // cases, is not entered.
        EXPECT_EQ(TakeLog(), (Log{"A.exit", "C.enter"}));
        EXPECT_EQ(mMachine.GetCurrentState(), c);
        EXPECT_TRUE(mMachine.IsInState("C"));
    }
}

TEST_F(StateMachineTest, AddingAnExistingNameKeepsTheRegisteredState)
{
    hxTest::RecordingApp app;
    mMachine.ChangeState("A");
    mMachine.Update(0);
    bool destroyed = false;
    auto* duplicate = new LoggingState;
    duplicate->mDestroyed = &destroyed;
    // The id is returned even though the state is refused. The refused object is deleted inside
    // the call and can't be used afterwards.
    EXPECT_EQ(mMachine.AddState("A", duplicate), CRC32String("A"));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(app.Logged("ERROR!  State \"A\" is already added"));
    EXPECT_EQ(mMachine.GetCurrentState(), mA);
    mMachine.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.enter", "A.update"}));
}

TEST_F(StateMachineTest, ShutdownExitsAndDeletesEveryState)
{
    bool destroyed = false;
    // B is not entered in this test, so its flag shows that Shutdown also deletes states that
    // aren't current, while only A gets an Exit.
    mB->mDestroyed = &destroyed;
    mMachine.ChangeState("A");
    mMachine.Update(0);
    mMachine.Shutdown();
    EXPECT_EQ(TakeLog(), (Log{"A.enter", "A.exit"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(mMachine.GetCurrentState(), nullptr);
    EXPECT_FALSE(mMachine.IsInitialised());
    EXPECT_FALSE(mMachine.IsInState("A"));

    // Used again, the machine enters the state it was last in.
    mMachine.Initialise(&mOwner);
    // Shutdown dropped the registrations and deleted the old A, so the name is free again and mA
    // must be replaced.
    mA = Add("A");
    mMachine.ChangeState("A");
    mMachine.Update(0);
    EXPECT_EQ(mMachine.GetCurrentState(), mA);
    EXPECT_EQ(TakeLog(), (Log{"A.enter"}));
}

TEST(StateMachine, LongNamesAreCutButKeyedWhole)
{
    Owner owner;
    Machine machine;
    machine.Initialise(&owner);
    auto* state = new LoggingState;
    // GetName keeps the first 31 of these 40 characters, while the id is the CRC of all 40. A
    // shortened name therefore can't be used to work out the id.
    const std::string name(40, 'n');
    EXPECT_EQ(machine.AddState(name.c_str(), state), CRC32String(name.c_str()));
    EXPECT_EQ(std::string(state->GetName()), name.substr(0, 31));
}

} // namespace
