#pragma once

#include "hxcore/filesystem/Streams/IOStream.h"

namespace hxCore {

// A stream over a block of memory: either the caller's block, used in place, or a block the stream
// owns and may grow. An owned block is released by Close, not by the destructor.
class MemStream : public IOStream {
public:
    MemStream() = default;
    MemStream(const MemStream&) = delete;
    MemStream& operator=(const MemStream&) = delete;

    // Reads and writes the caller's block in place; it never grows.
    std::int32_t Open(void* block, std::uint32_t size, std::int32_t bigEndian);
    // With a block: like Open (growable is ignored; size 0 fails). Without: allocates max(size, 32)
    // bytes with the alignment and owns them.
    std::int32_t Create(void* block, std::uint32_t size, std::int32_t growable, std::uint32_t alignment,
                        std::int32_t bigEndian);
    std::int32_t Close();

    std::int32_t Read(void* destination, std::uint32_t count, std::uint32_t* bytesRead) override;
    std::int32_t Write(const void* source, std::uint32_t count) override;
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t IsOpen() override { return mOpen; }
    std::int32_t Tell() override { return static_cast<std::int32_t>(mPosition); }

    std::uint8_t* GetCurrentPointer() const { return mBuffer + mPosition; }
    std::int32_t IsValidOffset(std::uint32_t offset) const { return offset < mSize; }
    // Makes room for count more bytes at the position.
    std::int32_t Reserve(std::uint32_t count);
    // Moves an owned, growable block to one of exactly newSize bytes.
    std::int32_t Grow(std::uint32_t newSize);

    std::uint8_t* GetBuffer() const { return mBuffer; }
    std::uint32_t GetSize() const { return mSize; }

private:
    std::uint8_t* mBuffer = nullptr;
    std::uint32_t mSize = 0;
    std::uint32_t mPosition = 0;
    std::uint32_t mAlignment = 16;
    bool mOwnsBlock = false;
    bool mGrowable = false;
    std::int32_t mOpen = 0;
};

} // namespace hxCore
