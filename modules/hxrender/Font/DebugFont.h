#pragma once

#include "hxcore/maths/StandardVertex.h"
#include "hxcore/maths/Vector3.h"

#include <cstdint>

// A vector font of line segments on a 3 x 5 grid, for debug text drawn without textures.
namespace DebugFont {

constexpr std::uint32_t kGlyphCount = 57;
constexpr std::uint32_t kMaxSegments = 7;

// Glyph number of a character; scale is 0.8 for lower case (drawn as the capitals), else 1.
std::uint32_t GetGlyph(char character, float& scale);

// Writes two vertices (position only) per segment of the glyph with its top-left at (x, y); out
// holds room for kMaxSegments segments. Answers the segment count.
std::uint32_t GlyphLines(StandardVertex* out, std::uint32_t glyph, float x, float y, float width, float height);

// Lays text out as a line list from start y downwards, wrapping at wrap width, every vertex moved by
// origin. With out null only counts. Answers the vertices written, never more than capacity.
std::uint32_t TextLines(StandardVertex* out, std::uint32_t capacity, const char* text, const Vector3& origin,
                        float wrapWidth, float startY, float size);

} // namespace DebugFont
