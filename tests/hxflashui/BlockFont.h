#pragma once

#include "ScratchDir.h"

#include "tools/font/FontBaker.h"
#include "tools/texture/TexWriter.h"

namespace hxTest {

// The default font of movie text, made for tests: "a" and "b" are solid 4 x 6 blocks advancing 6, on
// a line height of 8, over one white page ("font/syntax16.bmf", "texture/blocks_0.tex").
inline void WriteBlockFont(const ScratchDir& dir)
{
    FontBaker::Font font;
    font.fontSize = 8;
    font.lineHeight = 8;
    font.scaleW = font.scaleH = 4;
    font.pageNames = {"blocks_0.tex"};
    for (char16_t c : {u'a', u'b'})
        font.chars.push_back({static_cast<std::uint16_t>(c), 0, 0, 4, 6, 0, 0, 6, 0, 0});
    dir.Write("font/syntax16.bmf", FontBaker::WriteBMF(font));
    const hxTools::RgbaImage white{4, 4, std::vector<std::uint8_t>(64, 255)};
    dir.Write("texture/blocks_0.tex",
              hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(white, hxGpu::Format::A8R8G8B8, false))));
}

} // namespace hxTest
