/*
 * Routes allocations to engine heap 0 or to the system allocator, and lets Delete take blocks from
 * both by asking which side owns the address.
 */
#include "hxcore/memory/HeapAllocation.h"

#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace HeapAllocation {

void* New(std::size_t size, std::size_t alignment)
{
    void* block = NewNoThrow(size, alignment);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* NewNoThrow(std::size_t size, std::size_t alignment) noexcept
{
    return PCMemoryHandler::Alloc(size, 0, std::max(alignment, kMinAlignment));
}

void* NewFromSystem(std::size_t size, std::size_t alignment) noexcept
{
    // Zero bytes still gives a distinct block, as from the heaps.
    void* block = nullptr;
    // The 16-byte floor also meets posix_memalign's minimum alignment; larger alignments must be
    // powers of two.
    const std::size_t bytes = std::max<std::size_t>(size, 1);
    return posix_memalign(&block, std::max(alignment, kMinAlignment), bytes) == 0 ? block : nullptr;
}

void Delete(void* pointer) noexcept
{
    // Each block must return to the allocator it came from, as neither can free the other's.
    if (PCMemoryHandler::InHeaps(pointer))
        PCMemoryHandler::Free(pointer);
    else
        std::free(pointer);
}

} // namespace HeapAllocation
