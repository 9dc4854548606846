/*
 * Draws text as line segments from a small table of stroke glyphs, with no texture involved. Each
 * glyph is a path over a grid of 3 columns and 5 rows, numbered 1 to 15 from the top left, row by
 * row, and packed into one 32-bit word. TextLines walks the string, has GetGlyph choose a table
 * entry and GlyphLines turn it into vertex pairs, then moves those by the origin. Along the way it
 * keeps a pen that wraps and moves down in y.
 */
#include "hxrender/Font/DebugFont.h"

#include <cstring>
#include <initializer_list>

namespace DebugFont {
namespace {

// Point codes, most significant nibble first; code 0 lifts the pen.
constexpr std::uint32_t Glyph(std::initializer_list<std::uint32_t> codes)
{
    // A word holds eight 4-bit codes, and unused low ones stay 0, which reads as a lifted pen. The
    // codes 1, 13, 15 pack to 0x1DF00000: down the left side, then along the bottom. A ninth code
    // would make the shift negative, which a constant expression rejects.
    std::uint32_t word = 0;
    int shift = 28;
    for (std::uint32_t code : codes) {
        word |= code << shift;
        shift -= 4;
    }
    return word;
}

// Ordered as GetGlyph counts: 26 letters, 10 digits, the characters of kPunctuation, then the
// shape for anything else. The empty entry is the space.
constexpr std::uint32_t kGlyphs[kGlyphCount] = {
    Glyph({13, 7, 2, 9, 7, 9, 15}),
    Glyph({13, 1, 6, 7, 12, 13}),
    Glyph({3, 1, 13, 15}),
    Glyph({13, 1, 6, 12, 13}),
    Glyph({3, 1, 7, 8, 7, 13, 15}),
    Glyph({3, 1, 7, 8, 7, 13}),
    Glyph({3, 1, 13, 15, 9, 8}),
    Glyph({1, 13, 7, 9, 15, 3}),
    Glyph({1, 3, 2, 14, 15, 13}),
    Glyph({13, 14, 2, 3, 1}),
    Glyph({15, 12, 7, 6, 0, 1, 13}),
    Glyph({1, 13, 15}),
    Glyph({13, 1, 8, 3, 15}),
    Glyph({13, 1, 15, 3}),
    Glyph({1, 3, 15, 13, 1}),
    Glyph({13, 1, 6, 7}),
    Glyph({11, 15, 13, 1, 3, 15}),
    Glyph({13, 1, 6, 7, 12, 15}),
    Glyph({3, 1, 7, 9, 15, 13}),
    Glyph({1, 3, 2, 14}),
    Glyph({1, 13, 15, 3}),
    Glyph({1, 14, 3}),
    Glyph({1, 13, 8, 15, 3}),
    Glyph({1, 15, 0, 3, 13}),
    Glyph({1, 8, 14, 8, 3}),
    Glyph({1, 3, 13, 15}),
    Glyph({6, 10, 14, 12, 6, 2, 4, 10}),
    Glyph({4, 2, 14, 13, 15}),
    Glyph({4, 2, 6, 13, 15}),
    Glyph({1, 2, 6, 8, 12, 14, 13}),
    Glyph({1, 7, 9, 0, 3, 15}),
    Glyph({3, 1, 7, 8, 12, 14, 13}),
    Glyph({3, 2, 4, 10, 14, 12, 8, 7}),
    Glyph({1, 3, 13}),
    Glyph({2, 6, 10, 14, 12, 4, 2}),
    Glyph({15, 3, 1, 7, 9}),
    Glyph({11, 13}),
    Glyph({14, 13}),
    Glyph({1, 15}),
    Glyph({3, 13}),
    Glyph({5, 8, 0, 11, 14}),
    Glyph({5, 8, 0, 11, 13}),
    Glyph({5, 3}),
    Glyph({5, 2, 0, 6, 3}),
    Glyph({2, 4, 10, 14}),
    Glyph({2, 6, 12, 14}),
    Glyph({7, 9}),
    Glyph({7, 9, 8, 5, 11}),
    Glyph({5, 11, 0, 4, 12, 8, 6, 10}),
    Glyph({13, 15}),
    Glyph({15, 4, 2, 6, 10, 14, 12}),
    Glyph({3, 7, 15}),
    Glyph({1, 9, 13}),
    Glyph({3, 2, 14, 15}),
    Glyph({1, 2, 14, 13}),
    Glyph({}),
    Glyph({1, 6, 10, 15, 1}),
};

// A character's position here is its offset from kFirstPunctuation, so ':' at position 4 is glyph
// 40. Adding one needs a table entry at the same place and a higher kOther.
constexpr const char* kPunctuation = ",.\\/:;'\"()-+*_&<>[] ";
constexpr std::uint32_t kFirstPunctuation = 36;
constexpr std::uint32_t kOther = 56;
constexpr float kLineFactor = 2.8f;
constexpr float kAdvanceFactor = 1.5f;

} // namespace

std::uint32_t GetGlyph(char c, float& scale)
{
    scale = 1.0f;
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z') {
        // Lower case reuses the capital's strokes; the caller applies the scale to the height.
        scale = 0.8f;
        return static_cast<std::uint32_t>(c - 'a');
    }
    if (c >= '0' && c <= '9')
        return 26 + static_cast<std::uint32_t>(c - '0');
    // strchr also matches the terminator of the list, so a zero character is kept out and gets
    // kOther.
    const char* found = c ? std::strchr(kPunctuation, c) : nullptr;
    return found ? kFirstPunctuation + static_cast<std::uint32_t>(found - kPunctuation) : kOther;
}

// Writes two vertices per segment and touches only their positions. Eight codes give at most 7
// segments, so out needs room for 14 vertices.
std::uint32_t GlyphLines(StandardVertex* out, std::uint32_t glyph, float x, float y, float width, float height)
{
    const std::uint32_t word = glyph < kGlyphCount ? kGlyphs[glyph] : kGlyphs[kOther];
    std::uint32_t segments = 0;
    std::uint32_t previous = 0;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const std::uint32_t code = (word >> shift) & 0xF;
        // A segment needs two nonzero codes in a row, so a 0 between strokes breaks the line
        // without drawing.
        if (code && previous) {
            for (std::uint32_t end = 0; end < 2; ++end) {
                // Code 6 becomes point 5, column 2 and row 1, which lies at x + width and y -
                // height / 4.
                const std::uint32_t point = (end ? code : previous) - 1;
                float* p = out[segments * 2 + end].position;
                p[0] = x + static_cast<float>(point % 3) * width * 0.5f;
                p[1] = y - static_cast<float>(point / 3) * height * 0.25f;
                p[2] = 1.0f;
                p[3] = 1.0f;
            }
            ++segments;
        }
        previous = code;
    }
    return segments;
}

// Returns the number of vertices, two per segment. With a null out it only counts, still stopping
// at capacity.
std::uint32_t TextLines(StandardVertex* out, std::uint32_t capacity, const char* text, const Vector3& origin,
                        float wrapWidth, float startY, float size)
{
    // Fills the whole buffer first, so vertices beyond the returned count are defined and the loop
    // below has only positions to write.
    if (out)
        for (std::uint32_t i = 0; i < capacity; ++i)
            out[i] = StandardVertex{{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 0, 0}};
    // At size 10 a full glyph is 28 high, lines are 42 apart and characters advance by 15.
    const float lineStep = size * kLineFactor * kAdvanceFactor;
    float penX = 0.0f, penY = startY;
    std::uint32_t count = 0;
    for (; *text; ++text) {
        if (*text == '\n') {
            penX = 0.0f;
            penY -= lineStep;
            continue;
        }
        float scale = 1.0f;
        const std::uint32_t glyph = GetGlyph(*text, scale);
        StandardVertex lines[kMaxSegments * 2];
        const std::uint32_t segments = GlyphLines(lines, glyph, penX, penY, size, size * kLineFactor * scale);
        for (std::uint32_t s = 0; s < segments; ++s) {
            // Tested for a whole pair, so an odd capacity leaves one vertex over rather than half
            // a line.
            if (count + 2 > capacity)
                return count;
            for (std::uint32_t end = 0; end < 2; ++end, ++count)
                if (out) {
                    const float* p = lines[s * 2 + end].position;
                    float* q = out[count].position;
                    q[0] = p[0] + origin.x;
                    q[1] = p[1] + origin.y;
                    q[2] = p[2] + origin.z;
                    q[3] = 1.0f;
                }
        }
        penX += size * kAdvanceFactor;
        // Checked after the character is placed, so the one that crosses the width still stays on
        // its line. At size 10 and a width of 40 the pen reaches 15, 30, then 45, giving three
        // characters to a line.
        if (penX >= wrapWidth) {
            penX = 0.0f;
            penY -= lineStep;
            // Lines run down towards 0, so startY sets how many wrapped lines fit before the text
            // is cut off.
            if (penY <= 0.0f)
                break;
        }
    }
    return count;
}

} // namespace DebugFont
