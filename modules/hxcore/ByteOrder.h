#pragma once

// Byte reversal for data written for a big-endian platform.

#include <bit>
#include <cstdint>

constexpr std::uint32_t SwapU32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

constexpr std::int32_t SwapS32(std::int32_t v)
{
    return static_cast<std::int32_t>(SwapU32(static_cast<std::uint32_t>(v)));
}

constexpr std::uint16_t SwapU16(std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) | (v << 8)); }

constexpr std::int16_t SwapS16(std::int16_t v)
{
    return static_cast<std::int16_t>(SwapU16(static_cast<std::uint16_t>(v)));
}

// Reverses the float's bit pattern, which may then not be a meaningful float until swapped back.
constexpr float SwapFloat(float v) { return std::bit_cast<float>(SwapU32(std::bit_cast<std::uint32_t>(v))); }
