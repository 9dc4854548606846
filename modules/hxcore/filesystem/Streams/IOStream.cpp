/*
 * Turns typed values and formatted text into plain byte transfers. The typed methods forward to
 * ReadValue and WriteValue, which go through the virtual Read and Write of the derived stream and,
 * when mBigEndian is set, choose the byte reversal by the value's type.
 */
#include "hxcore/filesystem/Streams/IOStream.h"

#include "hxcore/ByteOrder.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace hxCore {

namespace {

float Reversed(float v) { return SwapFloat(v); }
std::uint32_t Reversed(std::uint32_t v) { return SwapU32(v); }
std::int32_t Reversed(std::int32_t v) { return SwapS32(v); }
std::uint16_t Reversed(std::uint16_t v) { return SwapU16(v); }
std::int16_t Reversed(std::int16_t v) { return SwapS16(v); }
std::uint8_t Reversed(std::uint8_t v) { return v; }

} // namespace

// The zeroed temp supplies the missing bytes of a short read, and value is stored even then. A
// big-endian u32 with only 12 34 left becomes 0x12340000 and returns kStreamTruncated. A complete
// value that ends the data returns the end flag but is still good.
template <class T>
std::int32_t IOStream::ReadValue(T& value)
{
    T temp{};
    std::uint32_t got = 0;
    const std::int32_t end = Read(&temp, sizeof(T), &got);
    value = mBigEndian ? Reversed(temp) : temp;
    return got < sizeof(T) ? kStreamTruncated : end;
}

template <class T>
std::int32_t IOStream::WriteValue(T value)
{
    const T ordered = mBigEndian ? Reversed(value) : value;
    return Write(&ordered, sizeof(T));
}

std::int32_t IOStream::ReadFloat(float& value) { return ReadValue(value); }
std::int32_t IOStream::ReadU32(std::uint32_t& value) { return ReadValue(value); }
std::int32_t IOStream::ReadS32(std::int32_t& value) { return ReadValue(value); }
std::int32_t IOStream::ReadS16(std::int16_t& value) { return ReadValue(value); }
std::int32_t IOStream::ReadU16(std::uint16_t& value) { return ReadValue(value); }
std::int32_t IOStream::ReadU8(std::uint8_t& value) { return ReadValue(value); }

std::int32_t IOStream::WriteFloat(const float& value) { return WriteValue(value); }
std::int32_t IOStream::WriteU32(const std::uint32_t& value) { return WriteValue(value); }
std::int32_t IOStream::WriteS32(const std::int32_t& value) { return WriteValue(value); }
std::int32_t IOStream::WriteS16(const std::int16_t& value) { return WriteValue(value); }
std::int32_t IOStream::WriteU16(const std::uint16_t& value) { return WriteValue(value); }
std::int32_t IOStream::WriteU8(const std::uint8_t& value) { return WriteValue(value); }

std::int32_t IOStream::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    // Most lines fit the small buffer; a longer one is formatted again at its full length.
    char small[256];
    const int length = std::vsnprintf(small, sizeof(small), format, args);
    std::int32_t result = 0;
    // The length excludes the terminator: 255 characters still fit, 256 do not. A negative length
    // is a formatting error; nothing is written and the result is 0.
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof(small)) {
        result = Write(small, static_cast<std::uint32_t>(length));
    } else if (length > 0) {
        std::string text(static_cast<std::size_t>(length), '\0');
        // The extra byte is the string's own terminator, which vsnprintf overwrites with another
        // NUL.
        std::vsnprintf(text.data(), text.size() + 1, format, again);
        result = Write(text.data(), static_cast<std::uint32_t>(length));
    }
    va_end(again);
    va_end(args);
    return result;
}

} // namespace hxCore
