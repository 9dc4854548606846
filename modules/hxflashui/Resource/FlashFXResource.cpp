/*
 * Loads a whole movie file into one buffer and serves the movie data and named entries as pointers
 * into it. Both loading forms share LoadFile; the packed one then runs Check over the bytes before
 * it reads any count or offset, so FindEntry can walk the table without bounds tests. Unload frees
 * the buffer, which ends the life of the pointers handed out before. The handler wraps the packed
 * form for the resource manager and has to be registered before such resources can be made through
 * it.
 */
#include "hxflashui/Resource/FlashFXResource.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"

#include <cstdio>
#include <cstring>

namespace {

std::uint32_t ReadU32(const std::uint8_t* at)
{
    // The top byte is widened first: shifted as an int, a value of 0x80 or more would run into the
    // sign bit.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

} // namespace

FlashFXResource::~FlashFXResource() { Unload(); }

bool FlashFXResource::Check(const std::uint8_t* file, std::uint32_t size, const char** reason)
{
    if (size < kFfxHeaderSize) {
        *reason = "shorter than its header";
        return false;
    }
    const std::uint32_t movieSize = ReadU32(file + 12), count = ReadU32(file + 16);
    // Sums are 64-bit so that huge counts cannot wrap past the test. Two entries and 100 movie
    // bytes need 24 + 40 + 100 = 164 bytes.
    const std::uint64_t tableEnd = kFfxHeaderSize + static_cast<std::uint64_t>(count) * kFfxEntrySize;
    if (tableEnd > size || tableEnd + movieSize > size) {
        *reason = "entry table or movie data past the end";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = file + kFfxHeaderSize + i * kFfxEntrySize;
        const std::uint64_t end = kOffsetBase + static_cast<std::uint64_t>(ReadU32(entry + 16)) + ReadU32(entry + 12);
        if (end > size) {
            *reason = "entry data past the end";
            return false;
        }
    }
    return true;
}

bool FlashFXResource::LoadFile(const char* path, std::uint32_t* delivered)
{
    std::snprintf(mName, sizeof(mName), "%s", path);
    FileManager& files = FileManager::GetInstance();
    const std::int32_t size = files.GetFileSize(path);
    if (size <= 0 || !files.LoadFile(path, &mpFile, static_cast<std::uint32_t>(size), 128, 0, 0, delivered)) {
        hxCore::Print("ERROR!  Could not load the movie container %s\n", path);
        // Keeps Unload from handing a failed load back to the file manager.
        mpFile = nullptr;
        return false;
    }
    mFileSize = *delivered;
    return true;
}

bool FlashFXResource::LoadPacked(const char* path)
{
    std::uint32_t delivered = 0;
    if (!LoadFile(path, &delivered))
        return false;
    const auto* file = static_cast<const std::uint8_t*>(mpFile);
    const char* reason = "";
    // Tested against the bytes delivered, not the size the file manager announced.
    if (!Check(file, delivered, &reason)) {
        hxCore::Print("ERROR!  Movie container %s refused: %s\n", path, reason);
        Unload();
        return false;
    }
    mEntryCount = ReadU32(file + 16);
    mSize = ReadU32(file + 12);
    mpData = file + kFfxHeaderSize + mEntryCount * kFfxEntrySize;
    return true;
}

bool FlashFXResource::Load(const char* path)
{
    std::uint32_t delivered = 0;
    if (!LoadFile(path, &delivered))
        return false;
    if (delivered < kPlainHeaderSize) {
        hxCore::Print("ERROR!  Movie file %s refused: shorter than its header\n", path);
        Unload();
        return false;
    }
    mpData = static_cast<const std::uint8_t*>(mpFile) + kPlainHeaderSize;
    // A file of exactly 16 bytes passes and gives a size of 0.
    mSize = delivered - kPlainHeaderSize;
    return true;
}

void FlashFXResource::Unload()
{
    if (mpFile)
        FileManager::GetInstance().UnloadFile(&mpFile);
    mpFile = nullptr;
    mpData = nullptr;
    mSize = 0;
    mEntryCount = 0;
}

FlashFXResource::Entry FlashFXResource::FindEntry(const char* name) const
{
    if (!mpFile || !name)
        return {};
    const std::uint32_t id = CRC32String(name, 0);
    const auto* file = static_cast<const std::uint8_t*>(mpFile);
    for (std::uint32_t i = 0; i < mEntryCount; ++i) {
        const std::uint8_t* entry = file + kFfxHeaderSize + i * kFfxEntrySize;
        // Names are compared by id alone, and offsets count from byte 8: an offset of 100 is file
        // + 108.
        if (ReadU32(entry) == id)
            return {ReadU32(entry + 12), file + kOffsetBase + ReadU32(entry + 16), ReadU32(entry + 4),
                    ReadU32(entry + 8) != 0};
    }
    return {};
}

hxCore::Resource* FlashFXResourceHandler::Create(const char* path)
{
    auto* resource = new FlashFXResource();
    if (resource->LoadPacked(path))
        return resource;
    delete resource;
    return nullptr;
}

void FlashFXResourceHandler::Destroy(hxCore::Resource* resource)
{
    auto* container = static_cast<FlashFXResource*>(resource);
    // The destructor unloads too, and finds nothing left to free.
    container->Unload();
    delete container;
}

void RegisterFlashResourceHandler()
{
    ResourceManager::GetInstance().RegisterHandler("flashfx", std::make_unique<FlashFXResourceHandler>());
}

void UnregisterFlashResourceHandler() { ResourceManager::GetInstance().UnregisterHandler("flashfx"); }
