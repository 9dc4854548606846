// Decodes arbitrary bytes as a movie image, as the image handlers do with a container's entry: the
// first byte picks DDS or TGA.
#include "hxflashui/Files/FUIFileHandlers.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1u << 24)
        return 0;
    const auto image = hxFlashUI::DecodeImage(data[0] & 1, data + 1, static_cast<std::uint32_t>(size - 1));
    if (image && image->rgba.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
        __builtin_trap();
    return 0;
}
