#pragma once

#include "hxcore/resource/Resource.h"
#include "hxrender/Font/BMFontFile.h"

#include <cstdint>
#include <vector>

class Texture;

namespace hxBMFont {

// The "font" resource: a ".bmf" file read whole, its glyph index and its page textures.
class BMFontData : public hxCore::GenericResource {
public:
    BMFontData() = default;
    ~BMFontData() override { Unload(); }

    // False (logged) when the file is missing or refused. A page texture that does not load is
    // logged and left null: the text then draws without it.
    bool Load(const char* path) override;
    void Unload() override;

    const CharRecord* GetGlyph(std::uint32_t code) const { return mFile.GetGlyph(code); }
    std::uint16_t GetLineHeight() const { return mFile.GetLineHeight(); }
    std::uint16_t GetScaleW() const { return mFile.GetScaleW(); }
    std::uint16_t GetScaleH() const { return mFile.GetScaleH(); }
    std::uint16_t GetFontSize() const { return mFile.GetFontSize(); }
    std::uint32_t GetPageCount() const { return static_cast<std::uint32_t>(mPages.size()); }
    std::uint32_t GetCharCount() const { return mFile.GetCharCount(); }
    // Only the low 8 bits of the page are used; null past the last page.
    Texture* GetPageTexture(std::uint32_t page) const;

private:
    BMFontFile mFile;       // page names point into mImage
    void* mImage = nullptr; // from the file manager
    std::vector<Texture*> mPages;
};

} // namespace hxBMFont

// The "font" type of the resource manager.
void RegisterFontResourceHandler();
void UnregisterFontResourceHandler();
