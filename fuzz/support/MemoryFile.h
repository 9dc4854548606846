/*
 * Holds one byte array under one fixed path and answers file requests from it, refusing any other
 * path. Set replaces the bytes for the next input; LoadFile then copies them out whole, while
 * OpenStream, ReadStream and SeekStream walk them through an offset kept per stream handle.
 * Buffers that LoadFile allocates are listed until UnloadFile or the destructor frees them, so a
 * loaded copy outlives the next Set. The file manager is given the object's own address, so the
 * object must stay in place until its destructor takes it off again.
 */
#pragma once

#include "Fail.h"

#include "hxcore/filesystem/FileManager.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace hxFuzz {

// Serves each input as one file from memory, mounted as a pack device, so an input costs no file
// system calls. Whole loads and read streams both see it; nothing can be written.
class MemoryFile : public FileDevice {
public:
    // path: lower case with "/" separators, as the file manager hands paths to devices.
    explicit MemoryFile(std::string path) : mPath(std::move(path)) { FileManager::GetInstance().AddDevice(this); }
    ~MemoryFile() override
    {
        // Off the file manager first, so that no request arrives while the buffers a reader left
        // loaded are freed.
        FileManager::GetInstance().RemoveDevice(this);
        for (const Loaded& loaded : mLoaded)
            ::operator delete(loaded.buffer, std::align_val_t(loaded.alignment));
    }

    // Makes the bytes the file, then stops the run unless the file manager serves exactly that many.
    void Set(const std::uint8_t* data, std::size_t size)
    {
        mBytes.assign(data, data + size);
        // Asked through the manager by path, so a device that is not reached is noticed even
        // though mBytes is right.
        if (FileManager::GetInstance().GetFileSize(mPath.c_str()) != static_cast<std::int32_t>(size))
            Fail("the input does not reach the reader", mPath.c_str());
    }

    // With a null *buffer it allocates one, which UnloadFile must free; otherwise it fills the
    // caller's buffer, which stays the caller's and is refused, untouched, when smaller than the
    // file.
    bool LoadFile(const char* path, void** buffer, uint32_t bufferSize, uint32_t alignment, int, uint32_t,
                  uint32_t* delivered) override
    {
        if (mPath != path)
            return false;
        const auto size = static_cast<uint32_t>(mBytes.size());
        if (*buffer == nullptr) {
            // Raised so that a request of 0 or a small alignment still suits any ordinary type;
            // the raised value is the one stored, as the aligned delete must be given the same
            // one.
            alignment = std::max<uint32_t>(alignment, alignof(std::max_align_t));
            *buffer = ::operator new(std::max<std::size_t>(size, 1), std::align_val_t(alignment));
            mLoaded.push_back({*buffer, alignment});
        } else if (bufferSize < size) {
            return false;
        }
        if (size > 0) // an empty input has no data to copy from
            std::memcpy(*buffer, mBytes.data(), size);
        if (delivered != nullptr)
            *delivered = size;
        return true;
    }
    // A caller's own buffer, or one already unloaded, is not in the list: the answer is false and
    // nothing is freed.
    bool UnloadFile(const void* buffer) override
    {
        const auto found = Find(buffer);
        if (found == mLoaded.end())
            return false;
        ::operator delete(found->buffer, std::align_val_t(found->alignment));
        mLoaded.erase(found);
        return true;
    }
    bool FileExists(const char* path) override { return mPath == path; }
    // An empty file gives 0 and an unknown path -1, so the two stay apart.
    int32_t GetFileSize(const char* path) override { return mPath == path ? static_cast<int32_t>(mBytes.size()) : -1; }
    bool IsFileLoaded(const void* buffer) override { return Find(buffer) != mLoaded.end(); }
    int GetLoadedFileCount() const override { return static_cast<int>(mLoaded.size()); }
    DeviceId GetDeviceId() const override { return MakeDeviceId("pakf"); }

    bool CreateStream(StreamHandle, const char*) override { return false; }
    bool OpenStream(StreamHandle stream, const char* path) override
    {
        if (mPath != path)
            return false;
        mStreams[stream] = 0;
        return true;
    }
    bool CloseStream(StreamHandle stream) override { return mStreams.erase(stream) != 0; }
    // Copies what is left, up to count, and returns 0 only for a full read. In a 10-byte file at
    // offset 8, a read of 4 copies 2, moves to 10 and returns 1. An unknown handle, or an offset
    // at or past the end, copies nothing.
    int ReadStream(StreamHandle stream, void* destination, uint32_t count, uint32_t* countRead) override
    {
        const auto found = mStreams.find(stream);
        std::size_t read = 0;
        if (found != mStreams.end() && found->second < mBytes.size()) {
            read = std::min<std::size_t>(count, mBytes.size() - found->second);
            std::memcpy(destination, mBytes.data() + found->second, read);
            found->second += read;
        }
        if (countRead != nullptr)
            *countRead = static_cast<uint32_t>(read);
        return read == count ? 0 : 1;
    }
    int32_t WriteStream(StreamHandle, const void*, uint32_t) override { return 0; }
    bool SeekStream(StreamHandle stream, int32_t offset, int origin) override
    {
        // As fseek: any place from the start on, past the end too.
        const auto found = mStreams.find(stream);
        if (found == mStreams.end() || origin < 0 || origin > 2)
            return false;
        // Origins 0, 1 and 2 count from the start, the current offset and the end. The sum is made
        // in 64 bits so that it cannot wrap: in a 10-byte file, origin 2 with -4 gives 6, while
        // -11 gives -1 and leaves the offset as it was.
        const std::int64_t base = origin == 0   ? 0
                                  : origin == 1 ? static_cast<std::int64_t>(found->second)
                                                : static_cast<std::int64_t>(mBytes.size());
        const std::int64_t at = base + offset;
        if (at < 0)
            return false;
        found->second = static_cast<std::size_t>(at);
        return true;
    }
    // An unknown handle and an offset too large for the return type both answer 0.
    int32_t TellStream(StreamHandle stream) override
    {
        const auto found = mStreams.find(stream);
        return found == mStreams.end() || found->second > INT32_MAX ? 0 : static_cast<int32_t>(found->second);
    }

private:
    struct Loaded {
        void* buffer;
        uint32_t alignment;
    };

    std::vector<Loaded>::iterator Find(const void* buffer)
    {
        return std::find_if(mLoaded.begin(), mLoaded.end(), [buffer](const Loaded& l) { return l.buffer == buffer; });
    }

    std::string mPath;
    std::vector<std::uint8_t> mBytes;
    std::vector<Loaded> mLoaded;
    std::map<StreamHandle, std::size_t> mStreams;
};

} // namespace hxFuzz
