/*
 * Reads packfile images through the file manager and registers the resulting packs there as
 * devices. LoadPackFile reads and mounts in one step, while mounting and unmounting alone leave
 * the image in memory. Unloading and unmounting are both refused while files from the pack are
 * still loaded.
 */
#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"

PackFile* ResourceManager::LoadPackFile(const char* path, int mode, uint32_t alignment, int heap)
{
    FileManager& files = FileManager::GetInstance();
    const int32_t size = files.GetFileSize(path);
    void* image = nullptr;
    uint32_t delivered = 0;
    if (size < 0 || !files.LoadFile(path, &image, static_cast<uint32_t>(size), alignment, heap, 0, &delivered))
        return nullptr;
    std::unique_ptr<PackFile> pack = PackFile::Create(image, delivered, mode, heap);
    // A refused image still belongs to this function and has to go back to the file manager here.
    if (!pack) {
        hxCore::Print("ERROR!  Packfile %s refused\n", path);
        files.UnloadFile(&image);
        return nullptr;
    }
    pack->SetName(path);
    files.AddDevice(pack.get());
    return pack.release();
}

bool ResourceManager::UnloadPackFile(PackFile* pack)
{
    if (pack->GetLoadedFileCount() != 0)
        return false;
    FileManager& files = FileManager::GetInstance();
    // The device goes first, so that no lookup reaches a pack whose image is gone; the image
    // pointer is read before the pack is deleted.
    files.RemoveDevice(pack);
    void* image = pack->GetImage();
    files.UnloadFile(&image);
    delete pack;
    return true;
}

void ResourceManager::MountPackFile(PackFile* pack) { FileManager::GetInstance().AddDevice(pack); }

void ResourceManager::ReleasePackFile(PackFile* pack) { FileManager::GetInstance().RetireDevice(pack); }

int ResourceManager::UnmountPackFile(PackFile* pack)
{
    const int stillLoaded = pack->GetLoadedFileCount();
    if (stillLoaded == 0)
        FileManager::GetInstance().RemoveDevice(pack);
    return stillLoaded;
}
