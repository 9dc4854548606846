/*
 * Checks a line-drawn font, from the lookup of a character to the strokes of a glyph and the
 * layout of a whole text. GetGlyph gives the glyph index and a size factor, GlyphLines turns an
 * index into line segments, and TextLines places the glyphs and returns a vertex count, two per
 * segment.
 */
#include "hxrender/Font/DebugFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(DebugFont, CharacterMap)
{
    struct Case {
        char c;
        std::uint32_t glyph;
        float scale;
    };
    // Digits follow the 26 letters, so '7' is 26 + 7 = 33. Lower case shares the capital's glyph
    // at 0.8 scale, and '~' and '\0' both fall to glyph 56.
    for (const Case& c :
         {Case{'A', 0, 1.0f}, Case{'z', 25, 0.8f}, Case{'7', 33, 1.0f}, Case{',', 36, 1.0f}, Case{'\\', 38, 1.0f},
          Case{']', 54, 1.0f}, Case{' ', 55, 1.0f}, Case{'~', 56, 1.0f}, Case{'\0', 56, 1.0f}}) {
        float scale = 0.0f;
        EXPECT_EQ(DebugFont::GetGlyph(c.c, scale), c.glyph) << c.c;
        EXPECT_FLOAT_EQ(scale, c.scale) << c.c;
    }
}

TEST(DebugFont, GlyphSegmentsFollowThePenLifts)
{
    // Points count from 1 across three columns and down five rows: point p is in column (p - 1) %
    // 3 and row (p - 1) / 3. A pen lift joins nothing, so X has four points but two segments.
    StandardVertex v[DebugFont::kMaxSegments * 2];
    EXPECT_EQ(DebugFont::GlyphLines(v, 0, 0, 0, 10, 28), 6u);  // A: 13 7 2 9 7 9 15
    EXPECT_EQ(DebugFont::GlyphLines(v, 23, 0, 0, 10, 28), 2u); // X: 1 15, lift, 3 13
    EXPECT_FLOAT_EQ(v[2].position[0], 10.0f);                  // point 3: column 2
    EXPECT_FLOAT_EQ(v[3].position[1], -28.0f);                 // point 13: row 4
    EXPECT_EQ(DebugFont::GlyphLines(v, 55, 0, 0, 10, 28), 0u);
    EXPECT_EQ(DebugFont::GlyphLines(v, 48, 0, 0, 10, 28), 5u); // *: 5 11, lift, 4 12 8 6 10
}

float Extent(const StandardVertex* begin, const StandardVertex* end, int axis, bool max)
{
    float v = begin->position[axis];
    for (auto* p = begin; p != end; ++p)
        v = max ? std::max(v, p->position[axis]) : std::min(v, p->position[axis]);
    return v;
}

TEST(DebugFont, LowerCaseHangsFromTheLineTop)
{
    std::vector<StandardVertex> out(64);
    const std::uint32_t count = DebugFont::TextLines(out.data(), 64, "Ab", Vector3(0, 0, 0), 1000, 100, 10);
    ASSERT_EQ(count, 2u * (6 + 5));
    const StandardVertex* b = out.data() + 12;
    EXPECT_FLOAT_EQ(Extent(out.data(), b, 1, true) - Extent(out.data(), b, 1, false), 28.0f);
    // Lower case takes 0.8 of the full height of 28, which is 22.4.
    EXPECT_NEAR(Extent(b, out.data() + count, 1, true) - Extent(b, out.data() + count, 1, false), 22.4f, 1e-4f);
    EXPECT_FLOAT_EQ(Extent(b, out.data() + count, 0, false), 15.0f);
    EXPECT_FLOAT_EQ(out[0].colour[3], 1.0f);
    EXPECT_FLOAT_EQ(out[63].normal[1], 1.0f);
}

TEST(DebugFont, StopsAtCapacityAndBelowTheBottom)
{
    std::vector<StandardVertex> out(5);
    // Segments are stored whole, so a capacity of 5 yields 4 vertices.
    EXPECT_EQ(DebugFont::TextLines(out.data(), 5, "AAA", Vector3(0, 0, 0), 1000, 100, 10), 4u);
    EXPECT_EQ(DebugFont::TextLines(nullptr, 0, "AAA", Vector3(0, 0, 0), 1000, 100, 10), 0u);
    // Wrapping after each character moves down 42 a line: from 50 the third character would start below 0.
    EXPECT_EQ(DebugFont::TextLines(nullptr, 1000, "LLLL", Vector3(0, 0, 0), 15, 50, 10), 2u * 2 * 2);
}

} // namespace
