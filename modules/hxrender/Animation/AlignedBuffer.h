#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// A 16-byte aligned byte block from the global allocation operators (heap 0 in the game).
struct AlignedDelete {
    void operator()(uint8_t* block) const { ::operator delete[](block, std::align_val_t{16}); }
};
using AlignedBytes = std::unique_ptr<uint8_t[], AlignedDelete>;

inline AlignedBytes MakeAlignedBytes(size_t size)
{
    return AlignedBytes(static_cast<uint8_t*>(::operator new[](size, std::align_val_t{16})));
}
