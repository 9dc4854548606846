/*
 * Cuts a text buffer of known length, which needs no terminator, into its non-empty lines.
 */
#include "GameStates/LevelList.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxEntryLength = 63;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

} // namespace

std::vector<std::string> SplitLevelList(const char* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < size) {
        // Skipping a whole run makes "\r\n" one break: "a\r\n\r\nb" gives "a" and "b".
        while (at < size && IsLineEnd(data[at]))
            ++at;
        const std::size_t start = at;
        while (at < size && !IsLineEnd(data[at]))
            ++at;
        if (at > start)
            lines.emplace_back(data + start, std::min(at - start, kMaxEntryLength));
    }
    return lines;
}
