/*
 * Checks the reader of binary BMFont files against files made by FontBaker, from a small font
 * written by hand and from one baked out of a real TrueType font. HandFont is the common starting
 * point: tests change a copy, write it with WriteBMF and parse the bytes. A refused file must
 * return false, log an error that starts with the given name, and leave the font without glyphs or
 * pages.
 */
#include "hxrender/Font/BMFontFile.h"
#include "tests/support/RecordingApp.h"
#include "tools/font/FontBaker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

FontBaker::Font HandFont()
{
    FontBaker::Font font;
    font.fontSize = 16;
    font.lineHeight = 20;
    font.scaleW = font.scaleH = 256;
    font.pageNames = {"page_0.tex", "page_1.tex"};
    // The fields begin with code, x and y, and the ninth is the page, so B lies on page 1. The
    // second record for A has x = 0, which shows which of the two a lookup returns.
    font.chars = {
        {'A', 1, 2, 10, 12, 0, 3, 11, 0, 0}, {'B', 20, 2, 9, 12, 1, 3, 10, 1, 0}, {'A', 0, 0, 1, 1, 0, 0, 1, 0, 0}};
    return font;
}

TEST(BMFontFile, ReadsTheBlocksTheWriterWrote)
{
    const auto bytes = FontBaker::WriteBMF(HandFont());
    hxBMFont::BMFontFile font;
    ASSERT_TRUE(font.Parse(bytes.data(), bytes.size(), "hand.bmf"));
    EXPECT_EQ(font.GetFontSize(), 16);
    EXPECT_EQ(font.GetLineHeight(), 20);
    EXPECT_EQ(font.GetScaleW(), 256);
    ASSERT_EQ(font.GetPageCount(), 2u);
    EXPECT_EQ(font.GetPageNames()[1], "page_1.tex");
    ASSERT_NE(font.GetGlyph('A'), nullptr);
    EXPECT_EQ(font.GetGlyph('A')->x, 1); // the first record of a code wins
    EXPECT_EQ(font.GetGlyph('B')->page, 1);
    EXPECT_EQ(font.GetGlyph('C'), nullptr);
    EXPECT_EQ(font.GetGlyph(65535), nullptr);
}

TEST(BMFontFile, RefusesEveryTruncationAndBadPages)
{
    auto bytes = FontBaker::WriteBMF(HandFont());
    // Cuts that end exactly on a block boundary after the chars block still hold a whole font.
    const std::size_t kerning = bytes.size() - 5;
    for (std::size_t size = 0; size < kerning; ++size) {
        hxTest::RecordingApp app;
        hxBMFont::BMFontFile font;
        EXPECT_FALSE(font.Parse(bytes.data(), size, "cut.bmf")) << size;
        EXPECT_EQ(font.GetGlyph('A'), nullptr);
        EXPECT_TRUE(app.Logged("ERROR!  cut.bmf: ")) << size;
    }
    auto badPage = HandFont();
    // With two pages the valid numbers are 0 and 1, so 2 is the first one out of range.
    badPage.chars[1].page = 2;
    bytes = FontBaker::WriteBMF(badPage);
    hxTest::RecordingApp app;
    hxBMFont::BMFontFile font;
    EXPECT_FALSE(font.Parse(bytes.data(), bytes.size(), "page.bmf"));
    EXPECT_TRUE(app.Logged("names a page it does not have"));
    // The names of both pages stand in the file, but none may remain after the refusal.
    EXPECT_EQ(font.GetPageCount(), 0u);
}

TEST(BMFontFile, AcceptsUpTo256Pages)
{
    // A character names its page in one byte, so a page past 256 could never be drawn.
    const struct {
        std::size_t pages;
        bool accepted;
    } cases[] = {{1, true}, {256, true}, {257, false}, {4000, false}, {65535, false}};
    for (const auto& c : cases) {
        auto many = HandFont();
        many.pageNames.clear();
        // The format stores page names with equal length. Starting at 100000 keeps six digits even
        // for the largest case, which ends at 165534.
        for (std::size_t p = 0; p < c.pages; ++p)
            many.pageNames.push_back(std::to_string(100000 + p) + ".tex"); // names of one length
        // B normally lies on page 1, which a font with one page lacks. Moving it leaves the page
        // count as the only reason for a refusal.
        many.chars[1].page = 0;
        const auto bytes = FontBaker::WriteBMF(many);
        hxTest::RecordingApp app;
        hxBMFont::BMFontFile font;
        EXPECT_EQ(font.Parse(bytes.data(), bytes.size(), "many.bmf"), c.accepted) << c.pages;
        EXPECT_EQ(font.GetPageCount(), c.accepted ? c.pages : 0u) << c.pages;
        EXPECT_EQ(app.Logged("ERROR!  many.bmf: font has more than 256 pages"), !c.accepted) << c.pages;
    }
}

TEST(FontBaker, BakesDejaVuIntoAReadableFont)
{
    FontBaker::Font baked;
    std::vector<FontBaker::Page> pages;
    std::string error;
    std::vector<std::uint32_t> codes;
    // The printable ASCII characters, from space to the tilde.
    for (std::uint32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    // Needs the DejaVu font to be installed at this path. Without it the test fails rather than
    // being skipped.
    ASSERT_TRUE(FontBaker::Bake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, codes, 128, "syntax16", baked,
                                pages, error))
        << error;
    ASSERT_FALSE(pages.empty());
    const auto bytes = FontBaker::WriteBMF(baked);
    hxBMFont::BMFontFile font;
    ASSERT_TRUE(font.Parse(bytes.data(), bytes.size(), "syntax16.bmf"));
    EXPECT_EQ(font.GetPageCount(), pages.size());
    const hxBMFont::CharRecord* w = font.GetGlyph('W');
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->width, 8);
    EXPECT_GT(w->xAdvance, font.GetGlyph('i')->xAdvance);
    // A space has a record but no pixels.
    EXPECT_EQ(font.GetGlyph(' ')->width, 0);
    // The glyph's pixels were drawn where its record says.
    const FontBaker::Page& page = pages[w->page];
    // Coverage is stored row by row, one value per pixel. Counting the bright ones inside W's
    // rectangle shows that the record and the drawing agree on page and position.
    int lit = 0;
    for (std::uint32_t y = w->y; y < w->y + w->height; ++y)
        for (std::uint32_t x = w->x; x < w->x + w->width; ++x)
            lit += page.coverage[y * page.width + x] > 128;
    EXPECT_GT(lit, 10);
    // A missing font file is reported through the return value.
    EXPECT_FALSE(FontBaker::Bake("/nonexistent.ttf", 16, codes, 128, "x", baked, pages, error));
}

} // namespace
