/*
 * Tests WideString, which owns UTF-16 text and converts it from and to UTF-8, and WideStringRef,
 * which only points at text owned elsewhere. Several checks compare buffer pointers rather than
 * contents, because whether storage is kept, released or shared is part of the behaviour under
 * test.
 */
#include "hxcore/string/WideString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the copy from GetLength instead of stopping at the NUL, so a wrong length shows up in the
// comparison.
std::u16string Units(const WideString& text) { return std::u16string(text.GetBuffer(), text.GetLength()); }

} // namespace

TEST(WideString, ConvertsFromAndToUTF8)
{
    // Two-byte, three-byte and four-byte (surrogate pair) sequences.
    const char* utf8 = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const WideString text(utf8);
    EXPECT_EQ(Units(text), u"Grüße € \U0001F600");
    EXPECT_EQ(text.GetBuffer()[text.GetLength()], 0);

    char* back = nullptr;
    // The returned count leaves out the NUL, and the caller must free the array with delete[].
    const uint32_t bytes = text.ToUTF8Alloc(&back);
    EXPECT_EQ(bytes, std::string(utf8).size());
    EXPECT_STREQ(back, utf8);
    delete[] back;
}

TEST(WideString, ToUTF8CutsAtACharacterBoundary)
{
    const WideString text(u"ab€");
    char buffer[5];
    // "ab" and the three bytes of the euro sign need 6 bytes with the NUL: the sign is left out whole.
    EXPECT_EQ(text.ToUTF8(buffer, sizeof(buffer)), 2u);
    EXPECT_STREQ(buffer, "ab");
    char enough[6];
    EXPECT_EQ(text.ToUTF8(enough, sizeof(enough)), 5u);
    EXPECT_STREQ(enough, "ab\xE2\x82\xAC");
}

TEST(WideString, EmptySourcesReleaseTheStorage)
{
    // The cast gives the list one element type, const char*, so null and "" take the same
    // assignment.
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        WideString text(u"something");
        text = empty;
        EXPECT_EQ(text.GetBuffer(), nullptr);
        EXPECT_EQ(text.GetLength(), 0u);
    }
    WideString text(u"x");
    text = WideString();
    EXPECT_EQ(text.GetBuffer(), nullptr);
    // Two strings without a buffer compare equal.
    EXPECT_EQ(text, WideString(""));
}

TEST(WideString, AssignKeepsStorageThatFitsAndSurvivesAliasing)
{
    WideString text(u"a longer text");
    const char16_t* storage = text.GetBuffer();
    text = u"short";
    EXPECT_EQ(text.GetBuffer(), storage);
    EXPECT_EQ(Units(text), u"short");

    text = text; // self-assignment
    EXPECT_EQ(Units(text), u"short");
    // The source lies inside the destination's own storage, so freeing or overwriting that storage
    // before the copy would lose the text.
    text = text.GetBuffer() + 2; // a tail of its own text
    EXPECT_EQ(Units(text), u"ort");
}

TEST(WideString, EqualityByteSwapAndReserve)
{
    // One string is built from UTF-16 and the other from UTF-8, yet they hold equal units.
    WideString a(u"AB"), b("AB");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != WideString(u"ABC"));
    EXPECT_EQ(WideString().ByteSwap(), 0);
    // Swaps the two bytes of a unit in place, so 'A' goes from 0x0041 to 0x4100. The result is 1
    // when there was text to swap and 0 for an empty string.
    EXPECT_EQ(a.ByteSwap(), 1);
    EXPECT_EQ(Units(a), std::u16string({char16_t(0x4100), char16_t(0x4200)}));

    a.Reserve(1); // fits: the text stays
    EXPECT_EQ(a.GetLength(), 2u);
    a.Reserve(64); // grows: the text is discarded
    EXPECT_EQ(a.GetLength(), 0u);
    EXPECT_EQ(a.GetBuffer()[0], 0);
}

TEST(WideStringRef, ViewsWithoutOwning)
{
    const WideString owner(u"view me");
    WideStringRef view(owner);
    // The same pointer shows that nothing was copied, so the owner has to outlive the view.
    EXPECT_EQ(view.GetBuffer(), owner.GetBuffer());
    EXPECT_EQ(view.GetLength(), 7u);
    view.Set(u"abc");
    EXPECT_EQ(view.GetLength(), 3u);
    view.Set(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(view.GetLength(), 0u);
    EXPECT_EQ(WideStringRef().GetBuffer(), nullptr);
}
