/*
 * Reads a file through FileManager and hands the block to the caller, who owns it until
 * UnloadResourceImage gives it back.
 */
#include "Level/Static/ResourceImage.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"

void* LoadResourceImage(const char* path, uint32_t& size)
{
    FileManager& files = FileManager::GetInstance();
    void* image = nullptr;
    uint32_t delivered = 0;
    if (!files.LoadFile(path, &image, 0, 16, 0, 0, &delivered))
        return nullptr;
    if (delivered == 0) {
        hxCore::Print("ERROR!  %s: the file is empty\n", path);
        files.UnloadFile(&image);
        return nullptr;
    }
    // Written only on success; after either failure the caller's size keeps its old value.
    size = delivered;
    return image;
}

void UnloadResourceImage(void*& image)
{
    if (image != nullptr)
        FileManager::GetInstance().UnloadFile(&image);
    image = nullptr;
}
