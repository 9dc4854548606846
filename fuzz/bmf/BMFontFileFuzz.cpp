// Loads arbitrary bytes as a ".bmf" font resource (the reader, then the page textures of a font it
// accepts), looks up every glyph, and lays text of the font's own glyphs out through a FontRenderer on
// the recording device.
#include "MemoryFile.h"
#include "Once.h"
#include "RenderWorld.h"

#include "hxrender/Font/BMFontData.h"
#include "hxrender/Font/FontRenderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Setup {
    // The built-in font's page is found loaded.
    hxFuzz::RenderWorld world{{"texture/"}};
    hxFuzz::MemoryFile file{"font/fuzz.bmf"};
    std::vector<char16_t> text;
};

// Glyphs a page batch holds: fewer than the text has, so a font with one page fills its batch.
constexpr std::uint32_t kBatchGlyphs = 48;
// Glyphs of the font in the text; it also has spaces, a line break and a code the font may lack.
constexpr std::size_t kTextGlyphs = 56;

void LayOut(FontRenderer& renderer, const std::vector<char16_t>& text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    const Colour white;
    renderer.AddText(text.data(), length, Rect(720, 0, 0, 1280), white, eAlign_Top | eAlign_Left,
                     eDirection_LeftToRight, 0.5f);
    // Wraps and shrinks, scaled to the screen.
    renderer.SetScaleToScreen(1);
    renderer.AddText(text.data(), length, Rect(100, 10, 40, 110), white,
                     eAlign_CentreVertical | eAlign_CentreHorizontal, eDirection_RightToLeft, 0.5f);
    renderer.SetScaleToScreen(0);
    renderer.Reset();
    // Too small at any scale unless the glyphs advance by nothing.
    renderer.AddText(text.data(), length, Rect(1, 0, 0, 1), white, eAlign_Bottom | eAlign_Right, eDirection_LeftToRight,
                     0.5f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<Setup>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Setup& setup = hxFuzz::Once<Setup>();
    setup.file.Set(data, size);
    // The loader runs the reader over the file, then loads the pages of a font it accepts.
    ResourceManager& resources = ResourceManager::GetInstance();
    auto* font = static_cast<hxBMFont::BMFontData*>(resources.Load("font", "fuzz.bmf"));
    if (!font)
        return 0;
    // Words of seven glyphs, a line break halfway, and a code the font may lack at the end.
    std::vector<char16_t>& text = setup.text;
    text.clear();
    std::size_t glyphs = 0;
    for (std::uint32_t code = 0; code <= hxBMFont::kCodeCount; ++code) {
        const hxBMFont::CharRecord* glyph = font->GetGlyph(code);
        if (!glyph)
            continue;
        if (glyph->page >= font->GetPageCount())
            __builtin_trap();
        if (glyphs == kTextGlyphs || code == u' ' || code == u'\n')
            continue;
        text.push_back(static_cast<char16_t>(code));
        if (++glyphs % 7 == 0)
            text.push_back(glyphs == kTextGlyphs / 2 ? u'\n' : u' ');
    }
    text.push_back(0xFFFF);

    PCDisplayDevice* device = setup.world.Device();
    {
        FontRenderer renderer(font, device, kBatchGlyphs);
        LayOut(renderer, text);
    }
    if (resources.Release(font) != 0)
        __builtin_trap();
    hxFuzz::EndInput(device);
    return 0;
}
