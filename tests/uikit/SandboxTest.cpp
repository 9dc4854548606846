// Hostile movies: each is stopped and logged, and the program goes on.
#include "KitHarness.h"

#include <gtest/gtest.h>

namespace hxTest {
namespace {

using hxUiKit::Value;

// One attack and a part of the message it must leave in the log. The body is pasted into a Lua
// function, so it has to be valid Lua on its own; a syntax error would fail the load instead of
// the call.
struct Hostile {
    const char* body; // the body of the movie's function attack()
    const char* logged;
};

TEST(SandboxTest, HostileCallsFailAndAreLogged)
{
    // The cases fall into groups: library functions that must be absent, limits on instructions,
    // string length, memory, stack depth and display objects, and protected metatables. The pcall
    // loop shows that a script cannot catch the instruction limit and carry on. In down, the
    // addition after the call prevents a tail call, so the stack really grows. The string.rep case
    // asks for 1048577 characters, and the clip loop asks for 20000 objects against a limit of
    // 10000.
    const Hostile cases[] = {
        {"return loadstring('return 1')()", "attempt to call global 'loadstring'"},
        {"return load(function() return nil end)", "attempt to call global 'load'"},
        {"return dofile('/etc/passwd')", "attempt to call global 'dofile'"},
        {"return io.open('/etc/passwd')", "attempt to index global 'io'"},
        {"return os.execute('true')", "attempt to index global 'os'"},
        {"return require('os')", "attempt to call global 'require'"},
        {"return getfenv(1)", "attempt to call global 'getfenv'"},
        {"return setfenv(1, {})", "attempt to call global 'setfenv'"},
        {"return collectgarbage('count')", "attempt to call global 'collectgarbage'"},
        {"return newproxy(true)", "attempt to call global 'newproxy'"},
        {"return string.find(string.rep('a', 100), '(((a*)*)*)b')", "attempt to call field 'find'"},
        {"return ('x'):gsub('x', 'y')", "attempt to call method 'gsub'"},
        {"return string.dump(attack)", "attempt to call field 'dump'"},
        {"while true do end", "more than 1000000 instructions"},
        {"while true do pcall(function() while true do end end) end", "more than 1000000 instructions"},
        {"return string.rep('x', 1 + 2^20)", "string.rep result longer than"},
        {"local t = {} for i = 1, 1e7 do t[i] = string.rep('y', 1000) .. i end", "not enough memory"},
        {"local function down(n) return 1 + down(n + 1) end return down(1)", "stack overflow"},
        {"return setmetatable(_root, {})", "cannot change a protected metatable"},
        {"getmetatable('').__index = {}", "attempt to index a string value"},
        {"return rect(_root, '_x', {})", "a name without dots"},
        {"for i = 1, 20000 do clip(_root, 'c' .. i) end", "more than 10000 display objects"},
    };
    for (const Hostile& hostile : cases) {
        // A new harness for each case keeps the logs apart, so a message left by an earlier attack
        // cannot satisfy a later check.
        KitHarness harness;
        auto view = harness.Start(std::string("function attack() ") + hostile.body + " end");
        ASSERT_NE(view, nullptr) << hostile.body << ": " << harness.log;
        Value result;
        EXPECT_FALSE(view->Invoke("attack", nullptr, 0, &result)) << hostile.body;
        EXPECT_TRUE(harness.Logged(hostile.logged)) << hostile.body << " logged: " << harness.log;
        // The movie still answers afterwards.
        EXPECT_TRUE(view->Invoke("tostring", &result, 1, &result)) << hostile.body;
    }
}

// Props are read raw: their __index never runs while the new object is being filled in, so it cannot
// remove that object (or its parent) or break off the creation half-way.
TEST(SandboxTest, CreationReadsPropsWithoutRunningTheirIndex)
{
    // What the __index function would do if it ran: remove the object being created, remove its
    // parent, or raise an error.
    const char* const bodies[] = {"_root.holder.victim:remove()", "_root.holder:remove()", "error('from index')"};
    for (const char* body : bodies) {
        KitHarness harness;
        // The name ran is a global so that GetVariable can read it afterwards. The __index
        // function sets it before doing its damage, which makes even a harmless run visible. The
        // props leave out most fields, so an ordinary lookup of a missing one would call __index.
        auto view = harness.Start(std::string(R"(
            ran = false
            local holder = clip(_root, "holder", {})
            function attack()
                local props = setmetatable({x = 4, labels = {open = 1}}, {__index = function()
                    if not ran then ran = true; )") +
                                  body + R"( end
                end})
                return clip(holder, "victim", props)._x
            end
        )");
        ASSERT_NE(view, nullptr) << body << ": " << harness.log;
        Value x, ran;
        ASSERT_TRUE(view->Invoke("attack", nullptr, 0, &x)) << body << ": " << harness.log;
        // The 4 comes from x in the props, so the fields that are present were still applied.
        EXPECT_EQ(x.number, 4.0) << body;
        ASSERT_TRUE(view->GetVariable("ran", &ran));
        EXPECT_FALSE(ran.boolean) << body;
        // The label was given in the same props; finding it by path shows that victim still exists
        // under holder and was filled in completely.
        EXPECT_TRUE(view->GotoLabel("holder.victim", "open", false)) << body;
        EXPECT_EQ(harness.log, "") << body;
    }
}

// A script error raised inside a host call (a __tostring of trace, the path of a call-out's answer)
// unwinds past the call: it must hold nothing that needs freeing then. The leak check at exit sees it.
TEST(SandboxTest, ErrorsRaisedInsideHostCallsLeakNothing)
{
    struct Case {
        const char* call;
        const char* message;
    };
    // The first call fails while trace turns its second argument into text, after the long one.
    // The second fails when the answer's path trap.field is looked up, because reading a missing
    // field of trap runs its __index.
    const Case cases[] = {{"trace(long, bad)", "from tostring"},
                          {"ExternalInterface.call('Find', long)", "from index"}};
    for (const Case& c : cases) {
        KitHarness harness;
        Value answer;
        answer.type = Value::Type::Object;
        answer.text = "trap.field";
        harness.answers["Find"] = answer;
        // The 4000-character string is too long for a std::string to keep inside itself, so a copy
        // lost during unwinding would be a heap block for the leak check to find. A hundred rounds
        // repeat the loss. The pcall catches each error, which is why attack itself succeeds and
        // the log stays empty.
        auto view = harness.Start(std::string(R"(
            local long = string.rep("x", 4000)
            local bad = setmetatable({}, {__tostring = function() error("from tostring") end})
            trap = setmetatable({}, {__index = function() error("from index") end})
            function attack()
                local ok, message
                for i = 1, 100 do ok, message = pcall(function() return )") +
                                  c.call + R"( end) end
                return message
            end
        )");
        ASSERT_NE(view, nullptr) << c.call << ": " << harness.log;
        Value message;
        ASSERT_TRUE(view->Invoke("attack", nullptr, 0, &message)) << c.call << ": " << harness.log;
        EXPECT_NE(message.text.find(c.message), std::string::npos) << c.call << ": " << message.text;
        EXPECT_EQ(harness.log, "") << c.call;
        EXPECT_TRUE(view->Invoke("tostring", &message, 1, &message)) << "the movie still answers";
    }
}

TEST(SandboxTest, BytecodeIsRefusedAtLoad)
{
    KitHarness harness;
    // Escape followed by "Lua" is the signature of precompiled Lua chunks, and 0x51 marks version
    // 5.1. The rest need not be valid, since the load must stop at the signature.
    EXPECT_EQ(harness.Load("\x1bLua\x51 anything"), nullptr);
    EXPECT_TRUE(harness.Logged("refused"));
}

TEST(SandboxTest, AnErrorEveryFrameStopsTheScriptsAfterSixteenButTheMovieStillDraws)
{
    KitHarness harness;
    // The script counts its own frames and puts the count in the message, so the log shows exactly
    // which frame was the last to run.
    auto view = harness.Start(R"(
        rect(_root, "box", {width = 5, height = 5})
        frames = 0
        function onEnterFrame() frames = frames + 1; error("broken frame " .. frames) end
    )");
    ASSERT_NE(view, nullptr);
    view->SetPlaying(true);
    // Forty frames go well past the sixteenth error, leaving room for a seventeenth to show up if
    // the scripts were still running.
    for (int i = 0; i < 40; ++i)
        view->Advance(1.0f / 30.0f, 0);
    EXPECT_TRUE(harness.Logged("broken frame 16"));
    EXPECT_FALSE(harness.Logged("broken frame 17"));
    EXPECT_TRUE(harness.Logged("stops its scripts after 16 errors"));
    Value frames;
    EXPECT_FALSE(view->GetVariable("frames", &frames)) << "no script runs any more";
    view->Display();
    // The one drawn item is the box made at load: stopping the scripts does not take the display
    // objects away.
    EXPECT_EQ(harness.drawn.size(), 1u);
}

TEST(SandboxTest, RandomNumbersArePerViewAndRepeatable)
{
    const char* source = "function roll() return math.random(1, 1000000) end";
    // The two views draw in turn. With one generator shared between them, b would get the second
    // number of the sequence instead of repeating a's first.
    KitHarness first, second;
    auto a = first.Start(source), b = second.Start(source);
    Value x, y;
    ASSERT_TRUE(a->Invoke("roll", nullptr, 0, &x));
    ASSERT_TRUE(b->Invoke("roll", nullptr, 0, &y));
    EXPECT_EQ(x.number, y.number);
    Value z;
    a->Invoke("roll", nullptr, 0, &z);
    // A second draw in the same view must move the sequence on, which rules out a generator reset
    // at every call.
    EXPECT_NE(z.number, x.number);
}

} // namespace
} // namespace hxTest
