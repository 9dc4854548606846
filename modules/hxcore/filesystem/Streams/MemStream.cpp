#include "hxcore/filesystem/Streams/MemStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace hxCore {

namespace {

constexpr std::uint32_t kMinOwnedSize = 32;

std::align_val_t BlockAlignment(std::uint32_t alignment)
{
    return static_cast<std::align_val_t>(std::bit_ceil(std::max<std::uint32_t>(alignment, 16)));
}

std::uint8_t* AllocBlock(std::uint32_t size, std::uint32_t alignment)
{
    return static_cast<std::uint8_t*>(::operator new(size, BlockAlignment(alignment), std::nothrow));
}

void FreeBlock(std::uint8_t* block, std::uint32_t alignment) { ::operator delete(block, BlockAlignment(alignment)); }

} // namespace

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
        FreeBlock(mBuffer, mAlignment);
        mBuffer = nullptr;
        mSize = 0;
        mPosition = 0;
    }
    return 1;
}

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
    const std::uint64_t needed = static_cast<std::uint64_t>(mPosition) + count;
    if (needed <= mSize)
        return 1;
    if (needed > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return Grow(static_cast<std::uint32_t>(needed));
}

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
    FreeBlock(mBuffer, mAlignment);
    mBuffer = block;
    mSize = newSize;
    mPosition = std::min(mPosition, newSize);
    return 1;
}

} // namespace hxCore
