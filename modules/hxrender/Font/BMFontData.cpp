/*
 * Loads a font file into memory, parses it in place and fetches a texture for each page it names.
 * The image stays loaded for as long as the font does, because the parsed page names point into
 * it. Load starts with Unload, so one object can be loaded repeatedly.
 */
#include "hxrender/Font/BMFontData.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Texture/Texture.h"

#include <string>

namespace hxBMFont {

bool BMFontData::Load(const char* path)
{
    Unload();
    FileManager& files = FileManager::GetInstance();
    const std::int32_t size = files.GetFileSize(path);
    if (size < 0) {
        hxCore::Print("ERROR!  %s: font file not found\n", path);
        return false;
    }
    std::uint32_t delivered = 0;
    if (!files.LoadFile(path, &mImage, static_cast<std::uint32_t>(size), 16, 0, 0, &delivered)) {
        hxCore::Print("ERROR!  %s: font file could not be read\n", path);
        mImage = nullptr;
        return false;
    }
    if (!mFile.Parse(mImage, delivered, path)) {
        Unload();
        return false;
    }
    ResourceManager& resources = ResourceManager::GetInstance();
    for (std::string_view name : mFile.GetPageNames()) {
        // The copy supplies the terminated string that the resource manager is given; a
        // string_view does not promise one.
        const std::string page(name);
        auto* texture = static_cast<Texture*>(resources.Load("texture", page.c_str()));
        if (!texture)
            hxCore::Print("ERROR!  %s: font page %s did not load\n", path, page.c_str());
        // A null is stored too, so that positions in mPages keep matching the page numbers in the
        // glyph records.
        mPages.push_back(texture);
    }
    return true;
}

void BMFontData::Unload()
{
    for (Texture* texture : mPages)
        ResourceManager::GetInstance().Release(texture);
    mPages.clear();
    // Dropped before the image is released, since its page names would otherwise dangle.
    mFile = BMFontFile();
    if (mImage)
        FileManager::GetInstance().UnloadFile(&mImage);
    mImage = nullptr;
}

Texture* BMFontData::GetPageTexture(std::uint32_t page) const
{
    // Page 0x101 therefore finds page 1.
    page &= 0xFF;
    return page < mPages.size() ? mPages[page] : nullptr;
}

} // namespace hxBMFont

void RegisterFontResourceHandler()
{
    ResourceManager::GetInstance().RegisterHandler("font",
                                                   std::make_unique<hxCore::GenericResHandler<hxBMFont::BMFontData>>());
}

void UnregisterFontResourceHandler() { ResourceManager::GetInstance().UnregisterHandler("font"); }
