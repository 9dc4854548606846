/*
 * Reads an effect from disk through the file manager and makes and destroys effects for the
 * resource system, all sharing the handler's render-target counts.
 */
#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxrender/Effect/Effect.h"

bool Effect::Load(DisplayDevice* device, const char* path, RenderTargetUsers* targets)
{
    // Unloading first leaves the effect empty if the file cannot be read.
    Unload();
    FileManager& files = FileManager::GetInstance();
    const std::int32_t size = files.GetFileSize(path);
    if (size < 0) {
        hxCore::Print("ERROR!  %s: Error Getting Filesize\n", path);
        return false;
    }
    void* image = nullptr;
    std::uint32_t delivered = 0;
    if (!files.LoadFile(path, &image, static_cast<std::uint32_t>(size), 16, 0, 0, &delivered)) {
        hxCore::Print("ERROR!  %s: Error Loading Effect Data!\n", path);
        return false;
    }
    const bool loaded = LoadFromMemory(device, image, delivered, path, targets);
    // The image is freed whether or not parsing worked, so the effect must keep no pointers into
    // it.
    files.UnloadFile(&image);
    return loaded;
}

hxCore::Resource* EffectResHandler::Create(const char* path)
{
    Effect* effect = NewEffect();
    if (effect->Load(mDevice, path, &mTargets))
        return effect;
    delete effect;
    return nullptr;
}

void EffectResHandler::Destroy(hxCore::Resource* resource)
{
    auto* effect = static_cast<Effect*>(resource);
    effect->Unload();
    delete effect;
}
