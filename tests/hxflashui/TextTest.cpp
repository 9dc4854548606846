// Movie text in the game's player: fields are measured in their ".bmf" font (the default one unless
// they name another), through the display device's renderer.
#include "BlockFont.h"
#include "FlashFixture.h"

#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"
#include "hxrender/Font/BMFontData.h"

namespace hxTest {
namespace {

class MovieTextTest : public FlashFixture {
protected:
    void SetUp() override
    {
        FlashFixture::SetUp();
        mDevice = std::make_unique<PCDisplayDevice>(GpuBackend::Null);
        DisplayConfig config;
        config.SetDefaults();
        mDevice->Initialise(nullptr, &config);
        // The label's font and its texture load through these two handlers, so both are registered
        // before a movie can ask for one. The texture handler works on mDevice.
        RegisterTextureResourceHandler(mDevice.get());
        RegisterFontResourceHandler();
        WriteBlockFont(mDir);
        mpPlayer = std::make_unique<hxFlashUI::FUIPlayer>(std::make_unique<hxUiKit::LuaKit>());
        mpPlayer->Initialise(nullptr, mDevice.get(), false);
    }
    void TearDown() override
    {
        // The base fixture is torn down while the handlers and the device still stand. The device
        // goes last because the texture handler was given a pointer to it.
        FlashFixture::TearDown();
        UnregisterFontResourceHandler();
        UnregisterTextureResourceHandler();
        mDevice->Shutdown();
    }

    std::unique_ptr<PCDisplayDevice> mDevice;
};

TEST_F(MovieTextTest, FieldsMeasureInTheirFontAndAnswerNothingWithoutIt)
{
    // The label breaks into "ab" and "b". The wider line sets the width, 2 * 6 = 12, and both
    // lines add to the height, 2 * 8 = 16. Height has to drop the width, which measure returns
    // first.
    WriteMovie("text.ffx", R"(
        local label = text(_root, "label", {text = "ab\nb"})
        local other = text(_root, "other", {text = "a", font = "absent.bmf"})
        function Width() local w = label:measure() return w end
        function Height() local _, h = label:measure() return h end
        function Missing() return other:measure() end
    )");
    hxFlashUI::FUIMovieDef* def = mpPlayer->LoadMovie("text.ffx");
    std::uint32_t id = 0;
    hxFlashUI::FUIMovie* movie = mpPlayer->CreateMovie(def, &id, nullptr, false);
    ASSERT_NE(movie, nullptr);
    hxFlashUI::FUIActionScriptInterface& script = *mpPlayer->GetActionScriptInterface();
    EXPECT_EQ(script.Invoke(movie, "Width", nullptr, 0)->GetFloat(), 12.0f) << "two advances of 6";
    EXPECT_EQ(script.Invoke(movie, "Height", nullptr, 0)->GetFloat(), 16.0f) << "two lines of 8";
    // Without its font the field's measure yields no number. The invoke still returns a value
    // object, of undefined type, and not a null pointer.
    EXPECT_EQ(script.Invoke(movie, "Missing", nullptr, 0)->GetType(), hxFlashUI::FUIValue::eUndefined);
    EXPECT_TRUE(mApp.Logged("font absent.bmf did not load"));
    mpPlayer->DestroyMovie(movie);
    mpPlayer->ReleaseMovie(def);
}

} // namespace
} // namespace hxTest
