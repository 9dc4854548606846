/*
 * Lays out short strings with a small test font and checks the vertices, glyph counts and return
 * values. The fixture loads the font from a file and builds a renderer with room for 64 glyphs;
 * Add queues one string, then Vertex and Glyphs read the batch of page 0. Expected numbers follow
 * from an advance of 10 per glyph, a line height of 20 and glyph offsets of 1 right and 2 down.
 * Rectangles are given as top, left, bottom, right, with y growing upwards.
 */
#include "FontFixture.h"

#include "hxcore/string/TextMarkup.h"
#include "hxcore/string/WideString.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/Font/FontRenderer.h"

namespace hxTest {
namespace {

class FontRendererTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        WriteFont("test.bmf", MakeTestFont());
        ASSERT_TRUE(mFont.Load("test.bmf"));
        mRenderer = std::make_unique<FontRenderer>(&mFont, mDevice.get(), 64);
    }
    // Undoes SetUp backwards, since the renderer was built on pointers to mFont and the device.
    void TearDown() override
    {
        mRenderer.reset();
        mFont.Unload();
        FontFixture::TearDown();
    }

    // Reset comes first so that glyph 0 belongs to this text even when a test adds several
    // strings. The default flags put it at the top left; the result is 1 when it was laid out and
    // 0 when it could not be made to fit.
    std::int32_t Add(const std::u16string& text, const Rect& rect, std::uint32_t flags = 0x12)
    {
        mRenderer->Reset();
        return mRenderer->AddText(text.data(), static_cast<std::uint32_t>(text.size()), rect, Colour(), flags,
                                  eDirection_LeftToRight, 1.0f);
    }
    // Each glyph takes six vertices, so glyph 4 starts at vertex 24. Corner 0 lies on the upper
    // edge and corner 1 on the lower.
    const StandardVertex& Vertex(std::uint32_t glyph, std::uint32_t corner = 0)
    {
        return mRenderer->GetPages()[0].vertices[glyph * 6 + corner];
    }
    std::uint32_t Glyphs() { return mRenderer->GetPages()[0].glyphs; }

    hxBMFont::BMFontData mFont;
    std::unique_ptr<FontRenderer> mRenderer;
};

TEST_F(FontRendererTest, WrapsAtTheSpaceBeforeTheWordThatDoesNotFit)
{
    std::vector<std::uint32_t> ends;
    std::vector<float> widths;
    const std::u16string text = u"aaaa bbbb cc\ndd";
    EXPECT_EQ(mRenderer->BreakLines(text.data(), static_cast<std::uint32_t>(text.size()), Rect(100, 0, 0, 100), 1.0f,
                                    ends, widths),
              3);
    EXPECT_EQ(ends, (std::vector<std::uint32_t>{4, 12, 15}));
    // The first line counts its wrapping space (40 + 10), the second is seven glyphs up to the
    // newline, and the last has a space advance added (20 + 10).
    EXPECT_EQ(widths, (std::vector<float>{50, 70, 30}));
    const std::u16string wide = u"aaaaaaaaaa";
    // Ten glyphs measure the full 100 with no space to break at, which gives -1 instead of a line
    // count.
    EXPECT_EQ(mRenderer->BreakLines(wide.data(), 10, Rect(100, 0, 0, 100), 1.0f, ends, widths), -1);
}

TEST_F(FontRendererTest, LinesStepDownAndWrappedSpacesAreNotDrawn)
{
    ASSERT_EQ(Add(u"aaaa bbbb cc\ndd", Rect(100, 0, 0, 100)), 1);
    EXPECT_EQ(Glyphs(), 4u + 5 + 2 + 2); // the wrapping space after the a's is not drawn, the one after the b's is
    EXPECT_FLOAT_EQ(Vertex(0).position[0], 1.0f);  // left + x offset
    EXPECT_FLOAT_EQ(Vertex(0).position[1], 98.0f); // top - y offset
    EXPECT_FLOAT_EQ(Vertex(4).position[1], 78.0f); // second line
    EXPECT_FLOAT_EQ(Vertex(4).position[0], 1.0f);
    // Glyph 11 is the first d, after 4 + 5 + 2 others: 100 - 2 * 20 - 2 = 58.
    EXPECT_FLOAT_EQ(Vertex(11).position[1], 58.0f);
    EXPECT_FLOAT_EQ(Vertex(0).texCoord[1], 1.0f);
    EXPECT_FLOAT_EQ(Vertex(0, 1).texCoord[1], 1.0f - 12.0f / 256.0f);
}

TEST_F(FontRendererTest, AlignmentUsesTheLineWidthWithItsTrailingSpace)
{
    // The cases are right, centred, bottom and vertically centred. In the last one the 20-high
    // line sits around 50, so its top is 60 and the glyph starts at 58.
    struct Case {
        std::uint32_t flags;
        float x;
        float y;
    };
    // "ab" is 20 wide plus one space advance: 30.
    for (const Case& c : {Case{0x22, 200 - 30 + 1, 98}, Case{0x08, 100 - 15 + 1, 98}, Case{0x04 | 0x10, 1, 20 - 2},
                          Case{0x01 | 0x10, 1, 50 + 10 - 2}}) {
        ASSERT_EQ(Add(u"ab", Rect(100, 0, 0, 200), c.flags), 1);
        EXPECT_FLOAT_EQ(Vertex(0).position[0], c.x) << c.flags;
        EXPECT_FLOAT_EQ(Vertex(0).position[1], c.y) << c.flags;
    }
}

TEST_F(FontRendererTest, ShrinksInStepsUntilTheLinesFit)
{
    // Three lines of 20 need 60; a 50-high box takes them at 0.81 (48.6) but not at 0.9 (54).
    ASSERT_EQ(Add(u"a\nb\nc", Rect(50, 0, 0, 200)), 1);
    EXPECT_NEAR(Vertex(1).position[1] - Vertex(1, 1).position[1], 12.0f * 0.81f, 1e-4f);
    EXPECT_EQ(Add(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                  u"aaaaaaa"
                  u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                  Rect(100, 0, 0, 100)),
              0);
    EXPECT_EQ(Glyphs(), 0u);
}

TEST_F(FontRendererTest, AMissingGlyphEndsTheTextAndFullBatchesDropTheRest)
{
    ASSERT_EQ(Add(u"ab#cd", Rect(100, 0, 0, 200)), 1);
    EXPECT_EQ(Glyphs(), 2u);
    std::u16string many;
    for (int i = 0; i < 30; ++i)
        many += u"abc\n";
    // 30 lines of three letters make 90 glyphs. The box is tall enough for them, so only the batch
    // size stops the count at 64, and the call still reports 1.
    ASSERT_EQ(Add(many, Rect(10000, 0, 0, 200)), 1);
    EXPECT_EQ(Glyphs(), 64u);
}

TEST_F(FontRendererTest, ColourTagsColourWhatFollowsAndRightToLeftRunsBackwards)
{
    std::uint32_t bytes = 0;
    ASSERT_EQ(TextMarkup::Initialise(256, &bytes), 1);
    mRenderer->Reset();
    const Colour blue(0, 0, 255, 255);
    ASSERT_EQ(mRenderer->AddTextString(WideString(u"a[[c:FF0000FF]]b"), Rect(100, 0, 0, 200), blue, 0x12,
                                       eDirection_LeftToRight, 0.5f),
              1);
    ASSERT_EQ(Glyphs(), 2u); // the tag is not drawn
    EXPECT_FLOAT_EQ(Vertex(0).colour[2], 1.0f);
    EXPECT_FLOAT_EQ(Vertex(1).colour[0], 1.0f);
    EXPECT_FLOAT_EQ(Vertex(1).colour[2], 0.0f);
    EXPECT_FLOAT_EQ(Vertex(1).position[0], 11.0f);
    EXPECT_FLOAT_EQ(Vertex(1).position[2], 0.5f);
    TextMarkup::Shutdown();

    // Right to left: the pen starts at left + line width (two glyphs and a space) and steps back first.
    mRenderer->Reset();
    ASSERT_EQ(
        mRenderer->AddTextView(WideStringRef(u"ab"), Rect(100, 0, 0, 200), blue, 0x12, eDirection_RightToLeft, 1.0f),
        1);
    EXPECT_FLOAT_EQ(Vertex(0).position[0], 30 - 10 + 1);
    EXPECT_FLOAT_EQ(Vertex(1).position[0], 30 - 20 + 1);
}

TEST_F(FontRendererTest, GlyphsGoToTheBatchOfTheirPage)
{
    ASSERT_EQ(Add(u"aBcD", Rect(100, 0, 0, 200)), 1);
    EXPECT_EQ(Glyphs(), 2u);
    EXPECT_EQ(mRenderer->GetPages()[1].glyphs, 2u);
    // Each page fills its own batch, so B is vertex 0 here but keeps its pen position as second
    // letter, 10 + 1.
    const StandardVertex& upper = mRenderer->GetPages()[1].vertices[0];
    EXPECT_FLOAT_EQ(upper.position[0], 11.0f);
    EXPECT_FLOAT_EQ(upper.texCoord[0], 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(upper.texCoord[1], 1.0f - 32.0f / 256.0f);
}

} // namespace
} // namespace hxTest
