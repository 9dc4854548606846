/*
 * Exercises MemStream over the two kinds of block it can work on: one it allocates through Create,
 * which may be allowed to grow, and one the caller lends through Open, which cannot. Values are
 * written and read back in both byte orders, and the tests pin down what the return codes say
 * about the end of the block, how positions are clamped and what a refused write leaves untouched.
 * Writing, reading, seeking and Printf share a single position, so most checks depend on the calls
 * before them.
 */
#include "hxcore/filesystem/Streams/MemStream.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using hxCore::MemStream;

// Owns its block, so each test closes through the fixture and leaves nothing behind.
class OwnedStream : public ::testing::Test {
protected:
    // Also runs after a test that has closed the stream itself, so Close has to accept a stream
    // that is no longer open.
    void TearDown() override { mStream.Close(); }
    MemStream mStream;
};

class ByteOrderRoundTrip : public OwnedStream, public ::testing::WithParamInterface<int> {};

TEST_P(ByteOrderRoundTrip, TypedValuesComeBackAndLandInTheStreamsOrder)
{
    const int bigEndian = GetParam();
    // A request for 4 bytes gives a 32-byte block, as the growth tests below show for sizes 4 and
    // 10. The typed values take 17 bytes and fit; the Printf that follows is what forces growth.
    ASSERT_EQ(mStream.Create(nullptr, 4, 1, 16, bigEndian), 1);
    const std::string longLine(300, 'x');
    EXPECT_NE(mStream.WriteU32(0x11223344u), 0);
    EXPECT_NE(mStream.WriteFloat(-1.5f), 0);
    EXPECT_NE(mStream.WriteS32(-7), 0);
    EXPECT_NE(mStream.WriteS16(-300), 0);
    EXPECT_NE(mStream.WriteU16(0xBEEF), 0);
    EXPECT_NE(mStream.WriteU8(0xA5), 0);
    EXPECT_NE(mStream.Printf("%s|%d", longLine.c_str(), 42), 0);
    // 17 bytes of numbers plus 300 letters, the bar and "42" put the position at 320.
    ASSERT_EQ(mStream.Tell(), 4 + 4 + 4 + 2 + 2 + 1 + 303);

    const std::uint8_t* raw = mStream.GetBuffer();
    const std::uint8_t expectedFirst[2][4] = {{0x44, 0x33, 0x22, 0x11}, {0x11, 0x22, 0x33, 0x44}};
    EXPECT_EQ(std::memcmp(raw, expectedFirst[bigEndian], 4), 0);

    mStream.Seek(0, 0);
    std::uint32_t u32 = 0;
    float f = 0;
    std::int32_t s32 = 0;
    std::int16_t s16 = 0;
    std::uint16_t u16 = 0;
    std::uint8_t u8 = 0;
    EXPECT_EQ(mStream.ReadU32(u32), 0);
    EXPECT_EQ(mStream.ReadFloat(f), 0);
    EXPECT_EQ(mStream.ReadS32(s32), 0);
    EXPECT_EQ(mStream.ReadS16(s16), 0);
    EXPECT_EQ(mStream.ReadU16(u16), 0);
    EXPECT_EQ(mStream.ReadU8(u8), 0);
    EXPECT_EQ(u32, 0x11223344u);
    EXPECT_EQ(f, -1.5f);
    EXPECT_EQ(s32, -7);
    EXPECT_EQ(s16, -300);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(u8, 0xA5);
    std::vector<char> text(303);
    std::uint32_t got = 0;
    // Asks for more than is left and gets the remaining 303 bytes, with 1 for reaching the end.
    // The vector holds exactly 303, so this relies on the block having grown to 320 bytes and no
    // further.
    EXPECT_EQ(mStream.Read(text.data(), 1000, &got), 1);
    EXPECT_EQ(got, 303u);
    EXPECT_EQ(std::string(text.begin(), text.end()), longLine + "|42");
}

INSTANTIATE_TEST_SUITE_P(LittleAndBig, ByteOrderRoundTrip, ::testing::Values(0, 1), hxTest::ByteOrderName());

TEST(MemStream, ReadU16FollowsTheByteOrderFlag)
{
    std::uint8_t bytes[] = {0x12, 0x34};
    const struct {
        int bigEndian;
        std::uint16_t expected;
    } cases[] = {{1, 0x1234}, {0, 0x3412}};
    for (const auto& c : cases) {
        MemStream stream;
        stream.Open(bytes, sizeof(bytes), c.bigEndian);
        std::uint16_t value = 0;
        // The result is 1 rather than 0 because this full read ends at the end of the block.
        EXPECT_EQ(stream.ReadU16(value), 1);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(MemStream, TypedReadsTellTruncatedFromFull)
{
    std::uint8_t bytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12};
    MemStream stream;
    stream.Open(bytes, sizeof(bytes), 0);
    std::uint32_t value = 0xFFFFFFFFu;
    EXPECT_EQ(stream.ReadU32(value), 0) << "full, more follows";
    EXPECT_EQ(value, 1u);
    // Origin 2 counts back from the end: 10 - 6 gives position 4, the start of the second word.
    stream.Seek(6, 2);
    EXPECT_EQ(stream.ReadU32(value), 0);
    // Two bytes left: they are copied, the upper bytes read as 0, and the read says it was cut short.
    value = 0xFFFFFFFFu;
    EXPECT_EQ(stream.ReadU32(value), kStreamTruncated);
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(stream.Tell(), 10);

    stream.Seek(4, 2);
    EXPECT_EQ(stream.ReadU32(value), 1) << "full, ends exactly at the end";
    std::uint8_t byte = 0xFF;
    EXPECT_EQ(stream.ReadU8(byte), kStreamTruncated);
    EXPECT_EQ(byte, 0);

    std::uint32_t got = 99;
    // A plain Read answers 1 at the end whether or not bytes came, so callers have to look at the
    // count.
    EXPECT_EQ(stream.Read(&value, 4, &got), 1);
    EXPECT_EQ(got, 0u) << "the count is stored even when nothing came";
}

TEST_F(OwnedStream, GrowsToExactlyTheBytesNeeded)
{
    ASSERT_EQ(mStream.Create(nullptr, 10, 1, 16, 0), 1);
    EXPECT_EQ(mStream.GetSize(), 32u);
    std::uint8_t data[40];
    for (int i = 0; i < 40; ++i)
        data[i] = static_cast<std::uint8_t>(i);
    // 40 bytes do not fit in 32, and the block becomes 40 rather than being rounded up or doubled.
    EXPECT_NE(mStream.Write(data, 40), 0);
    EXPECT_EQ(mStream.GetSize(), 40u);
    EXPECT_EQ(mStream.Tell(), 40);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mStream.GetBuffer()) % 16, 0u);
    EXPECT_EQ(std::memcmp(mStream.GetBuffer(), data, 40), 0);

    // Shrinking keeps what fits and pulls the position back inside.
    EXPECT_EQ(mStream.Grow(8), 1);
    EXPECT_EQ(mStream.Tell(), 8);
    EXPECT_EQ(std::memcmp(mStream.GetBuffer(), data, 8), 0);

    EXPECT_EQ(mStream.Close(), 1);
    EXPECT_EQ(mStream.GetBuffer(), nullptr);
    EXPECT_EQ(mStream.GetSize(), 0u);
    EXPECT_EQ(mStream.Tell(), 0);
}

TEST_F(OwnedStream, BlocksThatCannotGrowRefuseWritesAndKeepTheirContents)
{
    const std::uint8_t data[5] = {9, 9, 9, 9, 9};
    std::uint8_t caller[4] = {1, 2, 3, 4};
    MemStream inPlace;
    inPlace.Open(caller, sizeof(caller), 0);
    inPlace.Seek(2, 0);
    // Only two bytes remain after position 2. The write is refused whole instead of storing what
    // would fit, so caller[2] keeps its 3.
    EXPECT_EQ(inPlace.Write(data, 3), 0);
    EXPECT_EQ(inPlace.Reserve(3), 0);
    EXPECT_EQ(inPlace.Tell(), 2);
    EXPECT_EQ(caller[2], 3);
    EXPECT_EQ(inPlace.Close(), 1);
    // Close on a lent block leaves pointer and size as they were, whereas closing a created block
    // resets both to nothing.
    EXPECT_EQ(inPlace.GetBuffer(), caller);
    EXPECT_EQ(inPlace.GetSize(), 4u);

    // The third argument is 0 here, which forbids growth: writing 5 bytes at position 30 would
    // need 35 of the 32 available.
    ASSERT_EQ(mStream.Create(nullptr, 4, 0, 16, 0), 1);
    mStream.Seek(30, 0);
    EXPECT_EQ(mStream.Write(data, 5), 0);
    EXPECT_EQ(mStream.Tell(), 30);
    EXPECT_EQ(mStream.GetSize(), 32u);

    MemStream empty;
    // A size of 0 is refused even when a block is supplied.
    EXPECT_EQ(empty.Create(caller, 0, 1, 16, 0), 0);
    EXPECT_EQ(empty.IsOpen(), 0);
}

TEST(MemStream, SeeksStayInsideTheBlock)
{
    std::uint8_t bytes[3] = {};
    // The block is 3 bytes long. Origin 0 counts from the start, 1 from the current position and 2
    // backwards from the end, so {0, 1, 2, 2} is 3 - 1 = 2 and {1, 9, 1, 3} is 10 cut to 3.
    const struct {
        std::int32_t start, offset, origin, expected;
    } cases[] = {
        {0, 5, 2, 0}, {0, 0, 2, 3}, {0, 1, 2, 2},   {2, -10, 1, 0},
        {1, 1, 1, 2}, {1, 9, 1, 3}, {0, 100, 0, 3}, {2, -4, 0, 0},
    };
    for (const auto& c : cases) {
        MemStream stream;
        stream.Open(bytes, sizeof(bytes), 0);
        stream.Seek(c.start, 0);
        // A clamped seek still returns 1; the caller learns of the clamping from Tell.
        EXPECT_EQ(stream.Seek(c.offset, c.origin), 1);
        EXPECT_EQ(stream.Tell(), c.expected) << c.start << " " << c.offset << " " << c.origin;
    }
}

TEST(MemStream, PrintfWritesAtThePosition)
{
    char bytes[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    MemStream stream;
    stream.Open(bytes, sizeof(bytes), 0);
    stream.Seek(3, 0);
    EXPECT_NE(stream.Printf("%d", 7), 0);
    EXPECT_EQ(stream.Tell(), 4);
    // The 'e' after the 7 survives, so no terminator is written into the block.
    EXPECT_EQ(std::string(bytes, 6), "abc7ef");
    // Seven characters cannot go into the two bytes left after position 4; nothing moves.
    EXPECT_EQ(stream.Printf("%s", "toolong"), 0);
    EXPECT_EQ(stream.Tell(), 4);
}

} // namespace
