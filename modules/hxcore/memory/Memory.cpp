/*
 * Offers heap queries and text reports on top of PCMemoryHandler. The queries pass straight
 * through for whichever heap is named, while both reports look at heap 0 alone and derive the used
 * bytes as total minus free. PrintLeaks compares that figure with an amount the caller expects to
 * remain in use.
 */
#include "hxcore/memory/Memory.h"

#include "hxcore/Application.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <cstdio>

namespace Memory {

namespace {

// Binary megabytes: 1572864 bytes give 1.5.
double Megabytes(std::size_t bytes) { return static_cast<double>(bytes) / 1024.0 / 1024.0; }

} // namespace

void SetCustomHeap(int heapId, std::size_t size, int sourceHeapId)
{
    PCMemoryHandler::SetCustomHeap(heapId, size, sourceHeapId);
}

std::size_t GetFreeBytes(int heapId) { return PCMemoryHandler::GetFreeBytes(heapId); }

std::size_t GetTotalBytes(int heapId) { return PCMemoryHandler::GetTotalBytes(heapId); }

void* GetHeapBase(int heapId) { return PCMemoryHandler::GetHeapBase(heapId); }

std::size_t GetLargestFreeBlock(int heapId) { return PCMemoryHandler::GetLargestFreeBlock(heapId); }

void PrintReport()
{
    const std::size_t free = GetFreeBytes(0);
    const std::size_t total = GetTotalBytes(0);
    // Free and total are separate queries, so allocations by other threads in between can skew
    // this figure.
    const std::size_t used = total - free;
    hxCore::Print("--SYSMEM Report---------------------------------------------\n");
    hxCore::Print("  Memory Free\t\t= %zu bytes (%f MB)\n", free, Megabytes(free));
    hxCore::Print("  Memory Used\t\t= %zu bytes (%f MB)\n", used, Megabytes(used));
    hxCore::Print("------------------------------------------------------------\n");
    hxCore::Print("  Memory Total\t\t= %zu bytes (%f MB)\n", total, Megabytes(total));
    hxCore::Print("------------------------------------------------------------\n");
}

void PrintLeaks(std::size_t keptBytes)
{
    const std::size_t used = GetTotalBytes(0) - GetFreeBytes(0);
    // Prints nothing when use is within the allowance, and also keeps the unsigned subtraction
    // below from wrapping to a huge number.
    if (used <= keptBytes)
        return;
    // With 3145728 bytes used and 1048576 kept, 2097152 bytes are reported, or 2.000000 MB.
    const std::size_t leaked = used - keptBytes;
    char line[128];
    std::snprintf(line, sizeof(line), "System memory leaked %zu bytes (%f MB)\n", leaked, Megabytes(leaked));
    hxCore::Print("%s", line);
}

} // namespace Memory
