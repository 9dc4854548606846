// Reads arbitrary bytes as a TGA image, as the image loader does for movie images.
#include "tools/texture/ImageReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    hxTools::RgbaImage image;
    std::string error;
    if (hxTools::ReadTga(std::vector<std::uint8_t>(data, data + size), image, &error) &&
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        __builtin_trap();
    return 0;
}
