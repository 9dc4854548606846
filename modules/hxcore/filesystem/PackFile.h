#pragma once

#include "hxcore/filesystem/FileDevice.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A file device over a pack image in memory: many files addressed by the name id of their paths.
// The image is not owned and must outlive the pack.
class PackFile : public FileDevice {
public:
    enum Mode { kCopyOut = 0, kResident = 1 };

    // Layout: header {flags, 3 zero bytes, u32 count, u32 table offset, u32 0}, file data,
    // entry table {u32 path hash, u32 offset, u32 size} x count, then the NUL-separated paths.
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kShortHeaderSize = 12; // what an empty pack needs
    static constexpr uint32_t kEntrySize = 12;
    static constexpr uint8_t kFlagBigEndian = 1;
    static constexpr uint32_t kMaxEntries = 32767; // entry indices are signed 16-bit

    // Checks the whole image against its size; null, with a log line, when it is not a sound pack.
    static std::unique_ptr<PackFile> Create(void* image, uint32_t size, int mode, int heap);

    void SetName(const char* name) { mName = name; }
    const char* GetName() const { return mName.c_str(); }
    void* GetImage() const { return mImage; }
    bool IsResident() const { return mMode == kResident; }
    // An open stream reads the image as a loaded file may: both keep the pack in use.
    int GetLoadedFileCount() const override { return static_cast<int>(mLoaded.size() + mStreams.size()); }
    const char* GetLoadedName(int index) const;
    const char* GetEntryName(int index) const; // null past the count or past the end of the path list
    int GetEntryCount() const { return static_cast<int>(mEntries.size()); }
    int FindEntry(const char* path) const; // -1 when absent
    void ListContents() const;

    bool LoadFile(const char* path, void** buffer, uint32_t bufferSize, uint32_t alignment, int heap, uint32_t flags,
                  uint32_t* delivered) override;
    bool UnloadFile(const void* buffer) override;
    bool FileExists(const char* path) override { return FindEntry(path) >= 0; }
    int32_t GetFileSize(const char* path) override;
    bool IsFileLoaded(const void* buffer) override;
    DeviceId GetDeviceId() const override { return MakeDeviceId("pakf"); }
    bool CreateStream(StreamHandle, const char*) override { return false; } // read-only
    bool OpenStream(StreamHandle stream, const char* path) override;
    bool CloseStream(StreamHandle stream) override;
    int ReadStream(StreamHandle stream, void* destination, uint32_t count, uint32_t* countRead) override;
    int32_t WriteStream(StreamHandle, const void*, uint32_t) override { return 0; }
    bool SeekStream(StreamHandle stream, int32_t offset, int origin) override;
    int32_t TellStream(StreamHandle stream) override;

private:
    struct Entry {
        uint32_t hash;
        uint32_t offset;
        uint32_t size;
    };
    struct Loaded {
        void* buffer;
        bool owned;
    };
    struct Stream {
        StreamHandle stream;
        const Entry* entry;
        uint32_t position;
    };

    PackFile(void* image, int mode, int heap, std::vector<Entry> entries, std::vector<std::string> names);
    Stream* FindStream(StreamHandle stream);

    int mMode;
    int mHeap;
    uint8_t* mImage;
    std::vector<Entry> mEntries;              // in host byte order
    std::unordered_map<uint32_t, int> mIndex; // path hash -> first entry with it
    std::vector<std::string> mNames;          // as many as the path list names, at most one per entry
    std::vector<Loaded> mLoaded;
    std::vector<std::string> mLoadedNames; // in the order of mLoaded
    std::vector<Stream> mStreams;
    std::string mName;
};
