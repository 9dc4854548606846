// Hostile movies: each is stopped and logged, and the program goes on.
#include "KitHarness.h"

#include <gtest/gtest.h>

namespace hxTest {
namespace {

using hxUiKit::Value;

struct Hostile {
    const char* body; // the body of the movie's function attack()
    const char* logged;
};

TEST(SandboxTest, HostileCallsFailAndAreLogged)
{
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

TEST(SandboxTest, BytecodeIsRefusedAtLoad)
{
    KitHarness harness;
    EXPECT_EQ(harness.Load("\x1bLua\x51 anything"), nullptr);
    EXPECT_TRUE(harness.Logged("refused"));
}

TEST(SandboxTest, AnErrorEveryFrameStopsTheScriptsAfterSixteenButTheMovieStillDraws)
{
    KitHarness harness;
    auto view = harness.Start(R"(
        rect(_root, "box", {width = 5, height = 5})
        frames = 0
        function onEnterFrame() frames = frames + 1; error("broken frame " .. frames) end
    )");
    ASSERT_NE(view, nullptr);
    view->SetPlaying(true);
    for (int i = 0; i < 40; ++i)
        view->Advance(1.0f / 30.0f, 0);
    EXPECT_TRUE(harness.Logged("broken frame 16"));
    EXPECT_FALSE(harness.Logged("broken frame 17"));
    EXPECT_TRUE(harness.Logged("stops its scripts after 16 errors"));
    Value frames;
    EXPECT_FALSE(view->GetVariable("frames", &frames)) << "no script runs any more";
    view->Display();
    EXPECT_EQ(harness.drawn.size(), 1u);
}

TEST(SandboxTest, RandomNumbersArePerViewAndRepeatable)
{
    const char* source = "function roll() return math.random(1, 1000000) end";
    KitHarness first, second;
    auto a = first.Start(source), b = second.Start(source);
    Value x, y;
    ASSERT_TRUE(a->Invoke("roll", nullptr, 0, &x));
    ASSERT_TRUE(b->Invoke("roll", nullptr, 0, &y));
    EXPECT_EQ(x.number, y.number);
    Value z;
    a->Invoke("roll", nullptr, 0, &z);
    EXPECT_NE(z.number, x.number);
}

} // namespace
} // namespace hxTest
