#include "Level/Static/ResourceImage.h"

#include "hxcore/filesystem/FileManager.h"

void* LoadResourceImage(const char* path, uint32_t& size)
{
    FileManager& files = FileManager::GetInstance();
    const int32_t length = files.GetFileSize(path);
    void* image = nullptr;
    if (length <= 0 || !files.LoadFile(path, &image, static_cast<uint32_t>(length), 16, 0, 0))
        return nullptr;
    size = static_cast<uint32_t>(length);
    return image;
}

void UnloadResourceImage(void*& image)
{
    if (image != nullptr)
        FileManager::GetInstance().UnloadFile(&image);
    image = nullptr;
}
