#pragma once

#include "RenderFixture.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "tools/font/FontBaker.h"
#include "tools/texture/TexWriter.h"

#include <string>

namespace hxTest {

// A font whose glyphs all advance 10 on a line height of 20: " " and "a"-"z" on page 0, "A"-"Z"
// on page 1.
inline FontBaker::Font MakeTestFont()
{
    FontBaker::Font font;
    font.fontSize = 16;
    font.lineHeight = 20;
    font.scaleW = font.scaleH = 256;
    font.pageNames = {"test_0.tex", "test_1.tex"};
    for (char16_t c : std::u16string(u" abcdefghijklmnopqrstuvwxyz"))
        font.chars.push_back({static_cast<std::uint16_t>(c), 0, 0, 8, 12, 1, 2, 10, 0, 0});
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        font.chars.push_back({static_cast<std::uint16_t>(c), 16, 32, 8, 12, 1, 2, 10, 1, 0});
    return font;
}

// Files on the "host" device, in a scratch folder laid out as the resource manager looks for them.
class FontFixture : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
    }
    void TearDown() override { FileManager::GetInstance().SetDeviceRoot("host", ""); }

    void WriteFont(const std::string& path, const FontBaker::Font& font) const
    {
        mDir.Write(path, FontBaker::WriteBMF(font));
    }
    // The pages of MakeTestFont: small white images.
    void WritePages() const
    {
        const hxTools::RgbaImage white{4, 4, std::vector<std::uint8_t>(64, 255)};
        const auto tex =
            hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(white, hxGpu::Format::A8R8G8B8, false)));
        mDir.Write("texture/test_0.tex", tex);
        mDir.Write("texture/test_1.tex", tex);
    }

    ScratchDir mDir;
};

// Text drawn for real: the texture, font and render resource handlers registered, and the test
// font with its pages as "test.bmf".
class TextFixture : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        RegisterTextureResourceHandler(mDevice.get());
        RegisterFontResourceHandler();
        RegisterRenderResourceHandlers(mDevice.get());
        WritePages();
        WriteFont("font/test.bmf", MakeTestFont());
    }
    void TearDown() override
    {
        UnregisterRenderResourceHandlers();
        UnregisterFontResourceHandler();
        UnregisterTextureResourceHandler();
        FontFixture::TearDown();
    }
};

} // namespace hxTest
