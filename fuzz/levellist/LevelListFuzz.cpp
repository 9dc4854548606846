// Feeds arbitrary bytes to the splitter of the debug level list "levels.txt".
#include "GameStates/LevelList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> lines = SplitLevelList(reinterpret_cast<const char*>(data), size);
    // Every entry is a non-empty run of the input without line ends, at most 63 characters long.
    std::size_t total = 0;
    for (const std::string& line : lines) {
        if (line.empty() || line.size() > 63 || line.find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
        total += line.size();
    }
    if (total > size)
        __builtin_trap();
    return 0;
}
