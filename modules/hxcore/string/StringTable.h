#pragma once

#include <cstdint>

// Layout of a ".STR" file (little-endian): 20-byte header, bucket table, entry table, UTF-16 text area.
namespace StringTableFormat {
constexpr char kMagic[4] = {'S', 'T', 'R', ' '};
constexpr uint8_t kVersion = 101;
constexpr uint8_t kPlatform = 1;
constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kEmptyBucket = 0xFFFFFFFFu;
constexpr uint32_t kEntrySize = 24;
} // namespace StringTableFormat

// One localised ".STR" table: UTF-16 texts keyed by the 64-bit hash of their key names, found through
// buckets whose chains link entries by byte offsets from the start of the bucket table.
class StringTable {
public:
    StringTable() = default;
    explicit StringTable(const char* path);
    StringTable(const void* block, int ignored, int size);
    ~StringTable();
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // Both refuse (log line, nothing loaded) a file that is missing or fails any of the checks.
    bool Load(const char* path);
    bool LoadFromMemory(const void* block, int ignored, int size);
    void Unload();
    bool IsLoaded() const { return mImage != nullptr; }

    static uint64_t HashKey(const char* name);

    const char16_t* Find(uint64_t key) const;
    const char16_t* FindByName(const char* name) const { return Find(HashKey(name)); }
    uint32_t GetBucketEntry(uint64_t key) const;

    uint32_t GetEntryCount() const { return mEntryCount; }
    uint32_t GetBucketCount() const { return mBucketCount; }

    struct Entry {
        uint32_t keyLow;
        uint32_t keyHigh;
        uint32_t bucket;
        uint32_t textOffset;
        uint32_t link;
        uint32_t reserved;
    };

private:
    // Checks the image against its size and records the pointers; the caller decides ownership.
    bool Adopt(const uint8_t* image, int size, bool fromMemory);

    uint32_t mEntryCount = 0;
    uint32_t mHeaderWord = 0;
    const uint8_t* mImage = nullptr;
    const Entry* mEntries = nullptr;
    const uint32_t* mBuckets = nullptr;
    const uint8_t* mText = nullptr;
    int32_t mImageSize = 0;
    uint32_t mBucketCount = 151;
    bool mOwned = false;
};
