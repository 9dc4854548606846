// The global allocation operators of the programs that run on the engine heaps. Only the game and
// the heap-routing test link this file; sanitizer builds keep the system allocator.
#ifndef HX_SYSTEM_ALLOCATOR

#include "hxcore/memory/HeapAllocation.h"

#include <new>

using HeapAllocation::kMinAlignment;

void* operator new(std::size_t size) { return HeapAllocation::New(size, kMinAlignment); }
void* operator new[](std::size_t size) { return HeapAllocation::New(size, kMinAlignment); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return HeapAllocation::New(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return HeapAllocation::New(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return HeapAllocation::NewNoThrow(size, kMinAlignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return HeapAllocation::NewNoThrow(size, kMinAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return HeapAllocation::NewNoThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return HeapAllocation::NewNoThrow(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* pointer) noexcept { HeapAllocation::Delete(pointer); }
void operator delete[](void* pointer) noexcept { HeapAllocation::Delete(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { HeapAllocation::Delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { HeapAllocation::Delete(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { HeapAllocation::Delete(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { HeapAllocation::Delete(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { HeapAllocation::Delete(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { HeapAllocation::Delete(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { HeapAllocation::Delete(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { HeapAllocation::Delete(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    HeapAllocation::Delete(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    HeapAllocation::Delete(pointer);
}

#endif
