/*
 * Keeps a table of heap records and routes allocations, frees and size queries to the FixedHeap
 * behind them. Allocations and size queries go through CreatedSpace, which creates the heap on
 * first use; a custom heap gets its memory by calling Alloc on its source, so these functions
 * re-enter one another while the lock is held. A free carries no heap id, so FindHeap searches by
 * address. SetCustomHeap must give a custom heap its size, and its source heap must exist, before
 * the first use of that heap.
 */
#include "hxcore/memory/PC/PCMemoryHandler.h"

#include "hxcore/Application.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/platform/PCMutex.h"
#include "platform/heap/FixedHeap.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

struct HeapRecord {
    bool initialised = false;
    int sourceHeap = 0;
    hxHeap::FixedHeap* space = nullptr;
    void* base = nullptr;
    std::size_t size = 0;
};

struct HeapTable {
    HeapRecord heaps[PCMemoryHandler::kHeapCount];
    PCMutex mutex;
};

// Built on first use and never destroyed: operator delete runs after static destructors.
HeapTable& Table()
{
    // Building the table in static bytes allocates nothing, so it needs no heap to exist yet, and
    // no destructor is registered for it.
    alignas(HeapTable) static unsigned char storage[sizeof(HeapTable)];
    static HeapTable* table = new (storage) HeapTable();
    return *table;
}

// -1 for ids outside the table.
int Normalise(int heapId)
{
    // Record 1 is therefore not used: it stays uninitialised and FindHeap passes over it.
    if (heapId == 1)
        return 0;
    return heapId >= 0 && heapId < PCMemoryHandler::kHeapCount ? heapId : -1;
}

// Null when the id is outside the table or creation fails. Callers hold the lock already, so the
// heap cannot change between its creation and their use of it.
hxHeap::FixedHeap* CreatedSpace(int heapId)
{
    const int id = Normalise(heapId);
    return id >= 0 && PCMemoryHandler::EnsureHeap(id) ? Table().heaps[id].space : nullptr;
}

} // namespace

Mutex& PCMemoryHandler::GetMutex() { return Table().mutex; }

bool PCMemoryHandler::CreateMainHeap()
{
    MutexLock lock(GetMutex());
    HeapRecord& heap = Table().heaps[0];
    if (heap.initialised)
        return true;
    void* block = std::malloc(kMainHeapBytes);
    heap.space = hxHeap::FixedHeap::Create(block, kMainHeapBytes);
    if (!heap.space) {
        std::free(block);
        std::printf("ERROR!  Cannot reserve the main heap of %zu bytes\n", kMainHeapBytes);
        return false;
    }
    heap.base = block;
    heap.size = kMainHeapBytes;
    // Set last: a failed creation leaves the record uninitialised, so the next use of the heap
    // tries again.
    heap.initialised = true;
    return true;
}

bool PCMemoryHandler::CreateCustomHeap(int heapId)
{
    if (heapId < 2 || heapId >= kHeapCount)
        return false;
    MutexLock lock(GetMutex());
    HeapRecord& heap = Table().heaps[heapId];
    if (heap.initialised)
        return true;
    const int source = Normalise(heap.sourceHeap);
    HX_FATAL_CHECK(heap.size != 0, "Custom heap set to zero!");
    // The source is only checked, not created on demand: using heap 2 before its source heap
    // exists fails here.
    HX_FATAL_CHECK(source >= 0 && Table().heaps[source].initialised, "Custom heaps source heap isn't initialised!");
    // Repeats both conditions so that false is still the answer when control gets past the checks
    // above.
    if (heap.size == 0 || source < 0 || !Table().heaps[source].initialised)
        return false;
    // The source is already initialised, so this nested Alloc starts no further creation. The
    // whole custom heap is one live block of its source and counts against the free bytes there.
    void* block = Alloc(heap.size, source, 16);
    heap.space = hxHeap::FixedHeap::Create(block, heap.size);
    if (!heap.space) {
        Free(block);
        return false;
    }
    heap.base = block;
    heap.initialised = true;
    return true;
}

bool PCMemoryHandler::EnsureHeap(int heapId)
{
    const int id = Normalise(heapId);
    if (id < 0)
        return false;
    MutexLock lock(GetMutex());
    if (Table().heaps[id].initialised)
        return true;
    return id == 0 ? CreateMainHeap() : CreateCustomHeap(id);
}

// Only records the settings; the size and the source are judged at creation. Once the heap exists
// a call changes nothing, as its block is already carved out.
void PCMemoryHandler::SetCustomHeap(int heapId, std::size_t size, int sourceHeapId)
{
    if (heapId < 2 || heapId >= kHeapCount)
        return;
    MutexLock lock(GetMutex());
    HeapRecord& heap = Table().heaps[heapId];
    if (heap.initialised)
        return;
    heap.size = size;
    heap.sourceHeap = sourceHeapId;
}

void* PCMemoryHandler::Alloc(std::size_t size, int heapId, std::size_t alignment)
{
    MutexLock lock(GetMutex());
    hxHeap::FixedHeap* space = CreatedSpace(heapId);
    if (!space)
        return nullptr;
    void* block = space->Allocate(size, alignment);
    // The line gives the total of free bytes, which can exceed the size asked for when no single
    // free block is large enough.
    if (!block)
        std::printf("Out of Memory. Attempted to allocate %zu, %zu bytes available\n", size, space->GetFreeBytes());
    return block;
}

hxHeap::FixedHeap* PCMemoryHandler::FindHeap(const void* pointer)
{
    // Custom heaps lie inside others: the smallest heap that contains the pointer is its own.
    MutexLock lock(GetMutex());
    hxHeap::FixedHeap* found = nullptr;
    // With a 1 MB heap carved out of the 256 MB main heap, a pointer into it lies in both, and the
    // smaller total wins. Comparing sizes makes the result independent of table order, also when
    // heap 2 lies inside heap 3.
    for (const HeapRecord& heap : Table().heaps)
        if (heap.initialised && heap.space->Contains(pointer) &&
            (!found || heap.space->GetTotalBytes() < found->GetTotalBytes()))
            found = heap.space;
    // Lying in the range is not enough: an address that is not a live block of that heap gives
    // null.
    return found && found->Owns(pointer) ? found : nullptr;
}

bool PCMemoryHandler::InHeaps(const void* pointer)
{
    MutexLock lock(GetMutex());
    const HeapRecord& main = Table().heaps[0];
    return main.initialised && main.space->Contains(pointer);
}

void PCMemoryHandler::Free(void* pointer)
{
    if (!pointer)
        return;
    // Held over both the search and the release, so no other thread can free the block in between.
    MutexLock lock(GetMutex());
    hxHeap::FixedHeap* heap = FindHeap(pointer);
    if (!heap || !heap->Free(pointer))
        hxCore::Print("ERROR!  Free of %p refused: no live block of an engine heap\n", pointer);
}

std::size_t PCMemoryHandler::GetFreeBytes(int heapId)
{
    MutexLock lock(GetMutex());
    const hxHeap::FixedHeap* space = CreatedSpace(heapId);
    return space ? space->GetFreeBytes() : 0;
}

std::size_t PCMemoryHandler::GetTotalBytes(int heapId)
{
    MutexLock lock(GetMutex());
    const hxHeap::FixedHeap* space = CreatedSpace(heapId);
    return space ? space->GetTotalBytes() : 0;
}

std::size_t PCMemoryHandler::GetLargestFreeBlock(int heapId)
{
    MutexLock lock(GetMutex());
    const hxHeap::FixedHeap* space = CreatedSpace(heapId);
    return space ? space->GetLargestFreeBlock() : 0;
}

void* PCMemoryHandler::GetHeapBase(int heapId)
{
    MutexLock lock(GetMutex());
    const int id = Normalise(heapId);
    // CreatedSpace has to run first, because creating the heap is what fills in base.
    return CreatedSpace(id) ? Table().heaps[id].base : nullptr;
}

hxHeap::FixedHeap* PCMemoryHandler::GetHeapSpace(int heapId)
{
    MutexLock lock(GetMutex());
    const int id = Normalise(heapId);
    return id >= 0 ? Table().heaps[id].space : nullptr;
}
