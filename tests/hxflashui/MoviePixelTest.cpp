// A movie frame drawn on a real (headless EGL) device: rectangles, an image, text, alpha and a nested
// transform land on the pixels they should, and the whole frame matches the picture kept in
// reference/movie_frame.png. Run with HX_UPDATE_REFERENCE=1 to write that picture afresh (only after
// checking the frame by eye: the run then passes whatever it drew).
#include "BlockFont.h"
#include "PixelTest.h"
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxflashui/Render/FUIRenderer.h"
#include "hxrender/Font/BMFontData.h"
#include "platform/gpu/null/NullDevice.h"
#include "platform/uikit/kit/KitSupport.h"
#include "platform/uikit/kit/MovieData.h"
#include "platform/uikit/lua/LuaKit.h"

#include <cstdlib>

namespace hxTest {
namespace {

constexpr int kSize = 64;

// Colours are written as red, green, blue, alpha, and the alpha property is a percentage. The
// "hand" lies inside a clip scaled by 200 percent, which tests nested transforms. The last line
// keeps the measured text size in two globals, which the test reads back through GetVariable.
constexpr const char* kFrame = R"(
    stage{width = 64, height = 64}
    rect(_root, "back", {width = 64, height = 64, color = 0x000000FF})
    rect(_root, "red", {x = 0, y = 0, width = 16, height = 16, color = 0xFF0000FF})
    rect(_root, "veil", {x = 16, y = 0, width = 16, height = 16, color = 0xFFFFFFFF, alpha = 50})
    image(_root, "picture", {x = 32, y = 0, width = 16, height = 16, src = import("frame_green.tga")})
    local arm = clip(_root, "arm", {x = 32, y = 32, xscale = 200, yscale = 200, alpha = 100})
    rect(arm, "hand", {x = 4, y = 4, width = 4, height = 4, color = 0x0000FFFF})
    local label = text(_root, "label", {x = 2, y = 40, text = "ab\nb", color = 0xFFFF00FF})
    width, height = label:measure()
)";

// Serves the kit as both file opener and image loader without touching the disk. The names are
// ignored, so "frame.ffx" and "frame_green.tga" need not exist.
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
        image->rgba.assign(2 * 2 * 4, 255);
        // The pixels start as opaque white. Clearing the first and third byte of each leaves green
        // and alpha at 255.
        for (std::size_t i = 0; i < image->rgba.size(); i += 4)
            image->rgba[i] = image->rgba[i + 2] = 0;
        auto info = std::make_unique<hxUiKit::ImageInfo>();
        info->image = image;
        info->width = info->height = 2;
        return info;
    }

private:
    std::vector<std::uint8_t> mBytes;
};

class MoviePixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDevice = std::make_unique<PCDisplayDevice>(GpuBackend::Headless);
        DisplayConfig config;
        config.SetDefaults();
        config.SetWidth(kSize);
        config.SetHeight(kSize);
        mDevice->Initialise(nullptr, &config);
        // Without a GL context the display device ends up on the null device, which has no pixels
        // to compare. Dropping mDevice here also tells TearDown that no handlers were registered
        // and there is nothing to undo.
        if (dynamic_cast<hxGpu::NullDevice*>(&mDevice->GetGpu()) != nullptr) {
            mDevice.reset();
            MissingGlContext();
            return;
        }
        // The label needs the default font and its page texture, so both are written before the
        // folder becomes "host". TearDown unregisters the two handlers in reverse order.
        WriteBlockFont(mDir);
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        RegisterTextureResourceHandler(mDevice.get());
        RegisterFontResourceHandler();
    }
    void TearDown() override
    {
        if (!mDevice)
            return;
        UnregisterFontResourceHandler();
        UnregisterTextureResourceHandler();
        FileManager::GetInstance().SetDeviceRoot("host", "");
        mDevice->Shutdown();
    }
    std::vector<std::uint8_t> Draw(hxFlashUI::FUIRenderer& renderer, hxUiKit::View& view)
    {
        hxGpu::Device& gpu = mDevice->GetGpu();
        gpu.SetRenderTarget(0, 0);
        // Clearing to transparent black means that any alpha read back was put there by the movie
        // and not by the clear.
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        gpu.Clear(hxGpu::kClearColour, clear, 1.0f, 0);
        renderer.BeginFrame();
        view.Display();
        return gpu.ReadPixels(0, 0, kSize, kSize);
    }
    static Rgba At(const std::vector<std::uint8_t>& frame, int x, int y)
    {
        // Pixels are four bytes each in rows of kSize: (8, 8) starts at byte (8 * 64 + 8) * 4 =
        // 2080.
        const std::size_t p = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {frame[p], frame[p + 1], frame[p + 2], frame[p + 3]};
    }

    RecordingApp mApp;
    ScratchDir mDir;
    std::unique_ptr<PCDisplayDevice> mDevice;
};

TEST_F(MoviePixelTest, AFrameDrawsItsRectanglesImageTextAlphaAndNestedTransform)
{
    // The kit keeps pointers to the files and the renderer, so both are declared before it and are
    // destroyed after it.
    MovieFiles files;
    hxFlashUI::FUIRenderer renderer(mDevice->GetGpu(), mDevice.get());
    renderer.SetFrameSize(kSize, kSize);
    hxUiKit::LuaKit kit;
    kit.SetFileOpener(&files);
    kit.SetImageLoader(&files);
    kit.SetCanvas(&renderer);
    auto def = kit.CreateMovie("frame.ffx", 0);
    ASSERT_NE(def, nullptr);
    auto view = def->CreateView(true);
    // Viewport and stage are both 64 x 64, so one movie unit is one pixel and the probes below can
    // use the script's coordinates directly.
    view->SetViewport(kSize, kSize, 0, 0, kSize, kSize);
    const auto frame = Draw(renderer, *view);

    EXPECT_TRUE(Near(At(frame, 8, 8), {255, 0, 0, 255}));
    // Colour is 255 * 0.5 + 0 * 0.5, about 128. Alpha goes through the same blend, 0.5 * 0.5 + 1 *
    // 0.5 = 0.75, which is about 191.
    EXPECT_TRUE(Near(At(frame, 24, 8), {128, 128, 128, 191}, 3)) << "half of white over black (alpha blends alike)";
    EXPECT_TRUE(Near(At(frame, 40, 8), {0, 255, 0, 255})) << "the image";
    EXPECT_TRUE(Near(At(frame, 44, 44), {0, 0, 255, 255})) << "the hand: 32 + 2 x 4 to 32 + 2 x 8";
    EXPECT_TRUE(Near(At(frame, 38, 38), {0, 0, 0, 255})) << "before the scaled hand";
    EXPECT_TRUE(Near(At(frame, 50, 50), {0, 0, 0, 255})) << "after the scaled hand";
    // The label starts at (2, 40). On the first line "a" covers x 2 to 6 and "b" x 8 to 12, both y
    // 40 to 46, so x = 7 falls in the gap between them. The second line starts at y 48 with a
    // single "b", which leaves (10, 51) and the row at y 47 empty.
    const struct {
        int x, y;
        bool ink;
    } text[] = {{4, 43, true}, {10, 43, true}, {7, 43, false}, {4, 51, true}, {10, 51, false}, {4, 47, false}};
    for (const auto& probe : text)
        EXPECT_TRUE(Near(At(frame, probe.x, probe.y), probe.ink ? Rgba{255, 255, 0, 255} : Rgba{0, 0, 0, 255}))
            << "text at " << probe.x << ", " << probe.y;
    hxUiKit::Value width, height;
    ASSERT_TRUE(view->GetVariable("width", &width));
    ASSERT_TRUE(view->GetVariable("height", &height));
    EXPECT_EQ(width.number, 12.0) << "two advances of 6";
    EXPECT_EQ(height.number, 16.0) << "two lines of 8";

    const std::string reference = HX_FLASHUI_REFERENCE_DIR "/movie_frame.png";
    if (std::getenv("HX_UPDATE_REFERENCE")) {
        ASSERT_TRUE(WritePng(reference, frame.data(), kSize, kSize));
    }
    EXPECT_TRUE(MatchesReference(frame, kSize, kSize, reference, "movie_frame"));

    // After a device reset the renderer draws the same again.
    renderer.Invalidate();
    renderer.Restore();
    // The same view is drawn again without reloading the movie, so the renderer must rebuild by
    // itself whatever the reset dropped. The picture is held against the same reference under a
    // second name.
    EXPECT_TRUE(MatchesReference(Draw(renderer, *view), kSize, kSize, reference, "movie_frame_reset"));
}

} // namespace
} // namespace hxTest
