/*
 * Draws text through the renderer onto a null GPU device and checks the calls that device records.
 * The fixture builds a renderer and one viewport on top of the font fixture's device. Frame queues
 * the text, ends the frame and hands back the recorded calls, and Values picks one field of one
 * kind of call out of them. The tests use this to check how glyphs are split over font pages,
 * which texture each page samples, and that a font or effect that fails to load is logged and
 * draws nothing.
 */
#include "FontFixture.h"

#include "hxcore/resource/ResourceManager.h"
#include "hxcore/string/WideString.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/Texture/PC/PCTexture.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/Font/TextRenderable.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Viewport.h"

namespace hxTest {
namespace {

using Op = hxGpu::NullDevice::Op;

// The built-in text effect from the render module, fonts and pages from files.
class TextRenderableTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // The renderer is built on the device, so the base SetUp has to run first; TearDown goes
        // the other way round and drops the renderer while the device is still there.
        mRenderer = std::make_unique<Renderer>(mDevice.get());
        mViewport = mRenderer->CreateViewport(1, 4, 16);
    }
    void TearDown() override
    {
        mRenderer.reset();
        TextFixture::TearDown();
    }

    // Runs one frame in which the text prints what it is given; the draw calls it made.
    std::vector<hxGpu::NullDevice::Call> Frame(TextRenderable& text, const std::u16string& print)
    {
        // Print has to come before DrawRenderable, which turns the printed glyphs into fragments.
        // The fragment count is taken before End, and the call log is cleared just before it, so
        // the result holds only what End sent to the device.
        mRenderer->Begin();
        if (!print.empty())
            text.Print(WideString(print.c_str()), Rect(100, 0, 0, 400), Colour(), 0x12, eDirection_LeftToRight);
        mRenderer->DrawRenderable(mViewport, &text);
        mQueued = mViewport->GetFragmentCount();
        mGpu->ClearCalls();
        mRenderer->End();
        return mGpu->Calls();
    }
    // The field is a pointer to member, so one helper can read any 32-bit field of a call. Values
    // come back in call order, which lets a test compare whole sequences.
    static std::vector<std::int64_t> Values(const std::vector<hxGpu::NullDevice::Call>& calls, Op op,
                                            std::int32_t hxGpu::NullDevice::Call::*field)
    {
        std::vector<std::int64_t> out;
        for (const auto& call : calls)
            if (call.op == op)
                out.push_back(call.*field);
        return out;
    }

    std::unique_ptr<Renderer> mRenderer;
    Viewport* mViewport = nullptr;
    // Fragments in the viewport during the latest Frame call, overwritten by the next one.
    std::uint32_t mQueued = 0;
};

TEST_F(TextRenderableTest, QueuesOneFragmentPerPageWithGlyphsForOneFrame)
{
    TextRenderable text(mDevice.get(), "test.bmf", 100);
    ASSERT_NE(text.GetFontRenderer(), nullptr);
    EXPECT_EQ(text.GetLineHeight(), 20u);
    EXPECT_EQ(text.GetFontRenderer()->GetPageCount(), 2u);

    // Page 0 takes "a", "b", two spaces and "b"; page 1 "A" and "B".
    auto calls = Frame(text, u"ab AB b");
    EXPECT_EQ(mQueued, 2u);
    // Each glyph counts six vertices: five glyphs on page 0 give 30 and two on page 1 give 12.
    EXPECT_EQ(Values(calls, Op::Draw, &hxGpu::NullDevice::Call::d), (std::vector<std::int64_t>{30, 12}));

    calls = Frame(text, u"");
    EXPECT_EQ(mQueued, 0u); // printed text lasts one frame
    calls = Frame(text, u"ab");
    EXPECT_EQ(Values(calls, Op::Draw, &hxGpu::NullDevice::Call::d), (std::vector<std::int64_t>{12}));
    EXPECT_FALSE(mApp.Logged("ERROR!  ")) << mApp.All();
}

TEST_F(TextRenderableTest, EachPageSamplesItsTextureWrappedAndLinear)
{
    FontBaker::Font font = MakeTestFont();
    // Page 0 keeps a real texture while page 1 names one that does not load, so a single font
    // covers both cases.
    font.pageNames = {"test_0.tex", "gone_1.tex"};
    WriteFont("font/gone.bmf", font);
    TextRenderable text(mDevice.get(), "gone.bmf", 100);
    auto* font0 = static_cast<hxBMFont::BMFontData*>(ResourceManager::GetInstance().Load("font", "gone.bmf"));
    ASSERT_NE(font0, nullptr);
    const auto* page0 = static_cast<PCTexture*>(font0->GetPageTexture(0));
    ASSERT_NE(page0, nullptr);
    // page0 is still read below, so the font has to outlive this release; text was built from the
    // same font and stays in use to the end.
    ResourceManager::GetInstance().Release(font0);

    // The page that did not load draws with no texture rather than failing.
    const auto calls = Frame(text, u"aA");
    EXPECT_EQ(Values(calls, Op::Draw, &hxGpu::NullDevice::Call::d).size(), 2u);
    // Samplers come in page order: the surface of page 0, then 0 for the page without a texture.
    EXPECT_EQ(Values(calls, Op::SetSampler, &hxGpu::NullDevice::Call::a),
              (std::vector<std::int64_t>{static_cast<std::int64_t>(page0->GetSurface()), 0}));
    for (std::int64_t address : Values(calls, Op::SetSampler, &hxGpu::NullDevice::Call::c))
        EXPECT_EQ(address, static_cast<int>(hxGpu::Address::Wrap));
    for (std::int64_t filter : Values(calls, Op::SetSampler, &hxGpu::NullDevice::Call::d))
        EXPECT_EQ(filter, static_cast<int>(hxGpu::Filter::Linear));
}

TEST_F(TextRenderableTest, AMissingFontOrEffectDrawsNothing)
{
    TextRenderable noFont(mDevice.get(), "none.bmf", 100);
    EXPECT_EQ(noFont.GetFontRenderer(), nullptr);
    EXPECT_EQ(noFont.GetLineHeight(), 0u);
    EXPECT_TRUE(mApp.Logged("ERROR!  TextRenderable: font none.bmf did not load"));
    EXPECT_TRUE(Values(Frame(noFont, u"ab"), Op::Draw, &hxGpu::NullDevice::Call::d).empty());

    ResourceManager& resources = ResourceManager::GetInstance();
    // The effect is looked up while the TextRenderable is constructed, so the module's pack is
    // away just for that one line. It is mounted again at once because later tests need the effect
    // too.
    ASSERT_EQ(resources.UnmountPackFile(RenderModule::Get()), 0);
    TextRenderable noEffect(mDevice.get(), "test.bmf", 100);
    resources.MountPackFile(RenderModule::Get());
    EXPECT_TRUE(mApp.Logged("ERROR!  TextRenderable: effect text.kfx did not load"));
    EXPECT_TRUE(Values(Frame(noEffect, u"ab"), Op::Draw, &hxGpu::NullDevice::Call::d).empty());
    // The font itself did load, and "a" and "b" both belong to page 0, yet nothing printed without
    // an effect is left counted there.
    EXPECT_EQ(noEffect.GetFontRenderer()->GetPages()[0].glyphs, 0u);
}

} // namespace
} // namespace hxTest
