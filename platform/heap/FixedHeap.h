#pragma once

#include <cstddef>
#include <cstdint>

namespace hxHeap {

// A heap inside one caller-given block that it never grows: boundary-tagged chunks, binned free
// lists, neighbours merged on release. It takes no lock; its owner serialises calls.
class FixedHeap {
public:
    static constexpr std::size_t kMinAlignment = 16;

    // Builds a heap over [block, block + size), its bookkeeping at the front. Null when the block
    // is too small. The block must outlive the heap.
    static FixedHeap* Create(void* block, std::size_t size);

    // Null when no free chunk fits or the alignment is not a power of two. Zero bytes gives a
    // distinct block. Alignments below 16 give 16.
    void* Allocate(std::size_t size, std::size_t alignment = kMinAlignment);
    // Releases a block of this heap. False (and nothing changed) when the pointer is not one of its
    // live blocks.
    bool Free(void* pointer);
    // The pointer lies in the chunks this heap serves; nothing outside them is read to tell.
    bool Contains(const void* pointer) const;
    // A live block of this heap: inside its chunks, on a chunk start, in use and tagged with this heap.
    bool Owns(const void* pointer) const;

    // Bytes in free chunks, headers included; equals GetTotalBytes when nothing is allocated.
    std::size_t GetFreeBytes() const { return mFreeBytes; }
    // Bytes the heap serves: the block less its bookkeeping.
    std::size_t GetTotalBytes() const { return mTotalBytes; }
    // The largest request that can succeed now.
    std::size_t GetLargestFreeBlock() const;
    void* GetBase() const { return mBase; }

private:
    struct Chunk;
    static constexpr int kBinCount = 128;

    FixedHeap(void* base, std::uintptr_t first, std::uintptr_t end);
    Chunk* TakeFit(std::size_t need);
    void Split(Chunk* chunk, std::size_t need);
    void Release(Chunk* chunk);
    void InsertFree(Chunk* chunk);
    void UnlinkFree(Chunk* chunk);
    int NonEmptyBinFrom(int bin) const;

    std::uintptr_t mCheck;
    void* mBase;
    std::uintptr_t mFirst; // the first chunk
    std::uintptr_t mEnd;   // the sentinel that closes the chunks
    std::size_t mTotalBytes;
    std::size_t mFreeBytes = 0;
    std::uint64_t mBinMap[kBinCount / 64] = {};
    Chunk* mBins[kBinCount] = {};
};

} // namespace hxHeap
