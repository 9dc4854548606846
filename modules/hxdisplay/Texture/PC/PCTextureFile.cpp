/*
 * Loads textures from disk: the whole file is read into a buffer, handed to the in-memory loader,
 * and given back. The device's entry point wraps this for a new texture object.
 */
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxdisplay/Texture/PC/PCTexture.h"

#include "hxcore/debug/Assert.h"
#include "hxcore/filesystem/FileManager.h"

#include <vector>

void PCTexture::LoadFromFile(DisplayDevice* device, const char* fileName)
{
    HX_FATAL_CHECK(fileName != nullptr, "Filename is NULL");
    HX_FATAL_CHECK(device != nullptr, "DisplayDevice is NULL");
    // Repeats the checks as a plain test, so the function still leaves early if a failed check
    // returns.
    if (fileName == nullptr || device == nullptr) {
        return;
    }
    FileManager& files = FileManager::GetInstance();
    const std::int32_t size = files.GetFileSize(fileName);
    HX_FATAL_CHECK(size != -1, "Error Getting Texture filename!");
    void* buffer = nullptr;
    std::uint32_t delivered = 0;
    // Testing size first keeps -1 from being cast to 4294967295 bytes.
    const bool loaded =
        size > 0 && files.LoadFile(fileName, &buffer, static_cast<std::uint32_t>(size), 16, 0, 0, &delivered);
    HX_FATAL_CHECK(loaded, "Error loading texture file!");
    if (loaded) {
        // Everything the texture keeps is copied out, so the file goes back at once.
        LoadFromMemory(device, static_cast<const std::uint8_t*>(buffer), delivered);
        files.UnloadFile(&buffer);
    }
}

Texture* PCDisplayDevice::LoadTexture(const char* fileName)
{
    auto* texture = new PCTexture();
    texture->LoadFromFile(this, fileName);
    // LoadFromFile returns no result, so KeepLoaded receives the texture either way and its return
    // value is what the caller gets.
    return KeepLoaded(texture);
}
