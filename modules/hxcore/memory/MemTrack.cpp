/*
 * Keeps a doubly linked list of live allocations, newest first, with running totals for the
 * report. Alloc and Free wrap the heap calls and add or remove the matching record. The records
 * are heap blocks themselves, but are allocated and freed directly, so they are never tracked and
 * cannot recurse. Functions here lock and then call others that lock the same mutex, so it must
 * allow the same thread to enter again.
 */
#include "hxcore/memory/MemTrack.h"

#include "hxcore/Application.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"
#include "hxcore/platform/Mutex.h"
#include "platform/heap/FixedHeap.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

struct Record {
    std::uint32_t number;
    char file[64];
    int line;
    std::size_t size;
    void* address;
    Record* next;
    Record* prev;
};

// Plain data without destructors, so the tracker stays usable during static destruction.
struct TrackerState {
    bool enabled;
    std::uint32_t nextNumber;
    int count;
    std::size_t trackedBytes;
    std::size_t overheadBytes;
    Record* head;
};

// Constant initialisation has this ready before any dynamic initialiser runs, with tracking off
// and the list empty.
constinit TrackerState gTracker{};

const char* BaseName(const char* path)
{
    // A backslash is looked for only when there is no forward slash; "src/a.cpp" gives "a.cpp".
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

} // namespace

void MemTrack::Enable(int clearFirst)
{
    if (clearFirst == 1)
        Clear();
    MutexLock lock(PCMemoryHandler::GetMutex());
    gTracker.enabled = true;
}

void MemTrack::Disable()
{
    MutexLock lock(PCMemoryHandler::GetMutex());
    gTracker.enabled = false;
}

void MemTrack::Clear()
{
    MutexLock lock(PCMemoryHandler::GetMutex());
    for (Record* record = gTracker.head; record;) {
        // Read next before the record's memory is given back. The enabled flag and nextNumber are
        // left alone, so numbering carries on after a clear.
        Record* next = record->next;
        PCMemoryHandler::Free(record);
        record = next;
    }
    gTracker.head = nullptr;
    gTracker.count = 0;
    gTracker.trackedBytes = 0;
    gTracker.overheadBytes = 0;
}

void MemTrack::AddRecord(const char* file, int line, std::size_t size, void* address, hxHeap::FixedHeap* space)
{
    MutexLock lock(PCMemoryHandler::GetMutex());
    if (!gTracker.enabled || !space)
        return;
    // Taken straight from the heap space; going through Alloc would make a record for the record.
    Record* record = static_cast<Record*>(space->Allocate(sizeof(Record)));
    // The caller's block stays valid when this fails; it is just missing from the report.
    if (!record) {
        std::printf("Out of Memory. Attempted to allocate %zu, %zu bytes available\n", sizeof(Record),
                    space->GetFreeBytes());
        return;
    }
    record->number = gTracker.nextNumber++;
    // Copies the name, cut to 63 characters, so the record does not depend on the caller's string
    // staying alive.
    std::snprintf(record->file, sizeof(record->file), "%s", file ? BaseName(file) : "");
    record->line = line;
    record->size = size;
    record->address = address;
    record->prev = nullptr;
    record->next = gTracker.head;
    if (gTracker.head)
        gTracker.head->prev = record;
    gTracker.head = record;
    ++gTracker.count;
    gTracker.trackedBytes += size;
    gTracker.overheadBytes += sizeof(Record);
}

void MemTrack::RemoveRecord(void* address)
{
    MutexLock lock(PCMemoryHandler::GetMutex());
    // Blocks freed while tracking is off keep their records, which is a reason to restart with
    // Enable(1).
    if (!gTracker.enabled)
        return;
    Record* record = gTracker.head;
    while (record && record->address != address)
        record = record->next;
    // Normal for a block allocated while tracking was off.
    if (!record)
        return;
    (record->prev ? record->prev->next : gTracker.head) = record->next;
    // The head has no prev, so the line above moves the list head in that case; the last record
    // has no next to fix.
    if (record->next)
        record->next->prev = record->prev;
    --gTracker.count;
    gTracker.trackedBytes -= record->size;
    gTracker.overheadBytes -= sizeof(Record);
    PCMemoryHandler::Free(record);
}

void* MemTrack::Alloc(std::size_t size, int heapId, std::size_t alignment, const char* file, int line)
{
    // Held across both steps, so no other thread can take the lock between the allocation and its
    // record.
    MutexLock lock(PCMemoryHandler::GetMutex());
    void* block = PCMemoryHandler::Alloc(size, heapId, alignment);
    // A failed allocation leaves nothing to track.
    if (block)
        AddRecord(file, line, size, block, PCMemoryHandler::GetHeapSpace(heapId));
    return block;
}

void MemTrack::Free(void* pointer)
{
    MutexLock lock(PCMemoryHandler::GetMutex());
    // The record goes first, under the same lock, so another thread's Alloc cannot be handed this
    // address and record it while the old record is still listed.
    RemoveRecord(pointer);
    PCMemoryHandler::Free(pointer);
}

int MemTrack::GetRecordCount() { return gTracker.count; }

void MemTrack::PrintReport()
{
    // Keeps the list and totals still while they are printed.
    MutexLock lock(PCMemoryHandler::GetMutex());
    hxCore::Print("-------------------- MemTrack Allocation Report ---------------------- \n");
    hxCore::Print("Un-free'd Allocs: %d\n", gTracker.count);
    // The shift rounds down to whole kilobytes: 1000 bytes print as 0k and 1536 as 1k.
    hxCore::Print("Un-free'd Size: %zuk\n", gTracker.trackedBytes >> 10);
    hxCore::Print("Tracker Overhead: %zuk [%zu]\n", gTracker.overheadBytes >> 10,
                  gTracker.overheadBytes / sizeof(Record));
    int i = 0;
    // i counts from the newest record, while the zero-padded number gives the order of recording,
    // so 42 prints as 000042.
    for (const Record* record = gTracker.head; record; record = record->next, ++i)
        hxCore::Print("%4d  - %.6" PRIu32 ": Addr: 0x%" PRIXPTR "  File: %s  Line: %d  Size: %zu\n", i, record->number,
                      reinterpret_cast<std::uintptr_t>(record->address), record->file, record->line, record->size);
    hxCore::Print("--------------------------- End of Report ---------------------------- \n\n");
}
