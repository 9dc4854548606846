// A movie frame drawn on a real (headless EGL) device: rectangles, an image, alpha and a nested
// transform land on the pixels they should.
#include "PixelTest.h"

#include "hxflashui/Render/FUIRenderer.h"
#include "platform/uikit/kit/KitSupport.h"
#include "platform/uikit/kit/MovieData.h"
#include "platform/uikit/lua/LuaKit.h"

namespace hxTest {
namespace {

constexpr const char* kFrame = R"(
    stage{width = 64, height = 64}
    rect(_root, "back", {width = 64, height = 64, color = 0x000000FF})
    rect(_root, "red", {x = 0, y = 0, width = 16, height = 16, color = 0xFF0000FF})
    rect(_root, "veil", {x = 16, y = 0, width = 16, height = 16, color = 0xFFFFFFFF, alpha = 50})
    image(_root, "picture", {x = 32, y = 0, width = 16, height = 16, src = import("frame_green.tga")})
    local arm = clip(_root, "arm", {x = 32, y = 32, xscale = 200, yscale = 200, alpha = 100})
    rect(arm, "hand", {x = 4, y = 4, width = 4, height = 4, color = 0x0000FFFF})
)";

class MovieFiles final : public hxUiKit::FileOpener, public hxUiKit::ImageLoader {
public:
    MovieFiles()
    {
        hxUiKit::MovieData data;
        data.source = kFrame;
        mBytes = data.Write();
    }
    std::unique_ptr<hxUiKit::File> OpenFile(const char*, std::int32_t, std::int32_t) override
    {
        return std::make_unique<hxUiKit::MemoryFile>(mBytes.data(), mBytes.size());
    }
    // Every import is a plain green 2 x 2 image.
    std::unique_ptr<hxUiKit::ImageInfo> LoadImage(const char*) override
    {
        auto image = std::make_shared<hxUiKit::Image>();
        image->width = image->height = 2;
        for (int i = 0; i < 4; ++i)
            image->rgba.insert(image->rgba.end(), {0, 255, 0, 255});
        auto info = std::make_unique<hxUiKit::ImageInfo>();
        info->image = image;
        info->width = info->height = 2;
        return info;
    }

private:
    std::vector<std::uint8_t> mBytes;
};

class MoviePixelTest : public PixelTest {};

TEST_F(MoviePixelTest, AFrameDrawsItsRectanglesImageAlphaAndNestedTransform)
{
    if (!mDevice)
        return;
    MovieFiles files;
    hxFlashUI::FUIRenderer renderer(*mDevice);
    renderer.SetFrameSize(kSize, kSize);
    hxUiKit::LuaKit kit;
    kit.SetFileOpener(&files);
    kit.SetImageLoader(&files);
    kit.SetCanvas(&renderer);
    auto def = kit.CreateMovie("frame.ffx", 0);
    ASSERT_NE(def, nullptr);
    auto view = def->CreateView(true);
    view->SetViewport(kSize, kSize, 0, 0, kSize, kSize);
    renderer.BeginFrame();
    view->Display();

    EXPECT_TRUE(Near(Pixel(8, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(24, 8), {128, 128, 128, 191}, 3)) << "half of white over black (alpha blends alike)";
    EXPECT_TRUE(Near(Pixel(40, 8), {0, 255, 0, 255})) << "the image";
    EXPECT_TRUE(Near(Pixel(44, 44), {0, 0, 255, 255})) << "the hand: 32 + 2 x 4 to 32 + 2 x 8";
    EXPECT_TRUE(Near(Pixel(38, 38), {0, 0, 0, 255})) << "before the scaled hand";
    EXPECT_TRUE(Near(Pixel(50, 50), {0, 0, 0, 255})) << "after the scaled hand";

    // After a device reset the renderer draws again.
    renderer.Invalidate();
    renderer.Restore();
    renderer.BeginFrame();
    view->Display();
    EXPECT_TRUE(Near(Pixel(8, 8), {255, 0, 0, 255}));
}

} // namespace
} // namespace hxTest
