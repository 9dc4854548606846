// The global allocation operators of the programs that run on the engine heaps. Only the game and
// the heap-routing test link this file; sanitizer builds keep the system allocator.
#ifndef HX_SYSTEM_ALLOCATOR

#include "hxcore/memory/HeapAllocation.h"

#include <new>

using HeapAllocation::kMinAlignment;

// The first byte of the program's file image and the end of its code, both set by the linker.
extern "C" const char __ehdr_start;
extern "C" const char etext;

namespace {

// Shared libraries bind to these operators too. The heaps serve the program's own code; a library
// (SDL, the GL driver and the shader compiler it loads) keeps the system allocator, as its state
// lives until the process ends and is not the game's to report or to budget.
bool CalledByProgram(const void* caller) { return caller >= &__ehdr_start && caller < &etext; }

void* NewNoThrow(std::size_t size, std::size_t alignment, const void* caller) noexcept
{
    return CalledByProgram(caller) ? HeapAllocation::NewNoThrow(size, alignment)
                                   : HeapAllocation::NewFromSystem(size, alignment);
}

void* New(std::size_t size, std::size_t alignment, const void* caller)
{
    if (CalledByProgram(caller))
        return HeapAllocation::New(size, alignment);
    void* block = HeapAllocation::NewFromSystem(size, alignment);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

// Each operator reads its own return address: the code that asked for the block.
void* operator new(std::size_t size) { return New(size, kMinAlignment, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return New(size, kMinAlignment, __builtin_return_address(0)); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return New(size, static_cast<std::size_t>(alignment), __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return New(size, static_cast<std::size_t>(alignment), __builtin_return_address(0));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, kMinAlignment, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, kMinAlignment, __builtin_return_address(0));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, static_cast<std::size_t>(alignment), __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, static_cast<std::size_t>(alignment), __builtin_return_address(0));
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
