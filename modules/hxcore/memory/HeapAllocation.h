#pragma once

#include <cstddef>

// What the global allocation operators do where they are routed to the engine heaps: heap 0,
// at least 16-byte alignment.
namespace HeapAllocation {

constexpr std::size_t kMinAlignment = 16;

// Prints the out-of-memory line and throws std::bad_alloc on failure.
void* New(std::size_t size, std::size_t alignment);
// Prints the out-of-memory line and returns null on failure.
void* NewNoThrow(std::size_t size, std::size_t alignment) noexcept;
// A block of the system allocator, for code outside the program (see HeapOperators.cpp); null on failure.
void* NewFromSystem(std::size_t size, std::size_t alignment) noexcept;
// Frees a block of either kind: one outside the engine heaps goes back to the system allocator.
void Delete(void* pointer) noexcept;

} // namespace HeapAllocation
