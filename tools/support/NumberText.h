#pragma once

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace hxTools {

// Reads the whole of text as a number of T (an integer type, or float) without narrowing it: false, out
// unchanged, for empty text, white space or junk around the number, a '-' before an unsigned one, a value
// outside T, or a float that is not finite. base is strtol's for integers (0 also reads 0x hex and 0 octal).
template <class T>
bool TryParseNumber(std::string_view text, T& out, int base = 10)
{
    static_assert((std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, float>);
    const std::string whole(text); // strto* need the terminating NUL
    const char* const first = whole.c_str();
    const char* const last = first + whole.size();
    if (whole.empty() || std::isspace(static_cast<unsigned char>(whole[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_same_v<T, float>) {
        const float value = std::strtof(first, &end);
        if (end != last || errno == ERANGE || !std::isfinite(value))
            return false;
        out = value;
    } else if constexpr (std::is_signed_v<T>) {
        const long long value = std::strtoll(first, &end, base);
        if (end != last || errno == ERANGE || value < std::numeric_limits<T>::min() ||
            value > std::numeric_limits<T>::max())
            return false;
        out = static_cast<T>(value);
    } else {
        // strtoull would wrap a negative value round instead of refusing it.
        if (whole[0] == '-')
            return false;
        const unsigned long long value = std::strtoull(first, &end, base);
        if (end != last || errno == ERANGE || value > std::numeric_limits<T>::max())
            return false;
        out = static_cast<T>(value);
    }
    return true;
}

// What TryParseNumber takes for T, for error lines: "a whole number from 0 to 255" or "a finite number".
template <class T>
std::string NumberRangeText()
{
    if constexpr (std::is_same_v<T, float>)
        return "a finite number";
    else
        return "a whole number from " + std::to_string(+std::numeric_limits<T>::min()) + " to " +
               std::to_string(+std::numeric_limits<T>::max());
}

} // namespace hxTools
