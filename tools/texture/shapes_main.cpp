// hxshapes LIST OUTDIR: writes one generated shape texture per line of a shape list (see GuideShapes.h).
#include "tools/support/OutputFile.h"
#include "tools/texture/GuideShapes.h"

#include <cstdio>
#include <filesystem>

// Parses the whole list before drawing, so a list that fails to parse creates no directory or
// texture. Shapes are then drawn, encoded and written one at a time, in list order, as 2D A8R8G8B8
// textures without a mip chain.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxshapes LIST OUTDIR\n");
        return 2;
    }
    std::string text;
    if (!hxTools::ReadInputFile(argv[1], text, "hxshapes"))
        return 1;
    std::vector<hxTools::GuideShape> shapes;
    std::string error;
    if (!hxTools::ReadGuideShapes(text, shapes, error)) {
        std::fprintf(stderr, "ERROR!  hxshapes: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Missing parent directories are created too, and an existing directory is accepted.
    std::filesystem::create_directories(argv[2]);
    for (const hxTools::GuideShape& shape : shapes) {
        const hxTools::RgbaImage image = hxTools::DrawGuideShape(shape);
        const auto tex =
            hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false)));
        // The first failed write ends the run; textures written before it stay on disk.
        if (!hxTools::WriteOutputFile(std::filesystem::path(argv[2]) / shape.file, tex, "hxshapes"))
            return 1;
    }
    return 0;
}
