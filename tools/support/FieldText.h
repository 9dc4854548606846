#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hxTools {

// Appends text as a NUL-terminated field of width bytes; false with a reason when it does not fit.
inline bool PutFieldText(std::vector<std::uint8_t>& bytes, const std::string& text, std::size_t width,
                         std::string& error)
{
    if (text.size() >= width) {
        error = "name too long for its field: " + text;
        return false;
    }
    const auto at = bytes.size();
    bytes.resize(at + width, 0);
    std::memcpy(bytes.data() + at, text.data(), text.size());
    return true;
}

} // namespace hxTools
