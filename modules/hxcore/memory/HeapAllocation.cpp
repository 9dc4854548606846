#include "hxcore/memory/HeapAllocation.h"

#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <algorithm>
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

void Delete(void* pointer) noexcept { PCMemoryHandler::Free(pointer); }

} // namespace HeapAllocation
