/*
 * Keeps UTF-16 text in one heap block and converts it to and from UTF-8. Constructors and
 * assignment operators all lead to the Assign overloads, which either give the block up through
 * Release, for null or empty input, or leave a terminated text in it. The block has one unit more
 * than mCapacity counts, so a text of exactly mCapacity units still has room for its terminator.
 * Code that changes mData must keep mLength at or below mCapacity. WideStringRef only borrows such
 * a text.
 */
#include "hxcore/string/WideString.h"

#include "hxcore/platform/TextConversion.h"

#include <cstring>

namespace {

// Null counts as an empty text, so WideLength is never handed a null pointer from here.
uint32_t UnitCount(const char16_t* text) { return text ? static_cast<uint32_t>(WideLength(text)) : 0; }

} // namespace

WideString::WideString(const char* utf8) { Assign(utf8); }

WideString::WideString(const char16_t* text) { Assign(text); }

// The copy gets a block sized to the other's length, not to its capacity.
WideString::WideString(const WideString& other) { Assign(other); }

WideString::~WideString() { Release(); }

WideString& WideString::operator=(const WideString& other)
{
    Assign(other);
    return *this;
}

WideString& WideString::operator=(const char* utf8)
{
    Assign(utf8);
    return *this;
}

WideString& WideString::operator=(const char16_t* text)
{
    Assign(text);
    return *this;
}

void WideString::Release()
{
    delete[] mData;
    mData = nullptr;
    mCapacity = 0;
    mLength = 0;
}

// Callers pass n above 0: with no storage yet, Reserve(0) allocates nothing and there would be no
// unit to terminate.
void WideString::Prepare(uint32_t n)
{
    Reserve(n);
    mLength = n;
    mData[n] = 0;
}

void WideString::Reserve(uint32_t n)
{
    if (mCapacity >= n)
        return;
    delete[] mData;
    // The trailing parentheses zero the block, so it reads as an empty, terminated text at once.
    mData = new char16_t[static_cast<size_t>(n) + 1]();
    mCapacity = n;
    mLength = 0;
}

void WideString::Assign(const WideString& other)
{
    if (&other != this)
        Assign(other.mData, other.mLength);
}

void WideString::Assign(const char16_t* text) { Assign(text, UnitCount(text)); }

void WideString::Assign(const char16_t* text, uint32_t count)
{
    if (!text || count == 0) {
        Release();
        return;
    }
    // The source may lie inside our own storage; it only moves when the storage is replaced.
    if (mCapacity < count) {
        char16_t* fresh = new char16_t[static_cast<size_t>(count) + 1]();
        std::memcpy(fresh, text, count * sizeof(char16_t));
        delete[] mData;
        mData = fresh;
        mCapacity = count;
    } else {
        // The block is kept when it is large enough: 3 units assigned over a 10-unit text leave
        // the capacity at 10. memmove copes with a source that overlaps the target.
        std::memmove(mData, text, count * sizeof(char16_t));
    }
    mLength = count;
    mData[count] = 0;
}

void WideString::Assign(const char* utf8)
{
    const int length = utf8 ? static_cast<int>(std::strlen(utf8)) : 0;
    // The length is measured first so that the block is sized before converting; a result of 0 or
    // less leaves the object empty.
    const int units = length > 0 ? UTF8ToWideLength(utf8, length) : 0;
    if (units <= 0) {
        Release();
        return;
    }
    Prepare(static_cast<uint32_t>(units));
    UTF8ToWide(utf8, mData, units + 1);
    mData[units] = 0;
}

uint32_t WideString::ToUTF8Alloc(char** out) const
{
    const int bytes = mLength ? WideToUTF8Length(mData, static_cast<int>(mLength)) : 0;
    const uint32_t n = bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
    // Even an empty text yields a one-byte array, so the caller has an array to delete in either
    // case.
    char* text = new char[n + 1];
    if (n)
        WideToUTF8(mData, static_cast<int>(mLength), text, static_cast<int>(n));
    text[n] = '\0';
    *out = text;
    return n;
}

uint32_t WideString::ToUTF8(char* buffer, uint32_t capacity) const
{
    if (!buffer || capacity == 0)
        return 0;
    char* whole = nullptr;
    uint32_t n = ToUTF8Alloc(&whole);
    if (n >= capacity) {
        n = capacity - 1;
        // Never end inside a multi-byte sequence: back off over continuation bytes and their lead byte.
        if ((static_cast<unsigned char>(whole[n]) & 0xC0) == 0x80) {
            // With "aé" (61 C3 A9) and capacity 3, n starts at 2, where A9 is a continuation byte;
            // it steps back to 1, the lead byte C3, and only "a" is copied.
            while (n > 0 && (static_cast<unsigned char>(whole[n]) & 0xC0) == 0x80)
                --n;
        }
    }
    std::memcpy(buffer, whole, n);
    buffer[n] = '\0';
    delete[] whole;
    return n;
}

bool WideString::operator==(const WideString& other) const
{
    if (mLength != other.mLength)
        return false;
    // The length test keeps memcmp away from the null mData of an empty text.
    return mLength == 0 || std::memcmp(mData, other.mData, mLength * sizeof(char16_t)) == 0;
}

void WideString::Replace(char16_t from, char16_t to)
{
    for (uint32_t i = 0; i < mLength; ++i)
        if (mData[i] == from)
            mData[i] = to;
}

int WideString::ByteSwap()
{
    if (!mData)
        return 0;
    // 0x1234 becomes 0x3412. The terminator needs no swap, since 0 reads the same either way.
    for (uint32_t i = 0; i < mLength; ++i)
        mData[i] = static_cast<char16_t>((mData[i] >> 8) | (mData[i] << 8));
    return 1;
}

void WideStringRef::Set(const WideString& text)
{
    // Only the pointer is taken, so the view must be set again after the source text is
    // reassigned, and dropped before the source is destroyed.
    mData = text.GetBuffer();
    mLength = text.GetLength();
}

void WideStringRef::Set(const char16_t* text)
{
    mData = text;
    mLength = UnitCount(text);
}
