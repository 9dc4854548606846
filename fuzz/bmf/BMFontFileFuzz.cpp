// Feeds arbitrary bytes to the ".bmf" font reader and looks up every glyph it accepts.
#include "QuietStart.h"
#include "hxrender/Font/BMFontFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hxBMFont::BMFontFile font;
    if (!font.Parse(data, size, "fuzz.bmf"))
        return 0;
    for (std::uint32_t code = 0; code <= hxBMFont::kCodeCount; ++code)
        if (const hxBMFont::CharRecord* glyph = font.GetGlyph(code); glyph && glyph->page >= font.GetPageCount())
            __builtin_trap();
    return 0;
}
