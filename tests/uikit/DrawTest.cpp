// What a view draws, and how it hands input to the script.
#include "KitHarness.h"

#include <gtest/gtest.h>

namespace hxTest {
namespace {

using hxUiKit::Value;

// Colours are written as 0xRRGGBBAA, while alpha and scale are percentages, so the panel is half
// transparent and doubles its children. The "never" rectangle sits in an invisible clip and must
// not turn up in any drawing.
constexpr const char* kScene = R"(
    stage{width = 640, height = 360}
    local back = rect(_root, "back", {width = 640, height = 360, color = 0x000000FF})
    local panel = clip(_root, "panel", {x = 100, y = 50, xscale = 200, yscale = 200, alpha = 50})
    rect(panel, "box", {x = 10, y = 5, width = 20, height = 10, color = 0xFF0000FF})
    image(panel, "icon", {src = import("panel_icon.dds")})
    text(_root, "label", {x = 1, y = 2, text = "Hi"})
    clip(panel, "hidden", {visible = false})
    rect(_root.panel.hidden, "never", {width = 1, height = 1})
    rect(_root, "front", {width = 1, height = 1, color = 0x00FF00FF})
)";

TEST(DrawTest, CreationOrderChildrenOverParentsTransformsAndAlphaInherited)
{
    KitHarness harness;
    auto view = harness.Start(kScene);
    ASSERT_NE(view, nullptr) << harness.log;
    view->Display();
    // The box lands at 100 + 10 * 2 = 120 and 50 + 5 * 2 = 60, and half of its alpha FF is 127.5,
    // recorded as 80. For the image the harness records only an alpha, hence the zeros before it.
    // A text line has size 0x0 because the harness passes no size for text. The label names
    // neither font nor colour, so its line shows the defaults.
    EXPECT_EQ(harness.drawn, (std::vector<std::string>{
                                 "rect at 0,0 scale 1,1 size 640x360 colour 000000FF",
                                 "rect at 120,60 scale 2,2 size 20x10 colour FF000080",
                                 "image at 100,50 scale 2,2 size 2x2 colour 00000080",
                                 "text syntax16.bmf Hi at 1,2 scale 1,1 size 0x0 colour FFFFFFFF",
                                 "rect at 0,0 scale 1,1 size 1x1 colour 00FF00FF",
                             }));
}

TEST(DrawTest, ShowAllFitsTheStageEvenlyElseOneToOne)
{
    KitHarness harness;
    auto view = harness.Start(kScene);
    ASSERT_NE(view, nullptr);
    // The 640x360 stage could grow 2 times in width and about 3.6 times in height, and the smaller
    // factor wins so that all of it shows. It then takes 1280x720, leaving 560 rows spare.
    view->SetViewport(1280, 1280, 0, 0, 1280, 1280);
    view->Display();
    // Until a scale mode is set, the size of the viewport does not change the scale.
    EXPECT_EQ(harness.drawn.front(), "rect at 0,0 scale 1,1 size 640x360 colour 000000FF");
    harness.drawn.clear();
    view->SetScaleMode(hxUiKit::ScaleMode::ShowAll);
    view->Display();
    EXPECT_EQ(harness.drawn.front(), "rect at 0,0 scale 2,2 size 640x360 colour 000000FF") << "top-left";
    harness.drawn.clear();
    // Centring halves the 560 spare rows, which gives the offset of 280. No columns are spare, so
    // x stays at 0.
    view->SetAlignment(4);
    view->Display();
    EXPECT_EQ(harness.drawn.front(), "rect at 0,280 scale 2,2 size 640x360 colour 000000FF") << "centred";
}

TEST(DrawTest, AColourOutsideThirtyTwoBitsKeepsTheDefault)
{
    KitHarness harness;
    // 6.4e13 is above 4294967295, the largest 32-bit value, and -1 is below zero. Both are
    // compared with a rectangle that names no colour, so the test does not depend on what the
    // default is.
    auto view = harness.Start(R"(
        stage{width = 640, height = 360}
        rect(_root, "plain", {width = 1, height = 1})
        rect(_root, "huge", {width = 1, height = 1, color = 6.4e13})
        rect(_root, "negative", {width = 1, height = 1, color = -1})
    )");
    ASSERT_NE(view, nullptr) << harness.log;
    view->Display();
    ASSERT_EQ(harness.drawn.size(), 3u);
    EXPECT_EQ(harness.drawn[1], harness.drawn[0]);
    EXPECT_EQ(harness.drawn[2], harness.drawn[0]);
}

TEST(DrawTest, RemovedObjectsAndTheirChildrenAreGone)
{
    KitHarness harness;
    // The added text belongs to the same Lua chunk as the scene, so drop can use the scene's local
    // panel.
    auto view = harness.Start(std::string(kScene) + "function drop() panel:remove() end\npanel = _root.panel");
    ASSERT_NE(view, nullptr) << harness.log;
    ASSERT_TRUE(view->Invoke("drop", nullptr, 0, nullptr));
    view->Display();
    // Of the scene's five drawn lines the panel's box and icon go, leaving the background, the
    // label and the front rectangle.
    EXPECT_EQ(harness.drawn.size(), 3u);
    hxUiKit::DisplayInfo info;
    // Paths from the host must stop resolving too, not only the drawing.
    EXPECT_FALSE(view->GetDisplayInfo("panel", &info));
    EXPECT_FALSE(view->GotoFrame("panel", 1, true));
}

TEST(DrawTest, InputReachesTheRootHandlersInStagePixels)
{
    KitHarness harness;
    // Handlers append to one string, so their order and arguments can be checked together at the
    // end.
    auto view = harness.Start(R"(
        seen = ""
        function onMouseDown(x, y, button) seen = seen .. "down " .. x .. "," .. y .. "," .. button .. " " end
        function onKeyDown(key, char) seen = seen .. "key " .. key .. "," .. char .. " " end
        function onChar(code) seen = seen .. "char " .. code .. " " end
        function onMouseMove(x, y) hits = hitTest(_root.pad, x, y) end
        rect(_root, "pad", {x = 100, y = 100, width = 50, height = 50})
    )");
    ASSERT_NE(view, nullptr) << harness.log;
    view->SetScaleMode(hxUiKit::ScaleMode::ShowAll);
    // The script sets no stage, so the default 1280x720 applies and is shown at half size. Input
    // positions are therefore doubled: the press at 50,25 reaches the script as 100,50.
    view->SetViewport(640, 360, 0, 0, 640, 360);
    hxUiKit::InputEvent down{hxUiKit::InputEvent::eMouseDown, 50, 25, 0, 1, 0, 0, 0};
    EXPECT_TRUE(view->HandleEvent(down));
    EXPECT_TRUE(view->HandleEvent({hxUiKit::InputEvent::eKeyDown, 0, 0, 0, 0, 0, 65, 65}));
    EXPECT_TRUE(view->HandleEvent({hxUiKit::InputEvent::eChar, 0, 0, 0, 0, 0, 0, 233}));
    // The result tells the host whether a handler took the event, and this script defines no
    // handler for releasing the button.
    EXPECT_FALSE(view->HandleEvent({hxUiKit::InputEvent::eMouseUp, 0, 0, 0, 0, 0, 0, 0})) << "no handler";
    Value seen;
    view->GetVariable("seen", &seen);
    EXPECT_EQ(seen.text, "down 100,50,1 key 65,65 char 233 ");
    Value hits;
    // 60,60 becomes 120,120 on the stage, inside the pad that spans 100 to 150. The later move to
    // 10,10 becomes 20,20 and misses it.
    view->HandleEvent({hxUiKit::InputEvent::eMouseMove, 60, 60, 0, 0, 0, 0, 0});
    view->GetVariable("hits", &hits);
    EXPECT_TRUE(hits.boolean);
    view->HandleEvent({hxUiKit::InputEvent::eMouseMove, 10, 10, 0, 0, 0, 0, 0});
    view->GetVariable("hits", &hits);
    EXPECT_FALSE(hits.boolean);
}

} // namespace
} // namespace hxTest
