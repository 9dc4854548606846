/*
 * Computes the run-time hashes whose bodies are not needed in constant expressions. CRC32Sliced
 * does the work for the header's CRC-32 functions outside constant evaluation, and must agree with
 * CRC32Step, which serves compile time and the tail bytes here. AnimNameHash and HashStringFast
 * are separate algorithms, and their values cannot be exchanged with name ids.
 */
#include "hxcore/Hash.h"

#include <cstring>

// Starts from all ones and returns without the usual final inversion, so "a" gives 0x174841BC
// where common CRC-32 tools print 0xE8B7BE43.
std::uint32_t AnimNameHash(const char* text)
{
    std::uint32_t h = 0xFFFFFFFFu;
    if (!text)
        return h;
    for (; *text; ++text) {
        // Works out bit by bit the value that a 256-entry table would otherwise supply for this
        // byte.
        std::uint32_t x = (h ^ static_cast<std::uint8_t>(*text)) & 0xFFu;
        for (int bit = 0; bit < 8; ++bit)
            x = (x & 1u) ? (x >> 1) ^ 0xEDB88320u : (x >> 1);
        h = x ^ (h >> 8);
    }
    return h;
}

namespace {

// kSliced[k][b]: the value of byte b followed by k zero bytes, so eight table reads take eight bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeSlicedTables()
{
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    tables[0] = hxHashDetail::kCRC32Table;
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t b = 0; b < 256; ++b) {
            const std::uint32_t previous = tables[k - 1][b];
            // Appends one more zero byte to the previous table's value. For b = 1 and k = 1,
            // previous is 0x04C11DB7, its top byte selects entry 4 (0x130476DC), and the result is
            // 0xC11DB700 ^ 0x130476DC = 0xD219C1DC.
            tables[k][b] = (previous << 8) ^ hxHashDetail::kCRC32Table[previous >> 24];
        }
    return tables;
}

constexpr auto kSliced = MakeSlicedTables();

// Four bytes, the first the most significant, as this CRC takes them.
template <bool kLower>
std::uint32_t BigEndianWord(const char* at)
{
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(at[i]);
        if constexpr (kLower)
            b = hxHashDetail::LowerAscii(b);
        word = word << 8 | b;
    }
    return word;
}

template <bool kLower>
std::uint32_t Sliced(std::uint32_t crc, const char* bytes, std::size_t length)
{
    for (; length >= 8; bytes += 8, length -= 8) {
        // The running value is 32 bits wide, so it mixes into the first four bytes alone. The
        // first byte has seven more after it and therefore reads table 7; the last reads table 0.
        const std::uint32_t high = crc ^ BigEndianWord<kLower>(bytes);
        const std::uint32_t low = BigEndianWord<kLower>(bytes + 4);
        crc = kSliced[7][high >> 24] ^ kSliced[6][(high >> 16) & 0xFF] ^ kSliced[5][(high >> 8) & 0xFF] ^
              kSliced[4][high & 0xFF] ^ kSliced[3][low >> 24] ^ kSliced[2][(low >> 16) & 0xFF] ^
              kSliced[1][(low >> 8) & 0xFF] ^ kSliced[0][low & 0xFF];
    }
    // Up to seven bytes remain: a length of 11 takes one sliced step and three single ones.
    for (; length > 0; ++bytes, --length)
        crc = hxHashDetail::CRC32Step(crc, *bytes, kLower);
    return crc;
}

class FastHashReader {
public:
    FastHashReader(const char* text, bool lower) : mText(text), mLower(lower) {}

    std::uint32_t Byte(std::size_t i) const
    {
        const std::uint8_t b = static_cast<std::uint8_t>(mText[i]);
        return mLower ? hxHashDetail::LowerAscii(b) : b;
    }
    // The one- and three-byte tails read their last byte as signed.
    std::uint32_t SignedByte(std::size_t i) const
    {
        // Byte 0xE9 becomes 0xFFFFFFE9, which changes the hash for non-ASCII text; ASCII bytes are
        // unaffected.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(Byte(i))));
    }
    std::uint32_t Get16(std::size_t i) const { return Byte(i) | (Byte(i + 1) << 8); }

private:
    const char* mText;
    bool mLower;
};

} // namespace

std::uint32_t hxHashDetail::CRC32Sliced(std::uint32_t crc, const char* bytes, std::size_t length, bool lower)
{
    // Choosing the template here keeps the case test out of the inner loop.
    return lower ? Sliced<true>(crc, bytes, length) : Sliced<false>(crc, bytes, length);
}

std::uint32_t HashStringFast(const char* text, std::uint8_t lowerCase)
{
    // The text must not be null, unlike in AnimNameHash. Empty text hashes to 0.
    const std::size_t length = std::strlen(text);
    if (length == 0)
        return 0;
    const FastHashReader in(text, lowerCase != 0);
    std::uint32_t hash = static_cast<std::uint32_t>(length);
    std::size_t i = 0;
    // Four bytes a round as two little-endian halves. A length of 11 gives two rounds, leaving i
    // at 8 and three bytes for the switch.
    for (std::size_t blocks = length / 4; blocks > 0; --blocks, i += 4) {
        hash += in.Get16(i);
        const std::uint32_t tmp = (in.Get16(i + 2) << 11) ^ hash;
        hash = (hash << 16) ^ tmp;
        hash += hash >> 11;
    }
    switch (length & 3) {
    case 3:
        hash += in.Get16(i);
        hash ^= hash << 16;
        hash ^= in.SignedByte(i + 2) << 18;
        hash += hash >> 11;
        break;
    case 2:
        hash += in.Get16(i);
        hash ^= hash << 11;
        hash += hash >> 17;
        break;
    case 1:
        hash += in.SignedByte(i);
        hash ^= hash << 10;
        hash += hash >> 1;
        break;
    default: break;
    }
    // Final mixing, so that the last bytes read also affect the other bits of the result.
    hash ^= hash << 3;
    hash += hash >> 5;
    hash ^= hash << 4;
    hash += hash >> 17;
    hash ^= hash << 25;
    hash += hash >> 6;
    return hash;
}
