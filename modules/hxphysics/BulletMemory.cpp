#include "hxphysics/BulletMemory.h"

// Sanitizer builds keep Bullet on the system allocator, like the global operators, so its blocks
// stay under the sanitizer's eye; everywhere else Bullet allocates from heap 0.
#ifndef HX_SYSTEM_ALLOCATOR

#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <LinearMath/btAlignedAllocator.h>

namespace {

void* AllocAligned(std::size_t size, int alignment)
{
    return PCMemoryHandler::Alloc(size, 0, static_cast<std::size_t>(alignment));
}

void* AllocUnaligned(std::size_t size) { return PCMemoryHandler::Alloc(size, 0, 1); }

void Release(void* block) { PCMemoryHandler::Free(block); }

bool InstallHooks()
{
    btAlignedAllocSetCustomAligned(AllocAligned, Release);
    btAlignedAllocSetCustom(AllocUnaligned, Release);
    return true;
}

} // namespace

void hxPhysics::RouteBulletMemory() { [[maybe_unused]] static const bool installed = InstallHooks(); }

#else

void hxPhysics::RouteBulletMemory() {}

#endif
