#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace hxRender {

// Bounds-checked little-endian reads over a file image read in place. Every read answers false
// (and leaves the output alone) when the field does not lie wholly inside the image.
class ByteView {
public:
    ByteView(const void* data, std::size_t size) : mData(static_cast<const std::uint8_t*>(data)), mSize(size) {}

    std::size_t Size() const { return mSize; }
    const std::uint8_t* Data() const { return mData; }
    bool Contains(std::size_t offset, std::size_t length) const { return offset <= mSize && length <= mSize - offset; }

    template <typename T>
    bool Read(std::size_t offset, T& out) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!Contains(offset, sizeof(T)))
            return false;
        std::memcpy(&out, mData + offset, sizeof(T));
        return true;
    }

    // A NUL-terminated text inside a fixed field of width bytes; false when it has no terminator.
    bool ReadText(std::size_t offset, std::size_t width, std::string_view& out) const
    {
        if (!Contains(offset, width))
            return false;
        const void* end = std::memchr(mData + offset, 0, width);
        if (!end)
            return false;
        out = std::string_view(reinterpret_cast<const char*>(mData + offset),
                               static_cast<const std::uint8_t*>(end) - (mData + offset));
        return true;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
};

} // namespace hxRender
