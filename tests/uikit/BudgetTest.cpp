// What a movie may take of the host: memory its objects keep, time its calls spend in C, log lines
// and the pixels of its images. Past each, the call (or the load) fails with a line, and play goes on.
#include "KitHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hxTest {
namespace {

using hxUiKit::Value;

// Each script runs out of memory inside a call, which must fail that call alone and leave the view
// usable.
TEST(BudgetTest, CopiesDisplayObjectsKeepCountAgainstTheMovieMemory)
{
    // In the first three bodies the script itself holds a single 1 MiB string, so it is the copies
    // kept by the eight objects that fill the budget. The fourth body does it with 10000 labels
    // for each of eight clips, and the last with 50000 frame actions on one clip.
    const char* const bodies[] = {
        "local s = string.rep('x', 2^20) for i = 1, 8 do text(_root, 't' .. i, {text = s}) end",
        "local s = string.rep('x', 2^20) for i = 1, 8 do text(_root, 't' .. i, {font = s}) end",
        "local s = string.rep('x', 2^20) for i = 1, 8 do text(_root, 't' .. i, {})._text = s end",
        "local labels = {} for i = 1, 10000 do labels['label' .. i] = 1 end "
        "for i = 1, 8 do clip(_root, 'c' .. i, {frames = 2, labels = labels}) end",
        "local c = clip(_root, 'c', {frames = 50000}) for f = 1, 50000 do c:frame(f, attack) end",
    };
    for (const char* body : bodies) {
        KitHarness harness;
        // The body is wrapped in a function so that loading and starting succeed, and the limit is
        // met only in the Invoke below.
        auto view = harness.Start(std::string("function attack() ") + body + " end");
        ASSERT_NE(view, nullptr) << body << ": " << harness.log;
        EXPECT_FALSE(view->Invoke("attack", nullptr, 0, nullptr)) << body;
        EXPECT_TRUE(harness.Logged("not enough memory")) << body << " logged: " << harness.log;
        Value answer;
        // The same Value serves as argument and result. The call needs some memory of its own, so
        // it also shows that the failed call did not leave the budget exhausted.
        EXPECT_TRUE(view->Invoke("tostring", &answer, 1, &answer)) << body << ": the movie still answers";
    }

    KitHarness probe;
    // Loading already runs the script as a probe, so eight imports with 1 MiB names must make the
    // load itself return null.
    EXPECT_EQ(probe.Load("local s = string.rep('u', 2^20) for i = 1, 8 do import(s) end"), nullptr);
    EXPECT_TRUE(probe.Logged("not enough memory")) << "a probe's imports count too: " << probe.log;
}

TEST(BudgetTest, RemovedOrShortenedObjectsGiveTheirMemoryBack)
{
    KitHarness harness;
    // fill stops when memory runs out, count tells how many objects were made, and clear removes
    // them and drops their fields from _root so that a later count starts from none. swap stores
    // and empties a 1 MiB text 100 times on one object, which passes only if each replaced text is
    // given back.
    auto view = harness.Start(R"(
        local s = string.rep('x', 2^20)
        function fill() for i = 1, 8 do text(_root, 't' .. i, {text = s}) end end
        function count() local n = 0 for i = 1, 8 do if _root['t' .. i] then n = n + 1 end end return n end
        function clear() for i = 1, count() do _root['t' .. i]:remove(); _root['t' .. i] = nil end end
        function swap()
            local t = text(_root, 'swap', {})
            for i = 1, 100 do t._text = s; t._text = '' end
            t:remove()
        end
    )");
    ASSERT_NE(view, nullptr) << harness.log;
    Value first, second;
    EXPECT_FALSE(view->Invoke("fill", nullptr, 0, nullptr));
    ASSERT_TRUE(view->Invoke("count", nullptr, 0, &first));
    // At least one object must fit and fewer than the eight asked for, otherwise the limit was not
    // what stopped fill.
    EXPECT_GE(first.number, 1.0);
    EXPECT_LT(first.number, 8.0);
    ASSERT_TRUE(view->Invoke("clear", nullptr, 0, nullptr)) << harness.log;
    EXPECT_TRUE(view->Invoke("swap", nullptr, 0, nullptr)) << harness.log;
    // Failure is expected again: the budget is the same as before, and only the number that fits
    // is of interest.
    EXPECT_FALSE(view->Invoke("fill", nullptr, 0, nullptr));
    view->Invoke("count", nullptr, 0, &second);
    EXPECT_GE(second.number, first.number) << "as many fit again";
}

// The clock moves on 40 ms at every look, so the limit of 1 s is passed at the 26th look within a
// call: a script that starts C work again and again, or runs long, is stopped by time.
TEST(BudgetTest, CWorkAndLongCallsAreStoppedByTime)
{
    // The last body makes its C calls under pcall in an endless loop, so the stop must get through
    // even where the script catches errors.
    const char* const bodies[] = {
        "local t = {} for i = 1, 100 do t[i] = -i end for i = 1, 100 do table.sort(t) end",
        "local s = string.rep('x', 100) for i = 1, 100 do s = s:upper() end",
        "for i = 1, 50000 do local x = i .. '' end",
        "while true do pcall(table.sort, {}) end",
    };
    for (const char* body : bodies) {
        KitHarness harness;
        double now = 0.0;
        // Time depends on the number of looks and not on the machine, so the outcome is the same
        // on a slow or a fast one.
        harness.kit.SetClock([&now] { return now += 0.04; });
        auto view = harness.Start(std::string("function attack() ") + body + " end\n" +
                                  "function short() for i = 1, 10 do table.sort({3, 1, 2}) end return 1 end");
        ASSERT_NE(view, nullptr) << body << ": " << harness.log;
        EXPECT_FALSE(view->Invoke("attack", nullptr, 0, nullptr)) << body;
        EXPECT_TRUE(harness.Logged("more than 1 s in one call")) << body << " logged: " << harness.log;
        // Ten small sorts stay below the 25 looks that fit in a second, so this passes only if the
        // count of time starts afresh with the call.
        EXPECT_TRUE(view->Invoke("short", nullptr, 0, nullptr)) << body << ": the next call has its own time";
    }
}

TEST(BudgetTest, TheHostsAnswerToACallOutTakesNoneOfTheScriptsTime)
{
    KitHarness harness;
    double now = 0.0;
    harness.kit.SetClock([&now] { return now += 0.01; });
    // Five call-outs add 5 s to the clock, far past the 1 s limit, while each look adds only 10
    // ms. The sort after the loop starts C work once more, giving the limit a chance to strike if
    // the host's time had been charged to the script.
    harness.onCall = [&now](const std::string&) { now += 1.0; };
    auto view = harness.Start("function ask() for i = 1, 5 do ExternalInterface.call('Slow') end table.sort({}) end");
    ASSERT_NE(view, nullptr) << harness.log;
    EXPECT_TRUE(view->Invoke("ask", nullptr, 0, nullptr)) << harness.log;
}

TEST(BudgetTest, TraceKeepsToAHundredLinesACall)
{
    KitHarness harness;
    auto view = harness.Start("function say(n) for i = 1, n do trace('line', i) end end");
    ASSERT_NE(view, nullptr) << harness.log;
    const Value many = Value::Number(100000), one = Value::Number(1);
    // Going over the line limit does not fail the call, it only drops lines.
    ASSERT_TRUE(view->Invoke("say", &many, 1, nullptr)) << harness.log;
    EXPECT_TRUE(harness.Logged("trace: line 100\n"));
    EXPECT_FALSE(harness.Logged("trace: line 101\n"));
    ASSERT_TRUE(view->Invoke("say", &one, 1, nullptr));
    EXPECT_EQ(std::count(harness.log.begin(), harness.log.end(), '\n'), 102) << "100 lines, 1 suppressed, 1 more";
    // One fragment spans both calls, so the notice must be the last line of the first call,
    // directly followed by the first line of the second, which has a new allowance.
    EXPECT_TRUE(harness.Logged("trace: more than 100 lines in one call from the game; the rest are suppressed\n"
                               "trace: line 1\n"));
}

TEST(BudgetTest, ImportsResolveOnceAndTheirPixelsAreBounded)
{
    KitHarness harness;
    ASSERT_NE(harness.Load("for i = 1, 1000 do import('menu_bg.dds') end"), nullptr) << harness.log;
    // A thousand imports of one name reach the image loader once.
    EXPECT_EQ(harness.images, (std::vector<std::string>{"load menu_bg.dds"}));

    // A side of 2048 gives 2048 * 2048 * 4 = 16777216 bytes. Four images make exactly 64 MiB,
    // which is still allowed, and the fifth brings the total to 80 MiB.
    harness.imageSide = 2048; // 16 MiB each
    EXPECT_NE(harness.Load("for _, n in ipairs{'a', 'b', 'c', 'd'} do import('menu_' .. n .. '.dds') end"), nullptr)
        << harness.log;
    EXPECT_EQ(harness.Load("for _, n in ipairs{'a', 'b', 'c', 'd', 'e'} do import('menu_' .. n .. '.dds') end"),
              nullptr);
    EXPECT_TRUE(harness.Logged("ERROR!  Movie 'test.ffx' refused: its images take more than 64 MiB\n")) << harness.log;
}

} // namespace
} // namespace hxTest
