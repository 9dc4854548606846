#pragma once

#include <cstddef>

class Mutex;
namespace hxHeap {
class FixedHeap;
}

// The engine heaps: 0 the main heap (1 is another name for it), 2 and 3 custom heaps carved out of
// a source heap. Heaps are created on first use and never grow; one mutex guards them all.
class PCMemoryHandler {
public:
    static constexpr int kHeapCount = 4;
    static constexpr std::size_t kMainHeapBytes = std::size_t{256} << 20;

    // Null on failure (the out-of-memory line goes to standard output) or for a heap id outside 0-3.
    static void* Alloc(std::size_t size, int heapId, std::size_t alignment);
    // Null is ignored; the heap is found from the block. A pointer the heaps never gave (a block of
    // the system allocator, say) is refused with a log line.
    static void Free(void* pointer);
    // The heap whose live block the pointer is, or null.
    static hxHeap::FixedHeap* FindHeap(const void* pointer);
    // The pointer lies in the main heap, which holds the custom heaps too; false before it exists.
    static bool InHeaps(const void* pointer);

    static bool CreateMainHeap();
    // False, after the fatal check, when the size is zero or the source heap is not there.
    static bool CreateCustomHeap(int heapId);
    static bool EnsureHeap(int heapId);
    // Only for heaps 2 and 3 before their creation.
    static void SetCustomHeap(int heapId, std::size_t size, int sourceHeapId);

    static std::size_t GetFreeBytes(int heapId);
    static std::size_t GetTotalBytes(int heapId);
    static std::size_t GetLargestFreeBlock(int heapId);
    static void* GetHeapBase(int heapId);
    // The heap's allocator without creating it (null until created).
    static hxHeap::FixedHeap* GetHeapSpace(int heapId);

    // The lock every heap operation takes; re-entrant.
    static Mutex& GetMutex();
};
