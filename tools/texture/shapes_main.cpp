// hxshapes LIST OUTDIR: writes one generated shape texture per line of a shape list (see GuideShapes.h).
#include "tools/support/OutputFile.h"
#include "tools/texture/GuideShapes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxshapes LIST OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<hxTools::GuideShape> shapes;
    std::string error;
    if (!in || !hxTools::ReadGuideShapes(text.str(), shapes, error)) {
        std::fprintf(stderr, "ERROR!  hxshapes: %s: %s\n", argv[1], in ? error.c_str() : "cannot read");
        return 1;
    }
    std::filesystem::create_directories(argv[2]);
    for (const hxTools::GuideShape& shape : shapes) {
        const hxTools::RgbaImage image = hxTools::DrawGuideShape(shape);
        const auto tex =
            hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false)));
        if (!hxTools::WriteOutputFile(std::filesystem::path(argv[2]) / shape.file, tex, "hxshapes"))
            return 1;
    }
    return 0;
}
