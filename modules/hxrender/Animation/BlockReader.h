#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Little-endian fields of data blocks read in place. memcpy keeps unaligned fields well-defined.
static_assert(std::endian::native == std::endian::little, "data blocks are read as little-endian");

namespace hxAnimBlock {

inline uint16_t ReadU16(const uint8_t* at)
{
    uint16_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

inline uint32_t ReadU32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

inline float ReadF32(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The byte range [offset, offset + length) lies within a block of `size` bytes.
inline bool RangeFits(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

constexpr uint32_t RoundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }

} // namespace hxAnimBlock
