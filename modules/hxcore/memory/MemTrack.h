#pragma once

#include <cstddef>
#include <cstdint>

namespace hxHeap {
class FixedHeap;
}

// Optional allocation tracker: one record per block allocated through MemTrack::Alloc, listed by
// PrintReport. Records live in the tracked block's heap and every change happens under the heap lock.
class MemTrack {
public:
    // clearFirst == 1 drops the existing records before tracking starts.
    static void Enable(int clearFirst);
    static void Disable();
    static void Clear();

    // Both do nothing while tracking is off.
    static void AddRecord(const char* file, int line, std::size_t size, void* address, hxHeap::FixedHeap* space);
    static void RemoveRecord(void* address);

    static void* Alloc(std::size_t size, int heapId, std::size_t alignment, const char* file, int line);
    static void Free(void* pointer);

    static int GetRecordCount();
    static void PrintReport();
};
