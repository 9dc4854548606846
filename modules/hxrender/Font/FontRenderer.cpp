/*
 * Turns strings into textured quads. AddText gets plain text and colour spans from ProcessColours,
 * has BreakLines split the text into lines, shrinks the scale until the block fits, then walks the
 * characters with a pen while AddGlyph writes six vertices for each into the batch of its font
 * page. The walk relies on the line ends and widths BreakLines left behind, so both must count
 * characters alike and stop at the same place. Batches fill up over many calls until Reset;
 * uploading and drawing them is the caller's work. y grows upwards, so a new line lowers the pen.
 */
#include "hxrender/Font/FontRenderer.h"

#include "hxcore/string/TextMarkup.h"
#include "hxcore/string/WideString.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Font/BMFontData.h"

namespace {

constexpr char16_t kSpace = 32;
constexpr char16_t kNewline = 10;
// Each failed fit takes a tenth off both scales. Starting from 1, 21 steps give about 0.109 and
// the 22nd about 0.098, which is below kSmallestScale, so AddText tries at most 22 layouts.
constexpr float kShrink = 0.9f;
constexpr float kSmallestScale = 0.1f;
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;

} // namespace

// Font and device are kept as plain pointers and must outlive this object: the destructor still
// needs the device to destroy the buffers.
FontRenderer::FontRenderer(const hxBMFont::BMFontData* font, DisplayDevice* device, std::uint32_t maxCharacters)
    : mFont(font), mDevice(device), mPages(font->GetPageCount()), mMaxCharacters(maxCharacters)
{
    const StandardVertex blank{{0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 1}};
    for (std::uint32_t p = 0; p < mPages.size(); ++p) {
        PageBatch& page = mPages[p];
        // Sized once for a full batch, so AddGlyph can write by index and never has to grow the
        // array.
        page.vertices.assign(6 * static_cast<std::size_t>(maxCharacters), blank);
        page.buffer =
            device->CreateVertexBuffer(GetStandardVertexDeclaration(), static_cast<std::int32_t>(6 * maxCharacters),
                                       VertexBuffer::eUsageFlag_Dynamic, nullptr);
        page.texture = font->GetPageTexture(p);
    }
}

FontRenderer::~FontRenderer()
{
    for (PageBatch& page : mPages)
        if (page.buffer)
            mDevice->DestroyVertexBuffer(page.buffer);
}

// Only the counts go back to zero. Old vertices stay in the arrays and are overwritten as new
// glyphs come in.
void FontRenderer::Reset()
{
    for (PageBatch& page : mPages)
        page.glyphs = 0;
}

// Measures word by word, a word taking its trailing space with it. An entry of ends is the index
// of the newline or space that closes a line; the last entry is where the laid-out text stops,
// either length or the first character without a glyph. Empty text still gives one line.
std::int32_t FontRenderer::BreakLines(const char16_t* text, std::uint32_t length, const Rect& rect, float xScale,
                                      std::vector<std::uint32_t>& ends, std::vector<float>& widths) const
{
    ends.clear();
    widths.clear();
    const float limit = rect.GetWidth();
    float lineWidth = 0.0f;
    std::uint32_t i = 0;
    bool stopped = false;
    while (i < length && !stopped) {
        const std::uint32_t start = i;
        float word = 0.0f;
        bool newline = false;
        while (i < length) {
            const char16_t c = text[i];
            if (c == kNewline) {
                newline = true;
                ++i;
                break;
            }
            const hxBMFont::CharRecord* glyph = mFont->GetGlyph(c);
            if (!glyph) {
                stopped = true;
                break;
            }
            word += xScale * glyph->xAdvance;
            ++i;
            if (c == kSpace)
                break;
        }
        // A word exactly as wide as the rectangle already counts as too wide. AddText answers the
        // -1 by trying a smaller scale.
        if (word >= limit)
            return -1;
        // With a limit of 100 and words of 40, 40 and 30, the third would reach 110, so the line
        // closes at 80 and the next begins with 30. A width above zero means the previous word
        // ended in a space, hence start - 1 is that space.
        if (lineWidth > 0.0f && lineWidth + word >= limit) {
            ends.push_back(start - 1);
            widths.push_back(lineWidth);
            lineWidth = 0.0f;
        }
        lineWidth += word;
        if (newline) {
            ends.push_back(i - 1);
            widths.push_back(lineWidth);
            lineWidth = 0.0f;
        }
    }
    // A wrapped line's width includes the space it wrapped at; the last line gets one space added
    // here.
    const hxBMFont::CharRecord* space = mFont->GetGlyph(kSpace);
    ends.push_back(i);
    widths.push_back(lineWidth + (space ? xScale * space->xAdvance : 0.0f));
    return static_cast<std::int32_t>(ends.size());
}

float FontRenderer::AlignX(const Rect& rect, std::uint32_t flags, std::uint32_t direction, float width)
{
    const bool leftToRight = direction == eDirection_LeftToRight;
    if (flags & eAlign_CentreHorizontal) {
        const float centre = (rect.GetLeft() + rect.GetRight()) * 0.5f;
        return leftToRight ? centre - width * 0.5f : centre + width * 0.5f;
    }
    if (flags & eAlign_Right)
        return leftToRight ? rect.GetRight() - width : rect.GetRight();
    return leftToRight ? rect.GetLeft() : rect.GetLeft() + width;
}

// The glyph is used without a null check, so callers must have looked the code up first, as
// AddText does.
void FontRenderer::AddGlyph(std::uint16_t code, float penX, float penY, float xScale, float yScale,
                            const Colour& colour, float depth)
{
    const hxBMFont::CharRecord* g = mFont->GetGlyph(code);
    PageBatch& page = mPages[g->page];
    if (page.glyphs >= mMaxCharacters)
        return; // a full batch drops further glyphs
    const float left = penX + xScale * g->xOffset;
    const float right = left + xScale * g->width;
    const float top = penY - yScale * g->yOffset;
    const float bottom = top - yScale * g->height;
    // Glyph records count y down from the top of the page, texture v runs upwards. On a page 256
    // high, a glyph at y 64 and 32 high gets v0 = 0.75 and v1 = 0.625.
    const float u0 = float(g->x) / mFont->GetScaleW(), u1 = float(g->x + g->width) / mFont->GetScaleW();
    const float v0 = 1.0f - float(g->y) / mFont->GetScaleH(), v1 = 1.0f - float(g->y + g->height) / mFont->GetScaleH();
    Vector4 c;
    colour.ToVector4(c);
    const float corners[6][4] = {{left, top, u0, v0}, {left, bottom, u0, v1},  {right, bottom, u1, v1},
                                 {left, top, u0, v0}, {right, bottom, u1, v1}, {right, top, u1, v0}};
    StandardVertex* out = &page.vertices[6 * static_cast<std::size_t>(page.glyphs)];
    for (const auto& corner : corners) {
        *out = StandardVertex{
            {corner[0], corner[1], depth, 1}, {1, 0, 0, 1}, {c.x, c.y, c.z, c.w}, {corner[2], corner[3], 1}};
        ++out;
    }
    ++page.glyphs;
}

std::int32_t FontRenderer::AddTextString(const WideString& text, const Rect& rect, const Colour& colour,
                                         std::uint32_t flags, std::uint32_t direction, float depth)
{
    return AddText(text.GetBuffer(), text.GetLength(), rect, colour, flags, direction, depth);
}

std::int32_t FontRenderer::AddTextView(const WideStringRef& text, const Rect& rect, const Colour& colour,
                                       std::uint32_t flags, std::uint32_t direction, float depth)
{
    return AddText(text.GetBuffer(), text.GetLength(), rect, colour, flags, direction, depth);
}

std::int32_t FontRenderer::AddText(const char16_t* text, std::uint32_t length, const Rect& rect, const Colour& colour,
                                   std::uint32_t flags, std::uint32_t direction, float depth)
{
    float xScale = 1.0f, yScale = 1.0f;
    // A display larger than the reference gets smaller text units: at 1920 x 1080 both scales
    // start at about 0.667.
    if (mScaleToScreen) {
        const DisplayConfig* config = mDevice->GetDisplayConfig();
        xScale = kReferenceWidth / float(config->GetWidth());
        yScale = kReferenceHeight / float(config->GetHeight());
    }
    const TextMarkup::ColourSpan* spans = nullptr;
    int spanCount = 0;
    std::uint32_t plainLength = length;
    // From here on indices refer to plain, not to text; the span starts are compared with those
    // same indices below.
    const char16_t* plain = TextMarkup::ProcessColours(text, length, colour, &spans, &spanCount, &plainLength);

    // Kept between calls, so laying text out does not allocate once they have grown.
    std::vector<std::uint32_t>& ends = mLineEnds;
    std::vector<float>& widths = mLineWidths;
    const float lineHeight = mFont->GetLineHeight();
    for (;;) {
        const std::int32_t lines = BreakLines(plain, plainLength, rect, xScale, ends, widths);
        if (lines > 0 && float(lines) * yScale * lineHeight <= rect.GetHeight())
            break;
        xScale *= kShrink;
        yScale *= kShrink;
        if (yScale < kSmallestScale)
            return 0;
    }

    // Uses the scale that passed the fit test, so the block is no taller than the rectangle.
    const float blockHeight = float(ends.size()) * yScale * lineHeight;
    float penY = rect.GetTop();
    if (flags & eAlign_CentreVertical)
        penY = (rect.GetTop() + rect.GetBottom()) * 0.5f + blockHeight * 0.5f;
    else if (flags & eAlign_Bottom)
        penY = rect.GetBottom() + blockHeight;
    std::size_t line = 0;
    float penX = AlignX(rect, flags, direction, widths[0]);
    Colour current = colour;
    int nextSpan = 0;
    for (std::uint32_t i = 0; i < plainLength; ++i) {
        const char16_t c = plain[i];
        // The last entry of ends marks the end of the text, not a break, so it is left out of this
        // test.
        if (line + 1 < ends.size() && i == ends[line]) {
            ++line; // a newline or the space a line wrapped at: not drawn
            penY -= yScale * lineHeight;
            penX = AlignX(rect, flags, direction, widths[line]);
            continue;
        }
        // BreakLines stopped measuring at the same character, so the rest of the text is neither
        // measured nor drawn.
        const hxBMFont::CharRecord* glyph = c == kNewline ? nullptr : mFont->GetGlyph(c);
        if (!glyph)
            break;
        // Right to left, the pen stands at the glyph's right edge and has to move before drawing;
        // left to right, it moves afterwards.
        if (direction == eDirection_RightToLeft)
            penX -= xScale * glyph->xAdvance;
        // Comparing with <= also picks up a span that began on a skipped newline or space. If
        // several have begun by now, the last one wins.
        while (nextSpan < spanCount && spans[nextSpan].start <= static_cast<std::int32_t>(i))
            current = spans[nextSpan++].colour;
        AddGlyph(c, penX, penY, xScale, yScale, current, depth);
        if (direction == eDirection_LeftToRight)
            penX += xScale * glyph->xAdvance;
    }
    return 1;
}
