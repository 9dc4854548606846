// Timelines, values, paths and call-outs of Lua movies.
#include "KitHarness.h"

#include "platform/uikit/lua/LuaView.h"

#include <gtest/gtest.h>

namespace hxTest {
namespace {

using hxUiKit::Value;

// Half of a timeline step at the default 30 frames a second.
constexpr float kDt = 1.0f / 60.0f;

TEST(LuaKitTest, ProbeReadsTheStageAndResolvesImportsAtLoad)
{
    KitHarness harness;
    // An import with a size goes to the image creator and one without goes to the loader, as the
    // two recorded lines show. The call-out at the end would be recorded if the probe passed it
    // on.
    auto def = harness.Load(R"(
        stage{width = 640, height = 480, frames = 12}
        local sized = import("menu_bg.dds", {width = 64, height = 32})
        local own = import("menu_icon.tga")
        ExternalInterface.call("DuringProbe")
    )");
    ASSERT_NE(def, nullptr) << harness.log;
    EXPECT_EQ(def->GetWidth(), 640.0f);
    EXPECT_EQ(def->GetHeight(), 480.0f);
    EXPECT_EQ(def->GetFrameCount(), 12u);
    EXPECT_EQ(harness.images, (std::vector<std::string>{"create menu_bg.dds 64 32", "load menu_icon.tga"}));
    EXPECT_TRUE(harness.calls.empty()) << "call-outs of the probe are dropped";

    // An empty script is a valid movie and shows the stage defaults.
    auto plain = harness.Load("");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetWidth(), 1280.0f);
    EXPECT_EQ(plain->GetHeight(), 720.0f);
    EXPECT_EQ(plain->GetFrameCount(), 1u);
}

TEST(LuaKitTest, MissingOrBrokenMoviesAreRefusedWithALogLine)
{
    // Three ways to fail are covered: no such file, a text that does not compile, and a script
    // that raises an error while it runs.
    KitHarness harness;
    EXPECT_EQ(harness.kit.CreateMovie("absent.ffx", 0), nullptr);
    EXPECT_TRUE(harness.Logged("failed to open 'absent.ffx'"));
    EXPECT_EQ(harness.Load("this is not lua"), nullptr);
    EXPECT_EQ(harness.Load("error('at the top')"), nullptr);
    EXPECT_TRUE(harness.Logged("at the top"));
}

// Steps at 30 fps under 1/60 s frames: a step every second advance.
TEST(LuaKitTest, TimelineStepsAtTheStageRateAndWraps)
{
    KitHarness harness;
    auto view = harness.Start(R"(
        stage{frames = 3}
        steps = 0
        function onEnterFrame() steps = steps + 1 end
    )");
    ASSERT_NE(view, nullptr);
    view->SetPlaying(true);
    Value steps;
    // Six advances add up to 0.1 s, which is three steps.
    for (int i = 0; i < 6; ++i)
        view->Advance(kDt, 0);
    ASSERT_TRUE(view->GetVariable("steps", &steps));
    EXPECT_EQ(steps.number, 3.0);
    EXPECT_EQ(view->GetCurrentFrame(), 1u) << "frames 2, 3 and back to 1";

    // A full second would be 30 steps, but the cap of four gives 3 + 4 = 7. The cap keeps a long
    // pause from being replayed in one go.
    view->Advance(1.0f, 0);
    view->GetVariable("steps", &steps);
    EXPECT_EQ(steps.number, 7.0) << "at most four steps an advance";
}

TEST(LuaKitTest, StoppedViewIsFrozen)
{
    KitHarness harness;
    // getTimer gives the view's own time in milliseconds, which lets the test see whether that
    // time moves.
    auto view = harness.Start("stage{frames = 10}\nfunction clock() return getTimer() end");
    ASSERT_NE(view, nullptr);
    view->SetPlaying(false);
    // Half a second passes here, enough for 15 steps if the view were playing.
    for (int i = 0; i < 30; ++i)
        view->Advance(kDt, 0);
    Value clock;
    ASSERT_TRUE(view->Invoke("clock", nullptr, 0, &clock));
    EXPECT_EQ(clock.number, 0.0);
    EXPECT_EQ(view->GetCurrentFrame(), 1u);
    view->SetPlaying(true);
    // The whole 500 ms reach the clock in a single advance, although the steps of an advance are
    // capped. The stopped time from before is not made up for.
    view->Advance(0.5f, 0);
    view->Invoke("clock", nullptr, 0, &clock);
    EXPECT_EQ(clock.number, 500.0);
}

TEST(LuaKitTest, FrameActionsRunParentFirstThenEnterFrameThenGotos)
{
    KitHarness harness;
    // Each handler adds a word to order, so the final string is the exact sequence of one step.
    // The child's action is registered before the root's, which shows that order of registration
    // does not decide.
    auto view = harness.Start(R"(
        stage{frames = 4, labels = {last = 4}}
        order = ""
        local child = clip(_root, "child", {frames = 2})
        child:frame(2, function() order = order .. "child2 " end)
        frame(2, function() order = order .. "root2 "; gotoAndStop("last"); order = order .. "asked " end)
        frame(4, function() order = order .. "root4 " end)
        function onEnterFrame() order = order .. "enter " end
    )");
    ASSERT_NE(view, nullptr) << harness.log;
    view->SetPlaying(true);
    // One advance of 1/30 s is exactly one step. The root enters frame 2 and asks for "last", yet
    // carries on to add "asked", because the jump waits. The child's action and onEnterFrame
    // follow, and only then does the jump run the action of frame 4.
    view->Advance(1.0f / 30.0f, 0);
    Value order;
    ASSERT_TRUE(view->GetVariable("order", &order));
    EXPECT_EQ(order.text, "root2 asked child2 enter root4 ");
    EXPECT_EQ(view->GetCurrentFrame(), 4u);
    view->Advance(1.0f / 30.0f, 0);
    EXPECT_EQ(view->GetCurrentFrame(), 4u) << "stopped by the goto";
}

// A step looks at each clip a few times however many there are, and still skips a clip that an
// earlier one removed on the way.
TEST(LuaKitTest, AStepsWorkGrowsWithTheClipsNotTheirSquare)
{
    // The number of clips is put in front as a Lua assignment, and the newline at the start of
    // this text ends that line. The root's handler removes c2 on its first run, before the clips'
    // own handlers get their turn.
    constexpr const char* kClips = R"(
        stage{frames = 2}
        entered = 0
        for i = 1, clips do
            clip(_root, "c" .. i, {frames = 2}).onEnterFrame = function() entered = entered + 1 end
        end
        function onEnterFrame() if not removed then removed = true; c2:remove() end end
    )";
    std::uint64_t visits[2] = {};
    const int counts[2] = {500, 5000};
    for (int i = 0; i < 2; ++i) {
        KitHarness harness;
        auto view = harness.Start("clips = " + std::to_string(counts[i]) + kClips);
        ASSERT_NE(view, nullptr) << harness.log;
        // The cast is valid because the harness creates its views through LuaKit, and it is needed
        // to reach the visit counter.
        const auto& lua = static_cast<const hxUiKit::LuaView&>(*view);
        // Taken after the start, so that visits spent on building the clips are left out of the
        // difference.
        const std::uint64_t before = lua.GetNodeVisits();
        view->Advance(1.0f / 30.0f, 0);
        visits[i] = lua.GetNodeVisits() - before;
        Value entered;
        ASSERT_TRUE(view->GetVariable("entered", &entered));
        // 499 and 4999: c2 was due in this step but must not be entered after its removal.
        EXPECT_EQ(entered.number, counts[i] - 1) << "all but the removed clip";
    }
    // Ten times the clips should cost about ten times the visits. Work that grew with the square
    // would cost about a hundred times as many, so a factor of 11 leaves room for fixed costs and
    // still tells the two apart.
    EXPECT_LT(visits[1], 11 * visits[0]) << visits[0] << " visits for 500 clips, " << visits[1] << " for 5000";
}

TEST(LuaKitTest, ValuesCrossBothWays)
{
    KitHarness harness;
    // describe tests for null before nil, because the kit's null is a value of its own and must
    // not arrive as Lua's nil.
    auto view = harness.Start(R"(
        function echo(...) return ... end
        function describe(v) if v == null then return "null" elseif v == nil then return "nil" end return type(v) end
        list = Array("a", "b")
        settings = {volume = 3}
    )");
    ASSERT_NE(view, nullptr) << harness.log;
    // The text holds letters outside ASCII, so its bytes must come through unchanged, and 3.7
    // would show any rounding to a whole number.
    const Value cases[] = {Value::Null(), Value::Bool(true), Value::Number(3.7), Value::String("crème brûlée")};
    for (const Value& value : cases) {
        Value back;
        ASSERT_TRUE(view->Invoke("echo", &value, 1, &back));
        EXPECT_EQ(back.type, value.type);
        EXPECT_EQ(back.number, value.number);
        EXPECT_EQ(back.text, value.text);
    }
    Value answer;
    // Only the first case, Null, is passed here. The call below passes no argument at all, which
    // the script sees as nil.
    view->Invoke("describe", cases, 1, &answer);
    EXPECT_EQ(answer.text, "null");
    view->Invoke("describe", nullptr, 0, &answer);
    EXPECT_EQ(answer.text, "nil");

    // Two elements are read from kit index 0 on, so the second holds Lua's element 2.
    Value element[2];
    ASSERT_TRUE(view->GetArrayElements("_root.list", 0, element, 2));
    EXPECT_EQ(element[1].text, "b") << "kit index 1 is Lua index 2";
    ASSERT_TRUE(view->GetVariable("list", &answer));
    EXPECT_EQ(answer.type, Value::Type::Array);
    ASSERT_TRUE(view->GetVariable("settings", &answer));
    EXPECT_EQ(answer.type, Value::Type::Object);
    // A table does not cross as a copy of its contents: the text of the value is the path by which
    // the host can reach it.
    EXPECT_EQ(answer.text, "settings");
    ASSERT_TRUE(view->SetVariable("settings.volume", Value::Number(5), 2));
    // Written through the short path and read through the one starting at _root, which shows that
    // both name the same variable.
    view->GetVariable("_root.settings.volume", &answer);
    EXPECT_EQ(answer.number, 5.0);
    // Setting a member does not create a missing parent on the way.
    EXPECT_FALSE(view->SetVariable("absent.volume", Value::Number(1), 0));
    EXPECT_FALSE(view->GetVariable("settings.absent", &answer));
    EXPECT_FALSE(view->Invoke("settings", nullptr, 0, &answer)) << "not a function";
}

TEST(LuaKitTest, PropertiesAndGotosOfDisplayObjects)
{
    KitHarness harness;
    // panel is a local of the script, yet the host finds it by path, because clip registers the
    // object under its name in _root.
    auto view = harness.Start(R"(
        local panel = clip(_root, "panel", {x = 10, frames = 5, labels = {open = 3}})
        rect(panel, "box", {width = 4, height = 4})
        function read() return panel._x, panel._name end
    )");
    ASSERT_NE(view, nullptr) << harness.log;
    Value x;
    ASSERT_TRUE(view->GetVariable("panel._x", &x));
    EXPECT_EQ(x.number, 10.0);
    ASSERT_TRUE(view->SetVariable("panel._rotation", Value::Number(90), 0));
    hxUiKit::DisplayInfo info;
    ASSERT_TRUE(view->GetDisplayInfo("_root.panel", &info));
    EXPECT_EQ(info.rotation, 90.0);
    // Both alpha and x are changed in the struct, but the mask names alpha alone, so the 99 must
    // be ignored.
    info.alpha = 50;
    info.x = 99;
    info.mask = hxUiKit::DisplayInfo::eAlpha;
    ASSERT_TRUE(view->SetDisplayInfo("panel", info));
    view->GetDisplayInfo("panel", &info);
    EXPECT_EQ(info.alpha, 50.0);
    EXPECT_EQ(info.x, 10.0) << "only the masked member changes";

    // The label "open" stands for frame 3, which is read back below through _currentframe.
    EXPECT_TRUE(view->GotoLabel("panel", "open", false));
    Value frame;
    view->GetVariable("panel._currentframe", &frame);
    EXPECT_EQ(frame.number, 3.0);
    EXPECT_FALSE(view->GotoLabel("panel", "shut", true));
    // The clip has five frames, so frame 6 is refused and not clamped to the last one.
    EXPECT_FALSE(view->GotoFrame("panel", 6, true));
    EXPECT_FALSE(view->GotoFrame("panel.box", 1, true)) << "a rectangle has no timeline";
    Value object;
    ASSERT_TRUE(view->GetVariable("panel.box", &object));
    EXPECT_EQ(object.type, Value::Type::DisplayObject);
    // Display objects come back as a full path from _root, even when asked for by the short one.
    EXPECT_EQ(object.text, "_root.panel.box");
}

TEST(LuaKitTest, CallOutsReachTheHostAndBringItsAnswerBack)
{
    KitHarness harness;
    // The harness looks the method name up in this table and hands the value to the view as the
    // result of the call-out.
    harness.answers["GetLanguage"] = Value::Number(2);
    auto view = harness.Start(R"(
        function ask() return ExternalInterface.call("GetLanguage", 1, "two", nil, {}) end
    )");
    ASSERT_NE(view, nullptr);
    Value answer;
    ASSERT_TRUE(view->Invoke("ask", nullptr, 0, &answer));
    EXPECT_EQ(answer.number, 2.0);
    ASSERT_EQ(harness.calls.size(), 1u);
    const auto& arguments = harness.calls[0].arguments;
    // The nil in third place must neither end the list nor be dropped: it arrives as Undefined,
    // and the table after it keeps its position.
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[1].text, "two");
    EXPECT_EQ(arguments[2].type, Value::Type::Undefined);
    EXPECT_EQ(arguments[3].type, Value::Type::Object);
}

// trace writes its arguments through tostring, space-separated, up to a first zero byte.
TEST(LuaKitTest, TraceLogsItsArgumentsAsOneLine)
{
    struct Case {
        const char* arguments;
        const char* logged;
    };
    // In the third case the zero byte cuts only its own argument, so "in" is followed by "b". In
    // the fourth, __tostring returns a table and not a string: that argument becomes empty, which
    // leaves two spaces between "c" and "d", and the call still succeeds.
    const Case cases[] = {{"", "trace: \n"},
                          {"'a', 1, nil, true, null", "trace: a 1 nil true null\n"},
                          {"setmetatable({}, {__tostring = function() return 'in\\0side' end}), 'b'", "trace: in b\n"},
                          {"'c', setmetatable({}, {__tostring = function() return {} end}), 'd'", "trace: c  d\n"}};
    for (const Case& c : cases) {
        KitHarness harness;
        auto view = harness.Start(std::string("function say() trace(") + c.arguments + ") end");
        ASSERT_NE(view, nullptr) << c.arguments << ": " << harness.log;
        ASSERT_TRUE(view->Invoke("say", nullptr, 0, nullptr)) << c.arguments << ": " << harness.log;
        // The whole log is compared, so loading and starting the movie must not have written any
        // line.
        EXPECT_EQ(harness.log, c.logged) << c.arguments;
    }
}

// Scripts keep tables of removed objects; those become plain tables at once, even right after a read.
TEST(LuaKitTest, ARemovedObjectsTableNoLongerReachesIt)
{
    KitHarness harness;
    // The new object is made after the removal, when it could take over whatever the old one used.
    // If box still reached into it, box._x would read 5 and the sum would be 17 instead of 15.
    auto view = harness.Start(R"(
        local box = rect(_root, "box", {x = 7})
        function check()
            local before = box._x
            box:remove()
            box._x = 3
            local other = rect(_root, "other", {x = 5})
            return before + box._x + other._x
        end
    )");
    ASSERT_NE(view, nullptr) << harness.log;
    Value sum;
    ASSERT_TRUE(view->Invoke("check", nullptr, 0, &sum)) << harness.log;
    EXPECT_EQ(sum.number, 15.0) << "7 read live, then 3 kept raw, and the new object's own 5";
}

} // namespace
} // namespace hxTest
