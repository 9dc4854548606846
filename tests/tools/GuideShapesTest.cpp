/*
 * Feeds guide-list text to ReadGuideShapes and checks both what it yields and what it refuses. The
 * first test parses four shapes in one go, draws each with DrawGuideShape and samples single
 * pixels where a hole, band, corner or edge must show. The second runs a table of malformed lists,
 * each through a fresh vector and error string, so one case cannot hide behind another's
 * leftovers.
 */
#include "tools/texture/GuideShapes.h"

#include <gtest/gtest.h>

namespace {

using hxTools::GuideShape;

// The alpha of the pixel at (column, row).
std::uint8_t Alpha(const hxTools::RgbaImage& image, int column, int row)
{
    // Pixels are stored row by row, four bytes each with alpha last: in a 32 wide image, column 16
    // of row 2 is pixel 80, so its alpha is byte 323. There is no bounds check, so callers must
    // stay inside the image.
    return image.pixels[(static_cast<std::size_t>(row) * image.width + column) * 4 + 3];
}

TEST(GuideShapes, ShapesCoverWhatTheirKindSays)
{
    std::vector<GuideShape> shapes;
    std::string error;
    ASSERT_TRUE(
        hxTools::ReadGuideShapes("# guides\nr.tex ring size=32 inner=0.5 colour=1,2,3,200\n"
                                 "f.tex frame size=32 inner=0.75\nc.tex capsule size=64,16\nd.tex disc size=8\n",
                                 shapes, error))
        << error;
    // Must stop the test on a mismatch, because shapes[0] to shapes[3] are indexed below.
    ASSERT_EQ(shapes.size(), 4u);
    const hxTools::RgbaImage ring = hxTools::DrawGuideShape(shapes[0]);
    EXPECT_EQ(Alpha(ring, 16, 16), 0);  // the hole
    // Row 2 lies about 13.5 pixels from the centre of the 32 pixel image, between the inner edge
    // at 8 and the outer one at 16.
    EXPECT_EQ(Alpha(ring, 16, 2), 200); // the band
    EXPECT_EQ(Alpha(ring, 0, 0), 0);    // outside the circle
    // The same band pixel without the alpha offset gives its first byte, the 1 of
    // colour=1,2,3,200.
    EXPECT_EQ(ring.pixels[(2 * 32 + 16) * 4], 1);
    const hxTools::RgbaImage frame = hxTools::DrawGuideShape(shapes[1]);
    // The frame line names no colour, so this also fixes the default alpha as fully opaque.
    EXPECT_EQ(Alpha(frame, 0, 0), 255);
    EXPECT_EQ(Alpha(frame, 16, 16), 0);
    const hxTools::RgbaImage capsule = hxTools::DrawGuideShape(shapes[2]);
    ASSERT_EQ(capsule.width, 64);
    ASSERT_EQ(capsule.height, 16);
    EXPECT_EQ(Alpha(capsule, 32, 0), 255); // the straight side runs to the edge
    EXPECT_EQ(Alpha(capsule, 0, 0), 0);    // the round end leaves the corner
    EXPECT_EQ(Alpha(capsule, 0, 8), 255);
    const hxTools::RgbaImage disc = hxTools::DrawGuideShape(shapes[3]);
    EXPECT_EQ(Alpha(disc, 4, 4), 255);
    EXPECT_EQ(Alpha(disc, 0, 0), 0);
}

TEST(GuideShapes, RefusesBadLinesWithTheLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a.tex\n", "line 1: expected a file and one of"},
        {"a.tex star size=4\n", "line 1: expected a file and one of"},
        {"a.tex disc\n", "line 1: size missing"},
        {"a.tex disc size=0\n", "line 1: size outside 1 to 1024"},
        {"a.tex disc size=2000\n", "line 1: size outside 1 to 1024"},
        {"a.tex disc size=4.5\n", "line 1: size outside 1 to 1024"},
        {"a.tex disc size=4,4,4\n", "line 1: wrong count of numbers"},
        {"\na.tex ring size=4 inner=2\n", "line 2: inner outside 0 to 1"},
        {"a.tex disc size=4 colour=1,2,3\n", "line 1: wrong count of numbers"},
        {"a.tex disc size=4 colour=1,2,3,300\n", "line 1: colour outside 0 to 255"},
        {"a.tex disc size=4 colour=1,x,3,4\n", "line 1: "},
        {"a.tex disc size=4 glow=1\n", "line 1: unknown option glow"},
    };
    for (const Case& c : cases) {
        std::vector<GuideShape> shapes;
        std::string error;
        EXPECT_FALSE(hxTools::ReadGuideShapes(c.text, shapes, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
        EXPECT_TRUE(shapes.empty());
    }
}

} // namespace
