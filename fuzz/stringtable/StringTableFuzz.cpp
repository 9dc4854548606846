// Feeds arbitrary bytes to the string-table reader and reads every text a found key leads to.
#include "QuietStart.h"
#include "hxcore/string/StringTable.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The engine hands the reader 16-byte aligned images.
    std::vector<uint8_t> image(data, data + size);
    StringTable table;
    if (!table.LoadFromMemory(image.data(), 0, static_cast<int>(size)))
        return 0;
    // Keys taken from the image itself reach real entries as well as missing ones.
    for (size_t at = 0; at + 8 <= size; at += 4) {
        uint64_t key;
        std::memcpy(&key, data + at, sizeof(key));
        if (const char16_t* text = table.Find(key))
            while (*text)
                ++text;
    }
    return 0;
}
