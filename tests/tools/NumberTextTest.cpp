/*
 * Checks that TryParseNumber takes a text only when the whole of it is a number the field's type
 * can hold, and that NumberRangeText words that range. Tables of cases for an 8-bit, two 32-bit
 * and a float type all go through ExpectReads, which checks the returned flag and the field
 * together.
 */
#include "tools/support/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Templated on the field type so that the expected value is compared without a conversion that
// could hide a wrapped result.
template <class T>
struct NumberCase {
    const char* text;
    int base;
    bool read;
    T value; // when read
};

// Each case read into a field that holds 42 beforehand, which a refused text must leave alone.
template <class T, std::size_t N>
void ExpectReads(const NumberCase<T> (&cases)[N])
{
    for (const NumberCase<T>& c : cases) {
        // No accepted case expects 42, so a field still holding 42 shows that nothing was written.
        T field = 42;
        EXPECT_EQ(hxTools::TryParseNumber(c.text, field, c.base), c.read) << c.text << " base " << c.base;
        EXPECT_EQ(field, c.read ? c.value : T(42)) << c.text << " base " << c.base;
    }
}

TEST(NumberText, ReadsWholeTextsThatFitTheFieldAndRefusesTheRest)
{
    // Base 0 lets the prefix choose the base: "010" is octal 8 there but plain 10 in base 10, and
    // "0x" with no digits after it is refused.
    const NumberCase<std::uint8_t> bytes[] = {
        {"0", 10, true, 0},    {"255", 10, true, 255}, {"256", 10, false, 0}, {"-1", 10, false, 0},
        {"-0", 10, false, 0},  {"+7", 10, true, 7},    {"7x", 10, false, 0},  {"", 10, false, 0},
        {" 7", 10, false, 0},  {"7 ", 10, false, 0},   {"0x10", 0, true, 16}, {"010", 0, true, 8},
        {"010", 10, true, 10}, {"0x10", 10, false, 0}, {"0x", 0, false, 0},   {"1.0", 10, false, 0},
    };
    // Both 4294967298 and -4294967294 come to 2 modulo 2^32, so a parser that merely narrowed its
    // result would accept them.
    const NumberCase<std::uint32_t> words[] = {
        {"4294967295", 10, true, 0xFFFFFFFFu},
        {"0xFFFFFFFF", 0, true, 0xFFFFFFFFu},
        {"4294967296", 10, false, 0},
        {"4294967298", 10, false, 0}, // would wrap round to 2
        {"-4294967294", 10, false, 0},
        {"18446744073709551616", 10, false, 0}, // past 64 bits
        {"2xyz", 10, false, 0},
    };
    // Each limit is paired with its neighbour just outside. 9223372036854775808 is 2^63, one more
    // than a signed 64-bit integer holds.
    const NumberCase<std::int32_t> ints[] = {
        {"-2147483648", 10, true, INT32_MIN}, {"2147483647", 10, true, INT32_MAX},
        {"2147483648", 10, false, 0},         {"-2147483649", 10, false, 0},
        {"0x7FFFFFFF", 0, true, INT32_MAX},   {"-1", 0, true, -1},
        {"9223372036854775808", 0, false, 0}, {"-3", 10, true, -3},
    };
    // "0x1p3" is 1 times 2^3 and reads as 8 although the base is 10, so the base does not restrict
    // floats. 1e39 is past the largest float, about 3.4e38, and must be refused, not turned into
    // infinity.
    const NumberCase<float> floats[] = {
        {"1", 10, true, 1.0f}, {"-0.25", 10, true, -0.25f}, {"1e3", 10, true, 1000.0f}, {"0x1p3", 10, true, 8.0f},
        {"nan", 10, false, 0}, {"inf", 10, false, 0},       {"-inf", 10, false, 0},     {"1e39", 10, false, 0},
        {"1x", 10, false, 0},  {"", 10, false, 0},          {"1,2", 10, false, 0},
    };
    ExpectReads(bytes);
    ExpectReads(words);
    ExpectReads(ints);
    ExpectReads(floats);
}

TEST(NumberText, NamesTheRangeAFieldTakes)
{
    EXPECT_EQ(hxTools::NumberRangeText<std::uint8_t>(), "a whole number from 0 to 255");
    EXPECT_EQ(hxTools::NumberRangeText<std::int32_t>(), "a whole number from -2147483648 to 2147483647");
    EXPECT_EQ(hxTools::NumberRangeText<float>(), "a finite number");
}

} // namespace
