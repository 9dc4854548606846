/*
 * Converts in both directions by decoding one code point at a time and passing the encoded units
 * to Output, which stores them or only counts them. The length functions run the same converters
 * without a buffer, so their count is what a large enough buffer would receive. UTF8ToWide and
 * WideToUTF8 turn away a null buffer first, since it would otherwise mean counting.
 */
#include "hxcore/platform/TextConversion.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes into a buffer of fixed capacity, or only counts when there is no buffer.
template <typename Unit>
struct Output {
    Unit* buffer;
    int capacity;
    int count = 0;
    bool overflow = false;

    void Put(char32_t unit)
    {
        if (buffer) {
            // Once full, count stays at capacity, so later units are refused too and Result
            // answers 0. The cut can fall in the middle of a character.
            if (count >= capacity) {
                overflow = true;
                return;
            }
            buffer[count] = static_cast<Unit>(unit);
        }
        ++count;
    }
    int Result() const { return overflow ? 0 : count; }
};

// Decodes one code point from [*p, end) and advances past it; a bad sequence gives
// U+FFFD and skips its first byte only, so the next valid character is not lost.
char32_t DecodeUTF8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t cp;
    char32_t minimum;
    // The lead byte's high bits give the number of continuation bytes. minimum is the smallest
    // code point that needs this length, used below to reject overlong forms.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    // p stands just after the lead byte and moves on only when the whole sequence is valid, so the
    // bytes after a bad lead are decoded afresh.
    if (end - p < extra)
        return kReplacement;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return kReplacement;
        // E2 82 AC: cp starts as 0x2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // C0 80 decodes to 0, below the minimum 0x80, and is rejected; its second byte then gives a
    // U+FFFD of its own. Surrogate values and those above 0x10FFFF are no characters in UTF-8
    // either.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    p += extra;
    return cp;
}

int UTF8ToUTF16(const char* bytes, int byteCount, char16_t* buffer, int capacity)
{
    if (!bytes || byteCount <= 0)
        return 0;
    Output<char16_t> out{buffer, capacity};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + byteCount;
    while (p < end) {
        const char32_t cp = DecodeUTF8(p, end);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            out.Put(0xD800 + ((cp - 0x10000) >> 10));
            out.Put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out.Put(cp);
        }
    }
    return out.Result();
}

// Lone surrogates become U+FFFD.
char32_t DecodeUTF16(const char16_t*& p, const char16_t* end)
{
    const char32_t unit = *p++;
    if (unit < 0xD800 || unit > 0xDFFF)
        return unit;
    // The second unit is consumed only if it completes the pair; otherwise it is decoded by itself
    // on the next call.
    if (unit <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (*p++ - 0xDC00);
    return kReplacement;
}

int UTF16ToUTF8(const char16_t* units, int unitCount, char* buffer, int capacity)
{
    if (!units || unitCount <= 0)
        return 0;
    Output<char> out{buffer, capacity};
    const char16_t* p = units;
    const char16_t* end = units + unitCount;
    while (p < end) {
        const char32_t cp = DecodeUTF16(p, end);
        if (cp < 0x80) {
            out.Put(cp);
        } else if (cp < 0x800) {
            // U+00E9 becomes C3 A9: its upper bits, 3, go into the lead byte and the lower six,
            // 0x29, into the continuation byte.
            out.Put(0xC0 | (cp >> 6));
            out.Put(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out.Put(0xE0 | (cp >> 12));
            out.Put(0x80 | ((cp >> 6) & 0x3F));
            out.Put(0x80 | (cp & 0x3F));
        } else {
            out.Put(0xF0 | (cp >> 18));
            out.Put(0x80 | ((cp >> 12) & 0x3F));
            out.Put(0x80 | ((cp >> 6) & 0x3F));
            out.Put(0x80 | (cp & 0x3F));
        }
    }
    return out.Result();
}

// Counting the NUL makes the converter write the terminator like any other character. Null text
// gives 0, which the converter answers with 0.
int TextBytesWithNul(const char* text) { return text ? static_cast<int>(std::strlen(text)) + 1 : 0; }

} // namespace

int UTF8ToWideLength(const char* bytes, int byteCount) { return UTF8ToUTF16(bytes, byteCount, nullptr, 0); }

int UTF8ToWide(const char* text, char16_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    return UTF8ToUTF16(text, TextBytesWithNul(text), buffer, capacity);
}

int UTF8ToWideCount(const char* text) { return UTF8ToUTF16(text, TextBytesWithNul(text), nullptr, 0); }

int WideLength(const char16_t* text)
{
    int length = 0;
    while (text && text[length])
        ++length;
    return length;
}

int WideToUTF8Length(const char16_t* units, int unitCount) { return UTF16ToUTF8(units, unitCount, nullptr, 0); }

int WideToUTF8(const char16_t* units, int unitCount, char* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    return UTF16ToUTF8(units, unitCount, buffer, capacity);
}
