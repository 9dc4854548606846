#pragma once

#include <cstdint>

// A whole file read into one 16-byte aligned block of heap 0 through the file manager; null when it
// is missing (nothing logged: the caller knows whether it may be) or empty (logged with the path).
void* LoadResourceImage(const char* path, uint32_t& size);
// Hands the block back and clears the pointer; null is ignored.
void UnloadResourceImage(void*& image);
