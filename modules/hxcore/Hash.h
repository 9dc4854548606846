#pragma once

// Name ids and the other hashes stored in data files. Every value here is written into data, so the
// functions must stay bit for bit as they are. The 32- and 64-bit hashes are constexpr so static
// initialisers (and constants) can hash names before main without depending on init order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace hxHashDetail {

// tolower in the default locale: only A..Z change.
constexpr std::uint8_t LowerAscii(std::uint8_t b) { return (b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b; }

constexpr std::array<std::uint32_t, 256> MakeCRC32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
        table[i] = c;
    }
    return table;
}

// The MSB-first ECMA-182 table, except for 15 entries that the string-table keys were built with.
constexpr std::array<std::uint64_t, 256> MakeCRC64Table()
{
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t i = 0; i < 256; ++i) {
        std::uint64_t c = i << 56;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x8000000000000000ull) ? (c << 1) ^ 0x42F0E1EBA9EA3693ull : (c << 1);
        table[i] = c;
    }
    table[4] = 0x049336645E42ECDFull;
    table[57] = 0x07AD1A46144D611Cull;
    table[61] = 0x033E2C224A0F8DC3ull;
    table[75] = 0x08F72ECA3CD7A324ull;
    table[79] = 0x0C6418AE62954FFBull;
    table[114] = 0x0F5A348C289AC238ull;
    table[118] = 0x0BC902E876D82EE7ull;
    table[155] = 0x0C5B07389B687329ull;
    table[159] = 0x08C8315CC52A9FF6ull;
    table[162] = 0x0BF61D7E8F251235ull;
    table[166] = 0x0F652B1AD167FEEAull;
    table[208] = 0x04AC29F2A7BFD00Dull;
    table[212] = 0x003F1F96F9FD3CD2ull;
    table[233] = 0x030133B4B3F2B111ull;
    table[237] = 0x079205D0EDB05DCEull;
    return table;
}

inline constexpr std::array<std::uint32_t, 256> kCRC32Table = MakeCRC32Table();
inline constexpr std::array<std::uint64_t, 256> kCRC64Table = MakeCRC64Table();

constexpr std::uint32_t CRC32Step(std::uint32_t crc, char c, bool lower)
{
    std::uint8_t b = static_cast<std::uint8_t>(c);
    if (lower)
        b = LowerAscii(b);
    return (crc << 8) ^ kCRC32Table[(crc >> 24) ^ b];
}

// The running value is kept as two 32-bit halves whose table halves are applied crosswise; this is
// not the standard CRC-64, but it is what the keys in the data were made with.
constexpr std::uint64_t CRC64Step(std::uint64_t crc, char c, bool lower)
{
    std::uint8_t b = static_cast<std::uint8_t>(c);
    if (lower)
        b = LowerAscii(b);
    const std::uint32_t a = static_cast<std::uint32_t>(crc);
    const std::uint32_t h = static_cast<std::uint32_t>(crc >> 32);
    const std::uint64_t entry = kCRC64Table[(a >> 24) ^ b];
    const std::uint32_t newA = ((a << 8) | (h >> 24)) ^ static_cast<std::uint32_t>(entry);
    const std::uint32_t newH = (h << 8) ^ static_cast<std::uint32_t>(entry >> 32);
    return (static_cast<std::uint64_t>(newH) << 32) | newA;
}

// The same values as CRC32Step byte by byte, eight bytes a step through sliced tables.
std::uint32_t CRC32Sliced(std::uint32_t crc, const char* bytes, std::size_t length, bool lower);

} // namespace hxHashDetail

// Lower-cases only when the flag is exactly 1; a length of 0 or less leaves the value as it is.
constexpr std::uint32_t CRC32Update(std::uint32_t crc, const char* bytes, std::int32_t length, std::uint8_t lowerCase)
{
    if (!std::is_constant_evaluated())
        return length > 0 ? hxHashDetail::CRC32Sliced(crc, bytes, static_cast<std::size_t>(length), lowerCase == 1)
                          : crc;
    for (std::int32_t i = 0; i < length; ++i)
        crc = hxHashDetail::CRC32Step(crc, bytes[i], lowerCase == 1);
    return crc;
}

inline std::uint32_t CRC32Buffer(const void* bytes, std::int32_t length)
{
    return CRC32Update(0, static_cast<const char*>(bytes), length, 0);
}

// The name id of a text.
constexpr std::uint32_t CRC32String(const char* text, std::uint8_t lowerCase = 0)
{
    if (!std::is_constant_evaluated())
        return hxHashDetail::CRC32Sliced(0, text, std::char_traits<char>::length(text), lowerCase == 1);
    std::uint32_t crc = 0;
    for (; *text; ++text)
        crc = hxHashDetail::CRC32Step(crc, *text, lowerCase == 1);
    return crc;
}

constexpr std::uint64_t CRC64Update(std::uint64_t crc, const char* bytes, std::uint32_t length, std::uint8_t lowerCase)
{
    for (std::uint32_t i = 0; i < length; ++i)
        crc = hxHashDetail::CRC64Step(crc, bytes[i], lowerCase == 1);
    return crc;
}

constexpr std::uint64_t CRC64String(const char* text, std::uint8_t lowerCase = 0)
{
    std::uint64_t crc = 0;
    for (; *text; ++text)
        crc = hxHashDetail::CRC64Step(crc, *text, lowerCase == 1);
    return crc;
}

// String-table key.
constexpr std::uint64_t HashString64(const char* text, std::uint8_t lowerCase = 1)
{
    return CRC64String(text, lowerCase);
}

// Reflected CRC-32 of skeleton joint and channel names; null or empty gives 0xFFFFFFFF.
std::uint32_t AnimNameHash(const char* text);

// SuperFastHash, for caches keyed by name; lower-cases when the flag is non-zero.
std::uint32_t HashStringFast(const char* text, std::uint8_t lowerCase = 0);
