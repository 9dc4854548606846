/*
 * Loads fonts by name through the resource manager, lays text out into per-page vertex lists and
 * measures it. Layout and measuring both start with a lookup that loads a font on its first use
 * and keeps the outcome, failure included. A loaded font has one layout object that is reset for
 * each text, so the pages handed out last only until that font is laid out again.
 */
#include "hxflashui/Render/FUIFonts.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxcore/string/WideString.h"
#include "hxdisplay/Texture/PC/PCTexture.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/Font/FontRenderer.h"

#include <algorithm>

namespace hxFlashUI {

namespace {

constexpr std::uint32_t kMaxGlyphs = 1024; // per page and field; further glyphs are dropped
constexpr float kUnbounded = 1.0e6f;       // fields do not wrap: only newlines break lines
constexpr char16_t kNewline = 10;

} // namespace

FUIFonts::FUIFonts(DisplayDevice& display) : mDisplay(display) {}

FUIFonts::~FUIFonts()
{
    for (auto& [name, font] : mFonts) {
        // The layout was built over the font data, so it goes before the data is released.
        font.layout.reset();
        if (font.data)
            ResourceManager::GetInstance().Release(font.data);
    }
}

FUIFonts::Font* FUIFonts::Find(const char* name)
{
    auto found = mFonts.find(name);
    if (found == mFonts.end()) {
        Font font;
        font.data = static_cast<hxBMFont::BMFontData*>(ResourceManager::GetInstance().Load("font", name));
        if (font.data)
            font.layout = std::make_unique<FontRenderer>(font.data, &mDisplay, kMaxGlyphs);
        else
            hxCore::Print("ERROR!  Movie text: font %s did not load\n", name);
        // A failed load is stored as well, so the name is neither loaded nor logged a second time.
        // Map entries stay put when others are added, which keeps returned pointers valid.
        found = mFonts.emplace(name, std::move(font)).first;
    }
    return found->second.data ? &found->second : nullptr;
}

bool FUIFonts::Layout(const char* font, const char* text, std::uint32_t rgba, std::vector<Page>& pages)
{
    pages.clear();
    Font* entry = Find(font);
    if (!entry)
        return false;
    FontRenderer& layout = *entry->layout;
    layout.Reset();
    const WideString wide(text);
    // Red sits in the top byte and alpha in the lowest: 0xFF800040 gives 255, 128, 0, 64.
    const Colour colour(static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                        static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba));
    // The font renderer works y up: the field's top edge is y = 0 and its lines run below.
    layout.AddText(wide.GetBuffer(), wide.GetLength(), Rect(0.0f, 0.0f, -kUnbounded, kUnbounded), colour,
                   eAlign_Top | eAlign_Left, eDirection_LeftToRight, 0.0f);
    for (FontRenderer::PageBatch& batch : layout.GetPages()) {
        if (batch.glyphs == 0)
            continue;
        // Turns the layout's y up into the field's y down, in place: a vertex at -12 ends at 12,
        // twelve pixels below the top edge.
        for (std::size_t v = 0; v < 6 * static_cast<std::size_t>(batch.glyphs); ++v)
            batch.vertices[v].position[1] = -batch.vertices[v].position[1];
        const auto* texture = dynamic_cast<const PCTexture*>(batch.texture);
        pages.push_back({texture ? texture->GetSurface() : 0, batch.vertices.data(), 6 * batch.glyphs});
    }
    return true;
}

bool FUIFonts::Measure(const char* font, const char* text, float* width, float* height)
{
    const Font* entry = Find(font);
    if (!entry)
        return false;
    const WideString wide(text);
    float line = 0.0f, widest = 0.0f;
    // Counting starts at one, so empty text is still one line high, and two letters with a newline
    // between them are two lines high and as wide as the wider letter.
    std::uint32_t lines = 1;
    for (std::uint32_t i = 0; i < wide.GetLength(); ++i) {
        const char16_t c = wide.GetBuffer()[i];
        if (c == kNewline) {
            ++lines;
            line = 0.0f;
        } else if (const hxBMFont::CharRecord* glyph = entry->data->GetGlyph(c)) {
            line += glyph->xAdvance;
        } else {
            break; // drawing stops at a glyph the font lacks
        }
        widest = std::max(widest, line);
    }
    *width = widest;
    *height = static_cast<float>(lines) * entry->data->GetLineHeight();
    return true;
}

} // namespace hxFlashUI
