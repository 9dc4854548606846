// hxfont FONT PIXELS PAGESIZE OUTPUT.bmf PAGEDIR: bakes the printable Latin-1 characters of a TrueType
// font into a ".bmf" and its pages, PAGEDIR/<name>_<n>.tex (white, the coverage in alpha, bottom row first).
#include "tools/font/FontBaker.h"
#include "tools/support/OutputFile.h"
#include "tools/texture/TexWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Stored upside down: the font renderer samples a glyph at v = 1 - y / height, and the first row of
// an image is v = 0.
std::vector<std::uint8_t> PageTex(const FontBaker::Page& page)
{
    hxTools::RgbaImage image{static_cast<int>(page.width), static_cast<int>(page.height), {}};
    image.pixels.reserve(page.coverage.size() * 4);
    for (std::uint32_t row = page.height; row-- > 0;)
        for (std::uint32_t x = 0; x < page.width; ++x)
            image.pixels.insert(image.pixels.end(), {255, 255, 255, page.coverage[row * page.width + x]});
    return hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: hxfont FONT PIXELS PAGESIZE OUTPUT.bmf PAGEDIR\n");
        return 2;
    }
    const std::uint32_t pixels = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const std::uint32_t pageSize = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const std::string name = std::filesystem::path(argv[4]).stem().string();
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 32; code < 256; ++code)
        if (code < 127 || code > 160)
            codes.push_back(code);

    FontBaker::Font font;
    std::vector<FontBaker::Page> pages;
    std::string error;
    if (!FontBaker::Bake(argv[1], pixels, codes, pageSize, name, font, pages, error)) {
        std::fprintf(stderr, "ERROR!  %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!hxTools::WriteOutputFile(argv[4], FontBaker::WriteBMF(font), "hxfont"))
        return 1;
    for (std::size_t p = 0; p < pages.size(); ++p)
        if (!hxTools::WriteOutputFile(std::filesystem::path(argv[5]) / font.pageNames[p], PageTex(pages[p]), "hxfont"))
            return 1;
    return 0;
}
