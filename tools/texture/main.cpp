// hxtexture: writes a .tex from a PNG, TGA or JPEG image.
//   hxtexture INPUT OUTPUT [--format argb|xrgb|l8] [--mips]
#include "tools/support/OutputFile.h"
#include "tools/texture/ImageReader.h"
#include "tools/texture/TexWriter.h"

#include <cstdio>
#include <cstring>

// Takes one image through memory in a straight line: file bytes, RGBA8 pixels, levels in the
// chosen format, DDS, then .tex. The output is written last, so a failed read or decode returns
// before the output path is touched. The exit status is 2 for too few arguments and 1 for a failed
// step.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: hxtexture INPUT OUTPUT [--format argb|xrgb|l8] [--mips]\n");
        return 2;
    }
    hxGpu::Format format = hxGpu::Format::A8R8G8B8;
    bool mips = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mips") == 0) {
            mips = true;
        } else if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) {
            // Advancing i here consumes the value, so the loop does not read it as an option.
            // Names other than xrgb and l8 select A8R8G8B8.
            const char* name = argv[++i];
            format = std::strcmp(name, "xrgb") == 0 ? hxGpu::Format::X8R8G8B8
                     : std::strcmp(name, "l8") == 0 ? hxGpu::Format::L8
                                                    : hxGpu::Format::A8R8G8B8;
        }
    }
    std::vector<std::uint8_t> data;
    if (!hxTools::ReadInputFile(argv[1], data, "hxtexture"))
        return 1;
    hxTools::RgbaImage image;
    std::string error;
    if (!hxTools::ReadImage(data, image, &error)) {
        std::fprintf(stderr, "ERROR!  %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const auto tex = hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, format, mips)));
    return hxTools::WriteOutputFile(argv[2], tex, "hxtexture") ? 0 : 1;
}
