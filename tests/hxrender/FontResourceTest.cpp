/*
 * Loads fonts by type and name through ResourceManager and checks what comes back, what is logged
 * and when resources are given back. The texture and font handlers are registered around each
 * test, because loading a font also loads a texture for the pages it names. A font has to be
 * released as often as it was loaded. Tests read mApp for log lines and mDevice for textures
 * waiting to be freed.
 */
#include "FontFixture.h"

#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/Font/BuiltInFonts.h"

namespace hxTest {
namespace {

class FontResourceTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        RegisterTextureResourceHandler(mDevice.get());
        RegisterFontResourceHandler();
        WritePages();
    }
    // Handlers come off in reverse order, before the base class takes down the device that the
    // texture handler was given.
    void TearDown() override
    {
        UnregisterFontResourceHandler();
        UnregisterTextureResourceHandler();
        FontFixture::TearDown();
    }
};

TEST_F(FontResourceTest, LoadsOnceWithItsPageTexturesAndGlyphIndex)
{
    WriteFont("font/test.bmf", MakeTestFont());
    ResourceManager& resources = ResourceManager::GetInstance();
    auto* font = static_cast<hxBMFont::BMFontData*>(resources.Load("font", "test.bmf"));
    ASSERT_NE(font, nullptr);
    // The second load returns the same object and counts another reference, so the two Release
    // calls below give 1 and then 0.
    EXPECT_EQ(resources.Load("font", "test.bmf"), font);
    EXPECT_EQ(font->GetLineHeight(), 20);
    EXPECT_EQ(font->GetFontSize(), 16);
    EXPECT_EQ(font->GetScaleW(), 256);
    EXPECT_EQ(font->GetScaleH(), 256);
    EXPECT_EQ(font->GetCharCount(), 27u + 26u);
    ASSERT_EQ(font->GetPageCount(), 2u);
    ASSERT_NE(font->GetPageTexture(0), nullptr);
    ASSERT_NE(font->GetPageTexture(1), nullptr);
    EXPECT_NE(font->GetPageTexture(0), font->GetPageTexture(1));
    EXPECT_EQ(font->GetPageTexture(0x101), font->GetPageTexture(1)); // only the low 8 bits count
    EXPECT_EQ(font->GetPageTexture(2), nullptr);
    ASSERT_NE(font->GetGlyph(u'B'), nullptr);
    EXPECT_EQ(font->GetGlyph(u'B')->page, 1);
    EXPECT_EQ(font->GetGlyph(u'#'), nullptr);
    EXPECT_EQ(font->GetGlyph(65535), nullptr);

    EXPECT_EQ(resources.Release(font), 1);
    EXPECT_EQ(resources.Release(font), 0);
    EXPECT_EQ(mDevice->GetPendingReleaseCount(), 2); // both pages given back
}

TEST_F(FontResourceTest, RefusesMissingAndBadFiles)
{
    // Losing seven bytes leaves the start of the file readable, so the error comes from a later
    // block. The empty file exists but holds nothing, unlike the missing one.
    std::vector<std::uint8_t> cut = FontBaker::WriteBMF(MakeTestFont());
    cut.resize(cut.size() - 7);
    mDir.Write("font/cut.bmf", cut);
    mDir.Write("font/empty.bmf", std::vector<std::uint8_t>());
    ResourceManager& resources = ResourceManager::GetInstance();
    const struct {
        const char* name;
        const char* log; // null: nothing to resolve, so the font code never runs
    } cases[] = {{"missing.bmf", nullptr},
                 {"cut.bmf", "cut.bmf: font block runs past the end of the file"},
                 {"empty.bmf", "empty.bmf: font file is too short"}};
    for (const auto& c : cases) {
        // Old lines are dropped so that each case can match only its own message.
        mApp.mLines.clear();
        EXPECT_EQ(resources.Load("font", c.name), nullptr) << c.name;
        if (c.log) {
            EXPECT_TRUE(mApp.Logged(c.log)) << mApp.All();
        }
    }
}

TEST_F(FontResourceTest, APageThatDoesNotLoadIsLoggedAndLeftEmpty)
{
    FontBaker::Font font = MakeTestFont();
    // Page 0 names a texture that this test does not write. The font still loads, and page 1 keeps
    // its index instead of moving up.
    font.pageNames = {"gone_0.tex", "test_1.tex"};
    WriteFont("font/gone.bmf", font);
    ResourceManager& resources = ResourceManager::GetInstance();
    auto* data = static_cast<hxBMFont::BMFontData*>(resources.Load("font", "gone.bmf"));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(mApp.Logged("font page gone_0.tex did not load"));
    EXPECT_EQ(data->GetPageTexture(0), nullptr);
    EXPECT_NE(data->GetPageTexture(1), nullptr);
    EXPECT_EQ(resources.Release(data), 0);
}

TEST_F(FontResourceTest, TheBuiltInFontLoadsFromItsPackWithEveryPrintableCharacter)
{
    const EmbeddedImage image = hxRender::GetFontPackImage();
    auto pack = PackFile::Create(image.data, image.size, PackFile::kResident, 0);
    ASSERT_NE(pack, nullptr);
    ResourceManager& resources = ResourceManager::GetInstance();
    // The manager gets a plain pointer while the pack stays owned here, so it has to be unmounted
    // before pack goes out of scope, and the font is released before that.
    resources.MountPackFile(pack.get());
    auto* font = static_cast<hxBMFont::BMFontData*>(resources.Load("font", "syntax16.bmf"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontSize(), 16);
    EXPECT_GT(font->GetLineHeight(), 16);
    for (std::uint32_t page = 0; page < font->GetPageCount(); ++page)
        EXPECT_NE(font->GetPageTexture(page), nullptr) << page;
    // A sample of the characters: space and ~ are the two ends of printable ASCII, and the last
    // three are Latin-1 letters beyond it.
    for (char16_t c : std::u16string(u" 09AZaz~\u00e9\u00df\u00f1"))
        EXPECT_NE(font->GetGlyph(c), nullptr) << int(c);
    EXPECT_EQ(resources.Release(font), 0);
    EXPECT_EQ(resources.UnmountPackFile(pack.get()), 0);
    EXPECT_FALSE(mApp.Logged("ERROR!  ")) << mApp.All();
}

} // namespace
} // namespace hxTest
