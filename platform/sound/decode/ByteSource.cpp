/*
 * Supplies a sound's encoded bytes from memory, from the creator's callbacks or from a stdio file
 * behind one interface. ByteSource::Open picks the source; for the two file kinds OpenFile must
 * succeed before Read or Seek, because it obtains the handle and sets mSize. Positions are
 * relative to the payload, so the file sources add the file offset when they seek. Each source
 * keeps mPosition at or below mSize, which lets Read compute mSize - mPosition without wrapping.
 */
#include "platform/sound/decode/ByteSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hxSound {
namespace {

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, uint32_t size) : mData(data) { mSize = size; }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        // With 100 bytes and the position at 90, a request for 20 copies 10; at the end it copies
        // none and still returns Ok.
        const uint32_t count = std::min(size, mSize - mPosition);
        if (count > 0)
            std::memcpy(buffer, mData + mPosition, count);
        mPosition += count;
        *bytesRead = count;
        return Ok;
    }

    Result Seek(uint32_t position) override
    {
        if (position > mSize)
            return ErrFileCouldNotSeek;
        mPosition = position;
        return Ok;
    }

private:
    const uint8_t* mData;
};

class CallbackSource : public ByteSource {
public:
    explicit CallbackSource(const CreateInfo& info) : mInfo(info) {}

    ~CallbackSource() override
    {
        // Also closes a file that opened but was then refused by OpenFile for its offset.
        if (mHandle != nullptr && mInfo.fileClose != nullptr)
            mInfo.fileClose(mHandle, mInfo.fileUserData);
    }

    Result OpenFile(const char* name)
    {
        uint32_t fileSize = 0;
        const Result result = mInfo.fileOpen(name, &fileSize, &mHandle, mInfo.fileUserData);
        if (result != Ok) {
            // Drops whatever the failed callback may have stored, so the destructor does not close
            // a handle that was never opened.
            mHandle = nullptr;
            return result;
        }
        if (mInfo.fileOffset > fileSize)
            return ErrFileBad;
        // A 1000-byte file with an offset of 200 leaves a payload of 800, and Seek(0) then moves
        // to file byte 200. With no offset the seek is skipped, so such a file opens even without
        // a fileSeek callback.
        mSize = fileSize - mInfo.fileOffset;
        return mInfo.fileOffset > 0 ? Seek(0) : Ok;
    }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        *bytesRead = 0;
        size = std::min(size, mSize - mPosition);
        if (size == 0)
            return Ok;
        uint32_t got = 0;
        const Result result = mInfo.fileRead(mHandle, buffer, size, &got, mInfo.fileUserData);
        if (result != Ok)
            return result;
        // A callback that reports more than it was asked for must not push mPosition past mSize.
        got = std::min(got, size);
        mPosition += got;
        *bytesRead = got;
        return Ok;
    }

    Result Seek(uint32_t position) override
    {
        if (position > mSize || mInfo.fileSeek == nullptr)
            return ErrFileCouldNotSeek;
        const Result result = mInfo.fileSeek(mHandle, position + mInfo.fileOffset, mInfo.fileUserData);
        if (result != Ok)
            return result;
        mPosition = position;
        return Ok;
    }

private:
    CreateInfo mInfo;
    void* mHandle = nullptr;
};

class PlainFileSource : public ByteSource {
public:
    explicit PlainFileSource(uint32_t offset) : mOffset(offset) {}
    ~PlainFileSource() override
    {
        if (mFile != nullptr)
            std::fclose(mFile);
    }

    Result OpenFile(const char* name)
    {
        mFile = std::fopen(name, "rb");
        if (mFile == nullptr || std::fseek(mFile, 0, SEEK_END) != 0)
            return ErrFileBad;
        const long size = std::ftell(mFile);
        if (size < static_cast<long>(mOffset) || size > static_cast<long>(UINT32_MAX))
            return ErrFileBad;
        mSize = static_cast<uint32_t>(size) - mOffset;
        // Measuring left the file at its end; this moves it back to the payload's first byte.
        return Seek(0);
    }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        const size_t got = std::fread(buffer, 1, std::min(size, mSize - mPosition), mFile);
        mPosition += static_cast<uint32_t>(got);
        *bytesRead = static_cast<uint32_t>(got);
        // A short fread can mean end of file or failure, and ferror tells them apart.
        return std::ferror(mFile) ? ErrFileBad : Ok;
    }

    Result Seek(uint32_t position) override
    {
        if (position > mSize || std::fseek(mFile, static_cast<long>(position) + mOffset, SEEK_SET) != 0)
            return ErrFileCouldNotSeek;
        mPosition = position;
        return Ok;
    }

private:
    std::FILE* mFile = nullptr;
    uint32_t mOffset;
};

} // namespace

Result ByteSource::Open(const char* nameOrData, uint32_t mode, const CreateInfo& info, std::unique_ptr<ByteSource>& out)
{
    if (nameOrData == nullptr)
        return ErrInvalidParam;
    if (mode & OpenMemory) {
        // Checked first because the subtraction below would otherwise wrap to a huge size.
        if (info.fileOffset > info.length)
            return ErrInvalidParam;
        const auto* bytes = static_cast<const uint8_t*>(static_cast<const void*>(nameOrData));
        // The source keeps only a pointer into these bytes, so they must outlive it.
        out = std::make_unique<MemorySource>(bytes + info.fileOffset, info.length - info.fileOffset);
        return Ok;
    }
    if (info.fileOpen != nullptr) {
        if (info.fileRead == nullptr)
            return ErrInvalidParam;
        auto source = std::make_unique<CallbackSource>(info);
        const Result result = source->OpenFile(nameOrData);
        if (result == Ok)
            out = std::move(source);
        return result;
    }
    auto source = std::make_unique<PlainFileSource>(info.fileOffset);
    const Result result = source->OpenFile(nameOrData);
    if (result == Ok)
        out = std::move(source);
    return result;
}

} // namespace hxSound
