/*
 * Renders characters with FreeType and packs them onto square coverage pages, filling the matching
 * Font records. Bake handles one code at a time: FreeType renders it into the face's glyph slot,
 * Packer picks its place and opens pages as needed, and the pixels are copied before the next load
 * overwrites the slot. Packer appends to the same page vector that Bake copies into.
 */
#include "tools/font/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace FontBaker {
namespace {

struct Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face belongs to the library and goes first. Either may still be null when opening failed
    // part way.
    ~Library()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Shelf packing: glyphs fill a row left to right; a full row opens the next, a full page the next.
class Packer {
public:
    Packer(std::uint32_t size, std::vector<Page>& pages) : mSize(size), mPages(pages) {}

    bool Place(std::uint32_t w, std::uint32_t h, std::uint16_t& x, std::uint16_t& y, std::uint8_t& page)
    {
        constexpr std::uint32_t kGap = 1;
        if (w + kGap > mSize || h + kGap > mSize)
            return false;
        // On a 64-pixel page, 20-pixel-wide glyphs land at x 0, 21 and 42; the fourth would need
        // 63 + 21 = 84, so it starts a new row below the tallest glyph of this one.
        if (mPages.empty() || mX + w + kGap > mSize) {
            mX = 0;
            mY += mRow;
            mRow = 0;
        }
        if (mPages.empty() || mY + h + kGap > mSize) {
            if (mPages.size() == 255)
                return false;
            mPages.push_back(Page{mSize, mSize, std::vector<std::uint8_t>(mSize * mSize, 0)});
            mX = mY = mRow = 0;
        }
        x = static_cast<std::uint16_t>(mX);
        y = static_cast<std::uint16_t>(mY);
        page = static_cast<std::uint8_t>(mPages.size() - 1);
        mX += w + kGap;
        mRow = std::max(mRow, h + kGap);
        return true;
    }

private:
    std::uint32_t mSize;
    std::vector<Page>& mPages;
    std::uint32_t mX = 0, mY = 0, mRow = 0;
};

} // namespace

bool Bake(const std::string& ttfPath, std::uint32_t pixelSize, const std::vector<std::uint32_t>& codes,
          std::uint32_t pageSize, const std::string& pageBase, Font& font, std::vector<Page>& pages, std::string& error)
{
    font = Font();
    pages.clear();
    if (pageSize == 0 || pageSize > 65535 || pixelSize == 0) {
        error = "page size and pixel size must be 1 to 65535";
        return false;
    }
    Library ft;
    // FreeType returns 0 for success, so the first failing step ends the chain. A width of 0 means
    // the same as the height.
    if (FT_Init_FreeType(&ft.library) || FT_New_Face(ft.library, ttfPath.c_str(), 0, &ft.face) ||
        FT_Set_Pixel_Sizes(ft.face, 0, pixelSize)) {
        error = "cannot open " + ttfPath;
        return false;
    }
    // FreeType gives these in 1/64 pixel, hence the shifts by 6: 832 becomes 13.
    const FT_Size_Metrics& metrics = ft.face->size->metrics;
    font.fontSize = static_cast<std::uint16_t>(pixelSize);
    font.lineHeight = static_cast<std::uint16_t>(metrics.height >> 6);
    font.base = static_cast<std::uint16_t>(metrics.ascender >> 6);
    font.scaleW = font.scaleH = static_cast<std::uint16_t>(pageSize);

    Packer packer(pageSize, pages);
    for (std::uint32_t code : codes) {
        if (code >= hxBMFont::kCodeCount || FT_Load_Char(ft.face, code, FT_LOAD_RENDER)) {
            error = "cannot render character " + std::to_string(code);
            return false;
        }
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        hxBMFont::CharRecord c{};
        c.code = static_cast<std::uint16_t>(code);
        c.width = static_cast<std::uint16_t>(bitmap.width);
        c.height = static_cast<std::uint16_t>(bitmap.rows);
        c.xOffset = static_cast<std::int16_t>(slot->bitmap_left);
        // From the top of the line down to the glyph's top row: base 24 and bitmap_top 18 give 6.
        c.yOffset = static_cast<std::int16_t>(font.base - slot->bitmap_top);
        c.xAdvance = static_cast<std::int16_t>(slot->advance.x >> 6);
        if (!packer.Place(bitmap.width, bitmap.rows, c.x, c.y, c.page)) {
            error = "glyph does not fit a page";
            return false;
        }
        // Taken after Place, which may add a page and so move the vector's storage.
        Page& page = pages[c.page];
        // FreeType may pad its rows, so the source steps by pitch and not by width.
        for (std::uint32_t row = 0; row < bitmap.rows; ++row)
            for (std::uint32_t col = 0; col < bitmap.width; ++col)
                page.coverage[(c.y + row) * page.width + c.x + col] = bitmap.buffer[row * bitmap.pitch + col];
        font.chars.push_back(c);
    }
    for (std::size_t p = 0; p < std::max<std::size_t>(pages.size(), 1); ++p)
        font.pageNames.push_back(pageBase + "_" + std::to_string(p) + ".tex");
    // Page names keep one length, as Font requires, only while the number is a single digit, _0 to
    // _9.
    if (pages.size() > 10) {
        error = "more than ten pages";
        return false;
    }
    return true;
}

} // namespace FontBaker
