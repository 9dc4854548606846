#pragma once

#include <cstddef>
#include <cstring>

// The front end the engine uses for heap settings, statistics and the end-of-run reports.
namespace Memory {

void SetCustomHeap(int heapId, std::size_t size, int sourceHeapId);
std::size_t GetFreeBytes(int heapId);
std::size_t GetTotalBytes(int heapId);
void* GetHeapBase(int heapId);
std::size_t GetLargestFreeBlock(int heapId);

inline void Set(void* destination, int value, std::size_t size) { std::memset(destination, value, size); }
inline void Copy(void* destination, const void* source, std::size_t size) { std::memcpy(destination, source, size); }
inline void Zero(void* destination, std::size_t size) { std::memset(destination, 0, size); }

// Free, used and total bytes of the main heap, through the log.
void PrintReport();
// One line through the log when the main heap holds more than keptBytes: what was made before the
// run and lives until exit by design (static registrations, the first singletons).
void PrintLeaks(std::size_t keptBytes = 0);

} // namespace Memory
