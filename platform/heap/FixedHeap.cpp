#include "platform/heap/FixedHeap.h"

#include <algorithm>
#include <bit>
#include <new>

namespace hxHeap {

namespace {

constexpr std::size_t kHeader = 16;
// A free chunk holds its header, a back link and its size footer.
constexpr std::size_t kMinChunk = 32;
constexpr std::size_t kInUse = 1;
constexpr std::size_t kPrevInUse = 2;
constexpr std::size_t kFlags = 15;
constexpr int kSmallBins = 64; // exact sizes below 1024, then one bin per power of two
constexpr std::uintptr_t kTagKey = 0x9E3779B97F4A7C15u;
constexpr std::uintptr_t kCheckKey = 0xC2B2AE3D27D4EB4Fu;

std::uintptr_t AlignUp(std::uintptr_t value, std::size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

int BinIndex(std::size_t size)
{
    if (size < 1024)
        return static_cast<int>(size >> 4);
    return kSmallBins + static_cast<int>(std::bit_width(size)) - 11;
}

} // namespace

// Boundary-tagged chunk. In use: size word, owner tag, payload. Free: size word, next free,
// previous free, ..., size footer in the last word. The flag kPrevInUse tells whether the
// footer before this header is valid.
struct FixedHeap::Chunk {
    std::size_t head;
    std::uintptr_t link;
    Chunk* prevFree;

    std::size_t Size() const { return head & ~kFlags; }
    bool InUse() const { return (head & kInUse) != 0; }
    Chunk* At(std::size_t offset) { return reinterpret_cast<Chunk*>(reinterpret_cast<char*>(this) + offset); }
    Chunk* Next() { return At(Size()); }
    Chunk* NextFree() const { return reinterpret_cast<Chunk*>(link); }
    std::size_t& Footer() { return *reinterpret_cast<std::size_t*>(reinterpret_cast<char*>(this) + Size() - 8); }
    void* Payload() { return reinterpret_cast<char*>(this) + kHeader; }
    static Chunk* FromPayload(const void* payload)
    {
        return reinterpret_cast<Chunk*>(const_cast<char*>(static_cast<const char*>(payload)) - kHeader);
    }
};

FixedHeap::FixedHeap(void* base, std::uintptr_t first, std::uintptr_t end)
    : mCheck(reinterpret_cast<std::uintptr_t>(this) ^ kCheckKey),
      mBase(base),
      mFirst(first),
      mEnd(end),
      mTotalBytes(end - first)
{
}

FixedHeap* FixedHeap::Create(void* block, std::size_t size)
{
    if (!block || size < sizeof(FixedHeap) + kMinAlignment + kMinChunk + kHeader)
        return nullptr;
    const std::uintptr_t start = AlignUp(reinterpret_cast<std::uintptr_t>(block), kMinAlignment);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kMinAlignment - 1);
    const std::uintptr_t first = AlignUp(start + sizeof(FixedHeap), kMinAlignment);
    if (end < first + kMinChunk + kHeader)
        return nullptr;
    const std::uintptr_t sentinel = end - kHeader;

    FixedHeap* heap = new (reinterpret_cast<void*>(start)) FixedHeap(block, first, sentinel);
    // The sentinel looks like a block in use, so merging stops at the end of the heap.
    Chunk* last = reinterpret_cast<Chunk*>(sentinel);
    last->head = kInUse;
    last->link = reinterpret_cast<std::uintptr_t>(heap) ^ kTagKey;
    Chunk* chunk = reinterpret_cast<Chunk*>(first);
    chunk->head = heap->mTotalBytes | kPrevInUse;
    heap->InsertFree(chunk);
    return heap;
}

void* FixedHeap::Allocate(std::size_t size, std::size_t alignment)
{
    alignment = std::max(alignment, kMinAlignment);
    if ((alignment & (alignment - 1)) != 0 || size > mTotalBytes || alignment > mTotalBytes)
        return nullptr;
    const std::size_t need = std::max<std::size_t>(AlignUp(size + kHeader, kMinAlignment), kMinChunk);
    if (alignment == kMinAlignment) {
        Chunk* chunk = TakeFit(need);
        if (!chunk)
            return nullptr;
        Split(chunk, need);
        return chunk->Payload();
    }

    // Room to slide the payload up to the alignment with a whole free chunk left in front.
    Chunk* chunk = TakeFit(need + alignment + kMinChunk);
    if (!chunk)
        return nullptr;
    const std::uintptr_t payload = reinterpret_cast<std::uintptr_t>(chunk->Payload());
    std::uintptr_t aligned = AlignUp(payload, alignment);
    if (aligned != payload && aligned - payload < kMinChunk)
        aligned += alignment;
    if (aligned != payload) {
        const std::size_t lead = aligned - payload;
        Chunk* moved = chunk->At(lead);
        moved->head = chunk->Size() - lead;
        chunk->head = lead | (chunk->head & kPrevInUse);
        InsertFree(chunk);
        chunk = moved;
    }
    Split(chunk, need);
    return chunk->Payload();
}

bool FixedHeap::Contains(const void* pointer) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(pointer);
    return at >= mFirst && at < mEnd;
}

bool FixedHeap::Owns(const void* pointer) const
{
    // The range comes first: a header is decoded only where this heap keeps one.
    const auto at = reinterpret_cast<std::uintptr_t>(pointer);
    if (at < mFirst + kHeader || at >= mEnd || at % kMinAlignment != 0)
        return false;
    const Chunk* chunk = Chunk::FromPayload(pointer);
    return chunk->InUse() && chunk->Size() >= kMinChunk && chunk->Size() <= mEnd - (at - kHeader) &&
           chunk->link == (reinterpret_cast<std::uintptr_t>(this) ^ kTagKey) &&
           mCheck == (reinterpret_cast<std::uintptr_t>(this) ^ kCheckKey);
}

bool FixedHeap::Free(void* pointer)
{
    if (!Owns(pointer))
        return false;
    Release(Chunk::FromPayload(pointer));
    return true;
}

std::size_t FixedHeap::GetLargestFreeBlock() const
{
    for (int word = kBinCount / 64 - 1; word >= 0; --word) {
        if (!mBinMap[word])
            continue;
        const int bin = word * 64 + 63 - std::countl_zero(mBinMap[word]);
        std::size_t largest = 0;
        for (const Chunk* chunk = mBins[bin]; chunk; chunk = chunk->NextFree())
            largest = std::max(largest, chunk->Size());
        return largest - kHeader;
    }
    return 0;
}

FixedHeap::Chunk* FixedHeap::TakeFit(std::size_t need)
{
    int bin = BinIndex(need);
    // Small bins hold one exact size; a large bin holds a range, so look for a fit inside it.
    for (Chunk* chunk = mBins[bin]; chunk; chunk = chunk->NextFree()) {
        if (chunk->Size() >= need) {
            UnlinkFree(chunk);
            return chunk;
        }
    }
    // Every chunk in a higher bin is big enough.
    bin = bin + 1 < kBinCount ? NonEmptyBinFrom(bin + 1) : -1;
    if (bin < 0)
        return nullptr;
    Chunk* chunk = mBins[bin];
    UnlinkFree(chunk);
    return chunk;
}

void FixedHeap::Split(Chunk* chunk, std::size_t need)
{
    const std::size_t size = chunk->Size();
    if (size - need >= kMinChunk) {
        chunk->head = need | kInUse | (chunk->head & kPrevInUse);
        Chunk* rest = chunk->Next();
        rest->head = (size - need) | kPrevInUse;
        InsertFree(rest);
    } else {
        chunk->head |= kInUse;
        chunk->Next()->head |= kPrevInUse;
    }
    chunk->link = reinterpret_cast<std::uintptr_t>(this) ^ kTagKey;
}

void FixedHeap::Release(Chunk* chunk)
{
    const std::size_t size = chunk->Size();
    Chunk* start = chunk;
    std::size_t total = size;
    Chunk* next = chunk->Next();
    if (!(chunk->head & kPrevInUse)) {
        const std::size_t prevSize = *reinterpret_cast<std::size_t*>(reinterpret_cast<char*>(chunk) - 8);
        start = reinterpret_cast<Chunk*>(reinterpret_cast<char*>(chunk) - prevSize);
        UnlinkFree(start);
        total += prevSize;
        // No stale header may survive inside a free chunk: a second free of it must fail, even
        // after a later block writes its size word, so the owner tag goes too.
        chunk->head = 0;
        chunk->link = 0;
    }
    if (!next->InUse()) {
        UnlinkFree(next);
        total += next->Size();
        next->head = 0;
        next->link = 0;
    }
    start->head = total | kPrevInUse;
    InsertFree(start);
    start->Next()->head &= ~kPrevInUse;
}

void FixedHeap::InsertFree(Chunk* chunk)
{
    chunk->head &= ~kInUse;
    chunk->Footer() = chunk->Size();
    const int bin = BinIndex(chunk->Size());
    chunk->link = reinterpret_cast<std::uintptr_t>(mBins[bin]);
    chunk->prevFree = nullptr;
    if (mBins[bin])
        mBins[bin]->prevFree = chunk;
    mBins[bin] = chunk;
    mBinMap[bin / 64] |= std::uint64_t{1} << (bin % 64);
    mFreeBytes += chunk->Size();
}

void FixedHeap::UnlinkFree(Chunk* chunk)
{
    const int bin = BinIndex(chunk->Size());
    Chunk* next = chunk->NextFree();
    if (chunk->prevFree)
        chunk->prevFree->link = chunk->link;
    else
        mBins[bin] = next;
    if (next)
        next->prevFree = chunk->prevFree;
    if (!mBins[bin])
        mBinMap[bin / 64] &= ~(std::uint64_t{1} << (bin % 64));
    mFreeBytes -= chunk->Size();
}

int FixedHeap::NonEmptyBinFrom(int bin) const
{
    for (int word = bin / 64; word < kBinCount / 64; ++word) {
        std::uint64_t bits = mBinMap[word];
        if (word == bin / 64)
            bits &= ~std::uint64_t{0} << (bin % 64);
        if (bits)
            return word * 64 + std::countr_zero(bits);
    }
    return -1;
}

} // namespace hxHeap
