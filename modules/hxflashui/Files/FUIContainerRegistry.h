#pragma once

#include "platform/uikit/kit/Kit.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class FlashFXResource;

namespace hxFlashUI {

// The ".ffx" containers opened while a movie definition loads, keyed by the lower-cased base name,
// each holding one resource reference; the image handlers find their images here.
class FUIContainerRegistry {
public:
    struct Record {
        FlashFXResource* resource;
        std::uint32_t entryCount;
        std::uint32_t useCount;
        // Images decoded out of the container by their entry's bytes (null for those refused): a
        // movie that imports one file under many names has it decoded once.
        std::unordered_map<const std::uint8_t*, std::shared_ptr<hxUiKit::Image>> images = {};
    };

    FUIContainerRegistry() = default;
    ~FUIContainerRegistry() { Clear(); }
    FUIContainerRegistry(const FUIContainerRegistry&) = delete;
    FUIContainerRegistry& operator=(const FUIContainerRegistry&) = delete;

    // Takes over one reference; a container already held gives the extra reference back at once.
    void Add(FlashFXResource* resource);
    FlashFXResource* Find(const char* containerName) const;
    void CountUse(const char* containerName);
    void Remove(const char* containerName);
    void Clear();
    const Record* GetRecord(const char* containerName) const;
    Record* GetRecord(const char* containerName);
    std::size_t GetCount() const { return mRecords.size(); }

    // The base name of a path or url: cut at its last "." and after its last slash or backslash;
    // empty when the path is 256 characters or longer.
    static std::string BaseName(const char* path);
    // The container of an image: its base name cut before the last "_".
    static std::string ContainerName(const std::string& baseName);

private:
    static std::uint32_t Key(const char* name);
    std::unordered_map<std::uint32_t, Record> mRecords;
};

} // namespace hxFlashUI
