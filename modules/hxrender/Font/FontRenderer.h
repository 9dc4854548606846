#pragma once

#include "hxcore/geometry/Rect.h"
#include "hxcore/maths/Colour.h"
#include "hxcore/maths/StandardVertex.h"

#include <cstdint>
#include <vector>

class DisplayDevice;
class Texture;
class VertexBuffer;
class WideString;
class WideStringRef;
namespace hxBMFont {
class BMFontData;
}

// Alignment flags of AddText; top and left are the defaults.
enum TextAlign : std::uint32_t {
    eAlign_CentreVertical = 1,
    eAlign_Top = 2,
    eAlign_Bottom = 4,
    eAlign_CentreHorizontal = 8,
    eAlign_Left = 0x10,
    eAlign_Right = 0x20,
};
enum TextDirection : std::uint32_t { eDirection_LeftToRight = 1, eDirection_RightToLeft = 2 };

// Lays wide text out in a rectangle (colour spans, word wrap, alignment, shrinking to fit) and
// batches two triangles a glyph per font page.
class FontRenderer {
public:
    struct PageBatch {
        VertexBuffer* buffer = nullptr;
        std::vector<StandardVertex> vertices; // 6 per glyph
        Texture* texture = nullptr;
        std::uint32_t glyphs = 0;
    };

    // Each page batch holds at most maxCharacters glyphs.
    FontRenderer(const hxBMFont::BMFontData* font, DisplayDevice* device, std::uint32_t maxCharacters);
    ~FontRenderer();
    FontRenderer(const FontRenderer&) = delete;
    FontRenderer& operator=(const FontRenderer&) = delete;

    void SetScaleToScreen(std::int32_t flag) { mScaleToScreen = flag; }
    std::int32_t GetScaleToScreen() const { return mScaleToScreen; }

    std::int32_t AddTextString(const WideString& text, const Rect& rect, const Colour& colour, std::uint32_t flags,
                               std::uint32_t direction, float depth);
    std::int32_t AddTextView(const WideStringRef& text, const Rect& rect, const Colour& colour, std::uint32_t flags,
                             std::uint32_t direction, float depth);
    // 1 when the text was placed, 0 when it fits the rectangle at no scale down to 0.1.
    std::int32_t AddText(const char16_t* text, std::uint32_t length, const Rect& rect, const Colour& colour,
                         std::uint32_t flags, std::uint32_t direction, float depth);
    // Line ends (character indices) and widths; -1 when a single word is not narrower than the rectangle.
    std::int32_t BreakLines(const char16_t* text, std::uint32_t length, const Rect& rect, float xScale,
                            std::vector<std::uint32_t>& ends, std::vector<float>& widths) const;

    std::vector<PageBatch>& GetPages() { return mPages; }
    std::uint32_t GetPageCount() const { return static_cast<std::uint32_t>(mPages.size()); }
    std::uint32_t GetMaxCharacters() const { return mMaxCharacters; }
    void Reset();

private:
    static float AlignX(const Rect& rect, std::uint32_t flags, std::uint32_t direction, float width);
    void AddGlyph(std::uint16_t code, float penX, float penY, float xScale, float yScale, const Colour& colour,
                  float depth);

    const hxBMFont::BMFontData* mFont;
    DisplayDevice* mDevice;
    std::vector<PageBatch> mPages;
    std::uint32_t mMaxCharacters;
    std::int32_t mScaleToScreen = 0;
    std::vector<std::uint32_t> mLineEnds; // where each line of the text being added ends
    std::vector<float> mLineWidths;
};
