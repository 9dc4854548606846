// Feeds arbitrary bytes to the level information reader and reads every name it accepted.
#include "QuietStart.h"

#include "Level/LevelInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LevelInfo info;
    if (!info.Parse(data, static_cast<std::uint32_t>(size), "fuzz.inf"))
        return 0;
    std::size_t sum = std::strlen(info.GetLevelPakName());
    for (std::uint32_t i = 0; i < info.GetRoomCount(); ++i)
        sum += std::strlen(info.GetRoomName(i)) + std::strlen(info.GetRoomPakName(i));
    __asm__ volatile("" : : "g"(sum) : "memory");
    return 0;
}
