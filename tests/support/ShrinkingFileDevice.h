/*
 * Serves files from memory: Add fills a map by path, and LoadFile copies from it into a newly
 * allocated buffer. Each buffer is recorded in mLoaded with its alignment, and the unload, the
 * loaded check and the destructor work from that record, so the device owns a buffer until it is
 * unloaded. Stream opens are refused.
 */
#pragma once

#include "hxcore/filesystem/FileDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace hxTest {

// A "pakf" device whose files lose their second half between GetFileSize and LoadFile: the size it
// reports is the whole file's, while the buffer it hands out holds only the first half and is allocated
// to the byte, so a reader that parses the earlier size reads past it.
class ShrinkingFileDevice : public FileDevice {
public:
    // Frees what a test left loaded. Aligned delete must be given the alignment the buffer was
    // allocated with, which is why mLoaded keeps it.
    ~ShrinkingFileDevice() override
    {
        for (const Loaded& loaded : mLoaded)
            ::operator delete(loaded.buffer, std::align_val_t(loaded.alignment));
    }

    void Add(const std::string& path, std::vector<uint8_t> bytes) { mFiles[path] = std::move(bytes); }
    size_t GetLoadedCount() const { return mLoaded.size(); }

    bool LoadFile(const char* path, void** buffer, uint32_t, uint32_t alignment, int, uint32_t,
                  uint32_t* delivered) override
    {
        const auto found = mFiles.find(path);
        // The caller's pointer must be null on entry: a buffer supplied by the caller is refused
        // just like an unknown path.
        if (found == mFiles.end() || *buffer)
            return false;
        // The division rounds down: a file of 5 bytes delivers 2, while GetFileSize still answers
        // 5.
        const auto half = static_cast<uint32_t>(found->second.size() / 2);
        // Zero is no valid alignment for operator new, so it becomes 1, and the adjusted value is
        // the one recorded for the delete.
        alignment = std::max<uint32_t>(alignment, 1);
        *buffer = ::operator new(half, std::align_val_t(alignment));
        std::memcpy(*buffer, found->second.data(), half);
        mLoaded.push_back({*buffer, alignment});
        if (delivered)
            *delivered = half;
        return true;
    }
    bool UnloadFile(const void* buffer) override
    {
        const auto found = std::find_if(mLoaded.begin(), mLoaded.end(),
                                        [buffer](const Loaded& loaded) { return loaded.buffer == buffer; });
        if (found == mLoaded.end())
            return false;
        ::operator delete(found->buffer, std::align_val_t(found->alignment));
        // Erased only after the delete has read the entry, and erased at all so that the
        // destructor does not free the buffer again.
        mLoaded.erase(found);
        return true;
    }
    bool FileExists(const char* path) override { return mFiles.count(path) != 0; }
    int32_t GetFileSize(const char* path) override
    {
        const auto found = mFiles.find(path);
        return found == mFiles.end() ? -1 : static_cast<int32_t>(found->second.size());
    }
    bool IsFileLoaded(const void* buffer) override
    {
        return std::any_of(mLoaded.begin(), mLoaded.end(),
                           [buffer](const Loaded& loaded) { return loaded.buffer == buffer; });
    }
    DeviceId GetDeviceId() const override { return MakeDeviceId("pakf"); }
    bool CreateStream(StreamHandle, const char*) override { return false; }
    bool OpenStream(StreamHandle, const char*) override { return false; }
    bool CloseStream(StreamHandle) override { return false; }
    int ReadStream(StreamHandle, void*, uint32_t, uint32_t* countRead) override
    {
        if (countRead)
            *countRead = 0;
        return 1;
    }
    int32_t WriteStream(StreamHandle, const void*, uint32_t) override { return 0; }
    bool SeekStream(StreamHandle, int32_t, int) override { return false; }
    int32_t TellStream(StreamHandle) override { return 0; }

private:
    struct Loaded {
        void* buffer;
        uint32_t alignment;
    };
    std::map<std::string, std::vector<uint8_t>> mFiles;
    std::vector<Loaded> mLoaded;
};

} // namespace hxTest
