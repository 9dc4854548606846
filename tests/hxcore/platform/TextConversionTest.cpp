/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, together with the functions that
 * measure the result beforehand. Valid text must survive the round trip, malformed text turns into
 * U+FFFD, and a buffer that is too small gives 0. The two directions count differently: UTF8ToWide
 * includes the terminator in its result, WideToUTF8 does not.
 */
#include "hxcore/platform/TextConversion.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextConversion, RoundTripsEveryEncodingLength)
{
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const Case& c : cases) {
        const int units = static_cast<int>(c.utf16.size());
        // The count includes the terminator: "abc" needs 4 units.
        EXPECT_EQ(UTF8ToWideCount(c.utf8), units + 1) << c.utf8;
        char16_t wide[16];
        ASSERT_EQ(UTF8ToWide(c.utf8, wide, 16), units + 1) << c.utf8;
        EXPECT_EQ(std::u16string(wide), c.utf16);
        EXPECT_EQ(WideLength(wide), units);

        const int bytes = WideToUTF8Length(wide, units);
        EXPECT_EQ(bytes, static_cast<int>(std::string(c.utf8).size()));
        // Zero-filled so that the string comparison below ends right after the converted bytes.
        char narrow[16] = {};
        ASSERT_EQ(WideToUTF8(wide, units, narrow, 16), bytes);
        EXPECT_STREQ(narrow, c.utf8);
    }
}

TEST(TextConversion, MalformedInputBecomesReplacementCharacters)
{
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    // The first literal is split because a hex escape takes every hex digit that follows, and the
    // "b" would become part of it.
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"x\xE2\x82", u"x\uFFFD\uFFFD"},         // cut off at the end
    };
    for (const Case& c : cases) {
        char16_t wide[16];
        ASSERT_GT(UTF8ToWide(c.utf8, wide, 16), 0);
        EXPECT_EQ(std::u16string(wide), c.utf16) << c.utf8;
    }
    // Two unpaired surrogates, each replaced by the three bytes of U+FFFD: 1 + 3 + 1 + 3 = 8. The
    // array has no terminator, so the length is passed.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
    char narrow[16] = {};
    ASSERT_EQ(WideToUTF8(lone, 4, narrow, 16), 8);
    EXPECT_STREQ(narrow, "a\xEF\xBF\xBD"
                         "b\xEF\xBF\xBD");
}

TEST(TextConversion, TooSmallBuffersAnswerZeroWithoutOverrun)
{
    char16_t wide[4] = {u'!', u'!', u'!', u'!'};
    // Six characters and a terminator need 7 units but 3 are offered; the mark in wide[3] shows
    // that nothing was written past them.
    EXPECT_EQ(UTF8ToWide("abcdef", wide, 3), 0);
    EXPECT_EQ(wide[3], u'!');
    char narrow[3] = {'!', '!', '!'};
    EXPECT_EQ(WideToUTF8(u"\u20AC", 1, narrow, 2), 0);
    EXPECT_EQ(narrow[2], '!');
    EXPECT_EQ(UTF8ToWide(nullptr, wide, 4), 0);
    EXPECT_EQ(UTF8ToWideLength("abc", 0), 0);
    // Measures by byte count and leaves out the terminator: four bytes give one surrogate pair, 2
    // units.
    EXPECT_EQ(UTF8ToWideLength("\xF0\x9F\x98\x80", 4), 2);
}
