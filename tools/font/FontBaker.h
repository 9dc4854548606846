#pragma once

#include "hxrender/Font/BMFontFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes ".bmf" fonts, by hand for tests or baked from a TrueType font with FreeType.
namespace FontBaker {

struct Font {
    std::uint16_t fontSize = 0;
    std::uint16_t lineHeight = 0;
    std::uint16_t base = 0;
    std::uint16_t scaleW = 0;
    std::uint16_t scaleH = 0;
    std::vector<std::string> pageNames; // all of one length
    std::vector<hxBMFont::CharRecord> chars;
};

// One page of glyph coverage, one byte a pixel, rows top down.
struct Page {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> coverage;
};

std::vector<std::uint8_t> WriteBMF(const Font& font);

// Renders the codes at pixelSize onto square pages of pageSize, named "<pageBase>_<n>.tex".
bool Bake(const std::string& ttfPath, std::uint32_t pixelSize, const std::vector<std::uint32_t>& codes,
          std::uint32_t pageSize, const std::string& pageBase, Font& font, std::vector<Page>& pages,
          std::string& error);

} // namespace FontBaker
