#include "hxcore/Hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Hashed at compile time: static initialisers rely on this.
static_assert(CRC32String("abc") == 0x2C17398Cu);
static_assert(CRC64String("abc") == 0x12A9546D6037DEA8ull);

struct CheckValue {
    const char* text;
    std::uint32_t crc32;
    std::uint64_t crc64;
    std::uint32_t anim;
};

TEST(Hash, CheckValues)
{
    const CheckValue cases[] = {
        {"", 0u, 0ull, 0xFFFFFFFFu},
        {"abc", 0x2C17398Cu, 0x12A9546D6037DEA8ull, 0xCADBBE3Du},
        {"123456789", 0x89A1897Fu, 0xEF972C6481C8FA9Aull, 0x340BC6D9u},
    };
    for (const CheckValue& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CRC32String(c.text, 0), c.crc32);
        EXPECT_EQ(CRC64String(c.text, 0), c.crc64);
        EXPECT_EQ(AnimNameHash(c.text), c.anim);
    }
    EXPECT_EQ(AnimNameHash(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(HashStringFast("", 0), 0u);
    EXPECT_EQ(HashStringFast("abc", 0), 0xD2BE198Au);
}

TEST(Hash, LowerCaseFlag)
{
    EXPECT_NE(CRC32String("Player", 0), CRC32String("player", 0));
    EXPECT_EQ(CRC32String("ABC", 1), 0x2C17398Cu);
    // Only the exact flag 1 lower-cases the CRCs; the fast hash takes any non-zero flag.
    EXPECT_EQ(CRC32String("ABC", 2), CRC32String("ABC", 0));
    EXPECT_EQ(CRC64String("ABC", 1), 0x12A9546D6037DEA8ull);
    EXPECT_EQ(HashString64("ABC"), 0x12A9546D6037DEA8ull);
    EXPECT_EQ(HashStringFast("ABC", 2), 0xD2BE198Au);
    // Bytes outside A..Z are left alone.
    EXPECT_EQ(CRC32String("\xC4_[", 1), CRC32String("\xC4_[", 0));
}

TEST(Hash, UpdateAndBufferAgreeWithString)
{
    const std::string text = "levels/world1/a.inf";
    const std::int32_t n = static_cast<std::int32_t>(text.size());
    EXPECT_EQ(CRC32Buffer(text.data(), n), CRC32String(text.c_str()));
    const std::uint32_t firstHalf = CRC32Update(0, text.data(), 7, 0);
    EXPECT_EQ(CRC32Update(firstHalf, text.data() + 7, n - 7, 0), CRC32String(text.c_str()));
    EXPECT_EQ(CRC32Update(0x12345678u, text.data(), -3, 0), 0x12345678u);
    const std::uint64_t firstHalf64 = CRC64Update(0, text.data(), 7, 0);
    EXPECT_EQ(CRC64Update(firstHalf64, text.data() + 7, static_cast<std::uint32_t>(n - 7), 0),
              CRC64String(text.c_str()));
}

// The name-id CRC computed bit by bit: MSB first, polynomial 0x04C11DB7, no initial or final inversion.
std::uint32_t BitwiseCrc32(const std::string& text, bool lower)
{
    std::uint32_t crc = 0;
    for (unsigned char b : text) {
        if (lower && b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b + 32);
        crc ^= static_cast<std::uint32_t>(b) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    }
    return crc;
}

TEST(Hash, SlicedCrcMatchesTheBitwiseOneAtEveryLengthAndOffset)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<char>((i * 73 + 11) % 255 + 1)); // no NUL, both cases of letters
    std::vector<std::size_t> lengths(41);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.push_back(289);
    for (std::uint8_t lower : {0, 1})
        for (std::size_t offset : {0, 1, 3, 7})
            for (std::size_t length : lengths) {
                const std::string part = bytes.substr(offset, length);
                const std::uint32_t expected = BitwiseCrc32(part, lower == 1);
                ASSERT_EQ(CRC32Update(0, part.data(), static_cast<std::int32_t>(length), lower), expected)
                    << length << " at " << offset;
                ASSERT_EQ(CRC32String(part.c_str(), lower), expected) << length << " at " << offset;
            }
    // Evaluated by the compiler, as static name ids are, and at run time: the same value.
    constexpr std::uint32_t kCompiled = CRC32String("Levels/World1/A.INF", 1);
    const std::string name = "Levels/World1/A.INF";
    EXPECT_EQ(CRC32String(name.c_str(), 1), kCompiled);
}

// The standard MSB-first CRC-64 (ECMA-182), computed bit by bit.
std::uint64_t EcmaCrc64(const std::string& text)
{
    std::uint64_t crc = 0;
    for (unsigned char b : text) {
        crc ^= static_cast<std::uint64_t>(b) << 56;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000000000000000ull) ? (crc << 1) ^ 0x42F0E1EBA9EA3693ull : (crc << 1);
    }
    return crc;
}

TEST(Hash, Crc64KeepsItsOwnTableEntries)
{
    // One byte 4 reaches table entry 4 from a zero start, one of the entries that differ.
    const std::string hits(1, '\x04');
    EXPECT_EQ(CRC64String(hits.c_str()), 0x049336645E42ECDFull);
    EXPECT_NE(CRC64String(hits.c_str()), EcmaCrc64(hits));
}

} // namespace
