// The packfile reader over arbitrary bytes: a refused image must leave nothing behind, and an accepted one
// must answer every operation within its bounds.

#include "QuietStart.h"
#include "hxcore/filesystem/PackFile.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Exercise(PackFile& pack, int heap)
{
    char bytes[64];
    const int stream = 0;
    for (int i = 0; i < pack.GetEntryCount(); ++i) {
        const char* name = pack.GetEntryName(i);
        if (!name)
            continue;
        void* buffer = nullptr;
        if (pack.LoadFile(name, &buffer, 0, 16, heap, 0, nullptr))
            pack.UnloadFile(buffer);
        if (pack.OpenStream(&stream, name)) {
            uint32_t got = 0;
            pack.SeekStream(&stream, -7, 2);
            while (pack.ReadStream(&stream, bytes, sizeof bytes, &got) == 0) {
            }
            pack.CloseStream(&stream);
        }
    }
    pack.ListContents();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks mode and heap; the rest is the image, in a block of its exact size.
    const int mode = data[0] & 1;
    const int heap = (data[0] >> 1) & 1;
    std::vector<uint8_t> image(data + 1, data + size);
    auto pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), mode, 0);
    if (pack)
        Exercise(*pack, heap);
    return 0;
}
