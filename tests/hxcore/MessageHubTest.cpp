/*
 * Subscribes recording listeners to the message hub, sends messages and compares the calls that
 * were logged. The listeners of a test write to one log, so a single vector shows who was called,
 * with what and in which order. A listener's action lets a test change subscriptions or send again
 * from inside a call. The hub outlives the listeners and is given their addresses, so each test
 * unsubscribes its own before they go.
 */
#include "hxcore/MessageHub.h"
#include "hxcore/Hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Messages are named per test, so the one process-wide hub carries nothing from one test to the next.
std::uint32_t Id(const std::string& name)
{
    // Works only while a test is running, since the test's name is hashed in front of the given
    // one.
    return CRC32String((::testing::UnitTest::GetInstance()->current_test_info()->name() + name).c_str());
}

// Records every call in a shared log and runs an optional action from inside the call.
struct Listener {
    Listener(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}

    int OnMessage(std::uint32_t, std::uintptr_t arg1, std::uintptr_t arg2)
    {
        mLog.push_back(mName + ":" + std::to_string(arg1) + "," + std::to_string(arg2));
        // The entry is logged first and no member is used after the action, because one test's
        // action deletes this listener.
        if (mAction)
            mAction();
        return 0;
    }
    int OnOther(std::uint32_t, std::uintptr_t, std::uintptr_t)
    {
        mLog.push_back(mName + ":other");
        return 0;
    }

    // A subscription is the pair of object and method, and removing it takes the same pair.
    void Subscribe(std::uint32_t id) { GetMessageHub().Subscribe(id, this, &Listener::OnMessage); }
    void Unsubscribe(std::uint32_t id) { GetMessageHub().Unsubscribe(id, this, &Listener::OnMessage); }

    std::string mName;
    // Refers to the test's own log, so entries outlast a deleted listener.
    std::vector<std::string>& mLog;
    std::function<void()> mAction;
};

using Log = std::vector<std::string>;

TEST(MessageHub, CallsInSubscriptionOrderAndDuplicatesTwice)
{
    Log log;
    Listener a("a", log), b("b", log);
    const std::uint32_t id = Id("Ping");
    a.Subscribe(id);
    b.Subscribe(id);
    a.Subscribe(id);
    GetMessageHub().Subscribe(id, &b, &Listener::OnOther);
    GetMessageHub().Send(id, 1, 2);
    EXPECT_EQ(log, (Log{"a:1,2", "b:1,2", "a:1,2", "b:other"}));

    // One unsubscribe removes both copies of the pair and nothing bound to another method.
    log.clear();
    a.Unsubscribe(id);
    Listener never("never", log);
    // It never subscribed, so this must leave the others' entries alone.
    never.Unsubscribe(id);
    GetMessageHub().Send(id, 3, 4);
    EXPECT_EQ(log, (Log{"b:3,4", "b:other"}));

    b.Unsubscribe(id);
    GetMessageHub().Unsubscribe(id, &b, &Listener::OnOther);
    log.clear();
    // Neither a message whose listeners have all left nor one that never had a listener calls
    // anything.
    GetMessageHub().Send(id, 0, 0);
    GetMessageHub().Send(Id("NobodyListens"), 0, 0);
    EXPECT_TRUE(log.empty());
}

TEST(MessageHub, NamesAreCaseSensitive)
{
    Log log;
    Listener a("a", log);
    a.Subscribe(CRC32String("WM_INPUT_KEY"));
    // The ids differ because the hash is taken without lower-casing.
    GetMessageHub().Send(CRC32String("wm_input_key"), 0, 0);
    EXPECT_TRUE(log.empty());
    GetMessageHub().Send(CRC32String("WM_INPUT_KEY"), 5, 0);
    EXPECT_EQ(log, (Log{"a:5,0"}));
    a.Unsubscribe(CRC32String("WM_INPUT_KEY"));
}

TEST(MessageHub, ArgumentsCarryAddresses)
{
    Log log;
    Listener a("a", log);
    const std::uint32_t id = Id("Address");
    a.Subscribe(id);
    // The integer type is wide enough for a pointer, so the logged decimal shows the whole address
    // arriving.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(&log);
    GetMessageHub().Send(id, address, 0);
    EXPECT_EQ(log, (Log{"a:" + std::to_string(address) + ",0"}));
    a.Unsubscribe(id);
}

TEST(MessageHub, SubscriptionChangesDuringASend)
{
    Log log;
    Listener a("a", log), b("b", log), c("c", log), d("d", log);
    const std::uint32_t id = Id("Change");
    a.Subscribe(id);
    b.Subscribe(id);
    c.Subscribe(id);
    // a removes itself and c, and adds d; b still runs once, c no more, d only from the next send.
    a.mAction = [&] {
        // Removing the entry being called must not make the hub skip b, which comes next.
        a.Unsubscribe(id);
        c.Unsubscribe(id);
        d.Subscribe(id);
    };
    GetMessageHub().Send(id, 1, 0);
    EXPECT_EQ(log, (Log{"a:1,0", "b:1,0"}));

    log.clear();
    GetMessageHub().Send(id, 2, 0);
    EXPECT_EQ(log, (Log{"b:2,0", "d:2,0"}));
    // The action already removed a and c, so only these two are left.
    b.Unsubscribe(id);
    d.Unsubscribe(id);
}

TEST(MessageHub, ListenerDeletedDuringItsOwnCall)
{
    Log log;
    const std::uint32_t id = Id("Delete");
    auto* doomed = new Listener("doomed", log);
    Listener after("after", log);
    doomed->Subscribe(id);
    after.Subscribe(id);
    // The listener's owner goes away inside the call and unsubscribes in doing so.
    doomed->mAction = [&] {
        // Unsubscribing comes first because it needs the object's address; the second send would
        // otherwise still find the deleted listener.
        doomed->Unsubscribe(id);
        delete doomed;
    };
    GetMessageHub().Send(id, 1, 0);
    GetMessageHub().Send(id, 2, 0);
    EXPECT_EQ(log, (Log{"doomed:1,0", "after:1,0", "after:2,0"}));
    after.Unsubscribe(id);
}

TEST(MessageHub, NestedSendCompletesFirst)
{
    Log log;
    Listener outer("outer", log), inner("inner", log), last("last", log);
    const std::uint32_t first = Id("Outer");
    const std::uint32_t second = Id("Inner");
    outer.Subscribe(first);
    last.Subscribe(first);
    inner.Subscribe(second);
    // Send calls its listeners before it returns, so the inner entry falls between outer and last.
    outer.mAction = [&] { GetMessageHub().Send(second, 9, 9); };
    GetMessageHub().Send(first, 1, 1);
    EXPECT_EQ(log, (Log{"outer:1,1", "inner:9,9", "last:1,1"}));
    outer.Unsubscribe(first);
    last.Unsubscribe(first);
    inner.Unsubscribe(second);
}

} // namespace
