/*
 * Ties the resource manager's "texture" type to a display device and keeps the display module's
 * empty pack. One registration count governs both, so calls to register and unregister must pair
 * up.
 */
#include "hxdisplay/Display/TextureResHandler.h"

#include "hxcore/debug/Assert.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/Texture/Texture.h"

namespace {

int gRegistrations = 0;
std::unique_ptr<PackFile> gModule;

// Flags 0, no entries, the entry table right after the header.
alignas(16) std::uint8_t gEmptyPack[16] = {0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0};

} // namespace

hxCore::Resource* TextureResHandler::Create(const char* path) { return mDevice->LoadTexture(path); }

void TextureResHandler::Destroy(hxCore::Resource* resource)
{
    // The cast relies on the resource having come from Create, which returns what LoadTexture
    // made.
    mDevice->DestroyTexture(static_cast<Texture*>(resource));
}

void RegisterTextureResourceHandler(DisplayDevice* device)
{
    // Only the first caller's device reaches the handler; later calls just raise the count,
    // whatever device they pass.
    if (gRegistrations++ == 0) {
        ResourceManager::GetInstance().RegisterHandler("texture", std::make_unique<TextureResHandler>(device));
        DisplayModule::Create();
    }
}

void UnregisterTextureResourceHandler()
{
    // A surplus call stops here, so the count cannot go below 0.
    if (gRegistrations == 0) {
        return;
    }
    if (--gRegistrations == 0) {
        ResourceManager::GetInstance().UnregisterHandler("texture");
        DisplayModule::Destroy();
    }
}

void DisplayModule::Create()
{
    HX_FATAL_CHECK(!gModule, "ERROR!  Already created..");
    gModule = PackFile::Create(gEmptyPack, sizeof(gEmptyPack), PackFile::kResident, 0);
}

void DisplayModule::Destroy()
{
    HX_FATAL_CHECK(gModule != nullptr, "ERROR!  Already deleted..");
    gModule.reset();
}

// Null before Create and after Destroy.
PackFile* DisplayModule::Get() { return gModule.get(); }
