#pragma once

#include "hxcore/resource/ResourceHandler.h"

#include <cstdint>

// A ".ffx" movie container as a "flashfx" resource: a header, a table of named entries (the images the
// movie imports) and the movie data.
//   0 "HFFX", 4 version 1, 8 offsets base (unread), 12 movie size, 16 entry count N, 20 unread,
//   24 N entries {name id (CRC32String, case kept), source format, flag, size, offset from byte 8},
//   then the movie data; entry data follows it.
class FlashFXResource : public hxCore::Resource {
public:
    static constexpr std::uint32_t kFfxHeaderSize = 24;
    static constexpr std::uint32_t kFfxEntrySize = 20;
    static constexpr std::uint32_t kOffsetBase = 8;
    static constexpr std::uint32_t kPlainHeaderSize = 16;

    enum SourceFormat : std::uint32_t { eFormat_DDS = 0, eFormat_TGA = 1, eFormat_JPEG = 2, eFormat_PNG = 3 };

    struct Entry {
        std::uint32_t size = 0;
        const std::uint8_t* data = nullptr;
        std::uint32_t format = 0;
        bool flag = false;
    };

    FlashFXResource() = default;
    ~FlashFXResource() override;

    // False, with a log line, for a missing file or one whose counts, sizes or offsets do not fit it;
    // nothing stays loaded then.
    bool LoadPacked(const char* path);
    // The plain form: a 16-byte header, then the movie data to the end.
    bool Load(const char* path);
    void Unload();

    const std::uint8_t* GetData() const { return mpData; }
    std::uint32_t GetSize() const { return mSize; }
    std::uint32_t GetEntryCount() const { return mEntryCount; }
    const char* GetName() const { return mName; }
    // The first entry of that name (case kept); an entry without data when there is none.
    Entry FindEntry(const char* name) const;

    // Checks a packed image in memory: false with the reason when it does not hold together.
    static bool Check(const std::uint8_t* file, std::uint32_t size, const char** reason);

private:
    bool LoadFile(const char* path, std::uint32_t* delivered);

    const std::uint8_t* mpData = nullptr;
    void* mpFile = nullptr;
    std::uint32_t mFileSize = 0;
    std::uint32_t mSize = 0;
    std::uint32_t mEntryCount = 0;
    char mName[512] = {};
};

// Makes packed containers; refuses (null) what FlashFXResource::LoadPacked refuses.
class FlashFXResourceHandler : public hxCore::ResourceHandler {
public:
    hxCore::Resource* Create(const char* path) override;
    void Destroy(hxCore::Resource* resource) override;
};

void RegisterFlashResourceHandler();
void UnregisterFlashResourceHandler();
