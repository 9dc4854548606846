/*
 * Checks the byte swaps on integers and floats against values reversed by hand: -2 is 0xFFFFFFFE,
 * for example, and becomes 0xFEFFFFFF.
 */
#include "hxcore/ByteOrder.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

TEST(ByteOrder, SwapsReverseBytesAndRoundTrip)
{
    EXPECT_EQ(SwapU32(0x12345678u), 0x78563412u);
    EXPECT_EQ(SwapS32(-2), static_cast<std::int32_t>(0xFEFFFFFFu));
    EXPECT_EQ(SwapU16(0x1234), 0x3412);
    EXPECT_EQ(SwapS16(static_cast<std::int16_t>(0x80FF)), static_cast<std::int16_t>(0xFF80));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(SwapFloat(1.0f)), 0x0000803Fu);
    EXPECT_EQ(SwapFloat(SwapFloat(-123.5f)), -123.5f);
}

} // namespace
