/*
 * Reads and writes a block of memory that is either the caller's or allocated here. Read, Write
 * and Seek share mPosition and keep it between 0 and mSize, so the space left can be found by
 * plain subtraction. Write gets its room from Reserve, which turns to Grow only when the block is
 * too small.
 */
#include "hxcore/filesystem/Streams/MemStream.h"

#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace hxCore {

namespace {

constexpr std::uint32_t kMinOwnedSize = 32;

// Owned blocks come from heap 0; an alignment below 16 or not a power of two is raised to one.
std::uint8_t* AllocBlock(std::uint32_t size, std::uint32_t alignment)
{
    // An alignment of 24 becomes 32, and 0 becomes 16.
    const std::size_t aligned = std::bit_ceil(std::max<std::uint32_t>(alignment, 16));
    return static_cast<std::uint8_t*>(PCMemoryHandler::Alloc(size, 0, aligned));
}

} // namespace

// The block stays the caller's: it is neither freed nor grown, and writes past its size fail. A
// null block gives an empty stream, at its end from the start.
std::int32_t MemStream::Open(void* block, std::uint32_t size, std::int32_t bigEndian)
{
    Close();
    mBuffer = static_cast<std::uint8_t*>(block);
    mSize = block ? size : 0;
    mPosition = 0;
    mOwnsBlock = false;
    mGrowable = false;
    mBigEndian = bigEndian ? 1 : 0;
    mOpen = 1;
    return 1;
}

std::int32_t MemStream::Create(void* block, std::uint32_t size, std::int32_t growable, std::uint32_t alignment,
                               std::int32_t bigEndian)
{
    // An owned block from an earlier Create would otherwise be lost.
    Close();
    mOpen = 0;
    mPosition = 0;
    mAlignment = alignment;
    mBigEndian = bigEndian ? 1 : 0;
    if (block) {
        if (size == 0)
            return 0;
        mBuffer = static_cast<std::uint8_t*>(block);
        mSize = size;
        mOwnsBlock = false;
        mGrowable = false;
    } else {
        // mSize is the capacity, not the amount written: asking for 10 bytes gives 32, and both
        // the end flag and seeks from the end go by 32.
        const std::uint32_t capacity = std::max(size, kMinOwnedSize);
        std::uint8_t* owned = AllocBlock(capacity, alignment);
        if (!owned)
            return 0;
        mBuffer = owned;
        mSize = capacity;
        mOwnsBlock = true;
        mGrowable = growable != 0;
    }
    mOpen = 1;
    return 1;
}

std::int32_t MemStream::Close()
{
    if (mOwnsBlock) {
        PCMemoryHandler::Free(mBuffer);
        mBuffer = nullptr;
        mSize = 0;
        mPosition = 0;
    }
    return 1;
}

// With 32 bytes, position 30 and count 4, this copies 2 and returns 1. Reaching the end exactly
// also returns 1.
std::int32_t MemStream::Read(void* destination, std::uint32_t count, std::uint32_t* bytesRead)
{
    const std::uint32_t n = std::min(count, mSize - mPosition);
    if (n != 0) {
        std::memcpy(destination, mBuffer + mPosition, n);
        mPosition += n;
    }
    // Stored even when nothing came, so the caller never reads a stale count.
    if (bytesRead)
        *bytesRead = n;
    return mPosition == mSize ? 1 : 0;
}

// Writes all of count or nothing; there is no partial write.
std::int32_t MemStream::Write(const void* source, std::uint32_t count)
{
    if (count == 0)
        return 1;
    if (!Reserve(count))
        return 0;
    std::memcpy(mBuffer + mPosition, source, count);
    mPosition += count;
    return 1;
}

// Origin 2 counts back from the end, so offset 4 in 32 bytes gives 28, and a negative offset gives
// the end itself. Origins other than 0 and 2 are relative to the position.
std::int32_t MemStream::Seek(std::int32_t offset, std::int32_t origin)
{
    const std::int64_t size = mSize;
    std::int64_t target;
    if (origin == 0)
        target = offset;
    else if (origin == 2)
        target = offset <= 0 ? size : size - offset;
    else
        target = static_cast<std::int64_t>(mPosition) + offset;
    mPosition = static_cast<std::uint32_t>(std::clamp<std::int64_t>(target, 0, size));
    return 1;
}

std::int32_t MemStream::Reserve(std::uint32_t count)
{
    // Added in 64 bits so that a huge count cannot wrap and seem to fit. At position 30 of 32, a
    // count of 4 needs 34, and the block grows to exactly that with no slack.
    const std::uint64_t needed = static_cast<std::uint64_t>(mPosition) + count;
    if (needed <= mSize)
        return 1;
    if (needed > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return Grow(static_cast<std::uint32_t>(needed));
}

// The new block is allocated before the old one is freed, so a failure leaves the stream as it
// was. After success, pointers into the old block are dead.
std::int32_t MemStream::Grow(std::uint32_t newSize)
{
    if (!mOwnsBlock || !mGrowable)
        return 0;
    std::uint8_t* block = AllocBlock(newSize, mAlignment);
    if (!block)
        return 0;
    // A smaller size keeps only what fits; the position stays inside the block.
    const std::uint32_t kept = std::min(mSize, newSize);
    if (kept != 0)
        std::memcpy(block, mBuffer, kept);
    PCMemoryHandler::Free(mBuffer);
    mBuffer = block;
    mSize = newSize;
    mPosition = std::min(mPosition, newSize);
    return 1;
}

} // namespace hxCore
