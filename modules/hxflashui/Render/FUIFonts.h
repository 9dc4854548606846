#pragma once

#include "hxcore/maths/StandardVertex.h"
#include "platform/gpu/Device.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DisplayDevice;
class FontRenderer;
namespace hxBMFont {
class BMFontData;
}

namespace hxFlashUI {

// The ".bmf" fonts of movie text fields, loaded as engine "font" resources on first use and laid out
// by the engine's font renderer. Text is unrotated, one line per newline, from the field's top-left.
class FUIFonts {
public:
    // The glyphs of one font page: six vertices each, positions in field pixels (y down).
    struct Page {
        hxGpu::Handle texture = 0;
        const StandardVertex* vertices = nullptr;
        std::uint32_t count = 0;
    };

    explicit FUIFonts(DisplayDevice& display);
    ~FUIFonts();
    FUIFonts(const FUIFonts&) = delete;
    FUIFonts& operator=(const FUIFonts&) = delete;

    // False when the font is missing (logged once); the pages stay valid until the next call.
    bool Layout(const char* font, const char* text, std::uint32_t rgba, std::vector<Page>& pages);
    // Width of the widest line and the lines' height; false when the font is missing.
    bool Measure(const char* font, const char* text, float* width, float* height);

private:
    struct Font {
        hxBMFont::BMFontData* data = nullptr;
        std::unique_ptr<FontRenderer> layout;
    };
    Font* Find(const char* name);

    DisplayDevice& mDisplay;
    std::map<std::string, Font, std::less<>> mFonts; // a missing font is kept as null, logged once
};

} // namespace hxFlashUI
