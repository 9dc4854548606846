/*
 * Serialises a Font into .bmf bytes. WriteBMF fills one Output per block and appends each to the
 * file's Output through Block, which needs the finished content to write its size. The blocks
 * follow as info, common, pages, chars and an empty kerning block.
 */
#include "tools/font/FontBaker.h"

#include <cstring>

namespace FontBaker {
namespace {

class Output {
public:
    template <typename T>
    void Put(T value)
    {
        const auto at = mBytes.size();
        mBytes.resize(at + sizeof(T));
        std::memcpy(mBytes.data() + at, &value, sizeof(T));
    }
    void PutText(const std::string& text)
    {
        // No length is stored, so the zero byte is what separates one name from the next.
        mBytes.insert(mBytes.end(), text.begin(), text.end());
        Put(std::uint8_t{0});
    }

    // A block: type, then a size that counts itself, then the content.
    void Block(std::uint8_t type, const Output& content)
    {
        Put(type);
        // The size covers itself but not the type byte: 10 bytes of content store 14 and take up
        // 15.
        Put(static_cast<std::uint32_t>(content.mBytes.size() + 4));
        mBytes.insert(mBytes.end(), content.mBytes.begin(), content.mBytes.end());
    }

    std::vector<std::uint8_t> mBytes;
};

} // namespace

std::vector<std::uint8_t> WriteBMF(const Font& font)
{
    Output file;
    for (int i = 0; i < 16; ++i)
        file.Put(std::uint8_t{0});
    for (char c : {'B', 'M', 'F', '\3'})
        file.Put(c);

    Output info;
    info.Put(font.fontSize);
    for (int i = 0; i < 12; ++i)
        info.Put(std::uint8_t{0});
    info.PutText("baked");
    file.Block(hxBMFont::eBlock_Info, info);

    Output common;
    // The page count comes from pageNames, the same list the pages block writes, so the two agree.
    for (std::uint16_t v :
         {font.lineHeight, font.base, font.scaleW, font.scaleH, static_cast<std::uint16_t>(font.pageNames.size())})
        common.Put(v);
    for (int i = 0; i < 5; ++i)
        common.Put(std::uint8_t{0});
    file.Block(hxBMFont::eBlock_Common, common);

    Output pages;
    for (const std::string& name : font.pageNames)
        pages.PutText(name);
    file.Block(hxBMFont::eBlock_Pages, pages);

    Output chars;
    for (const hxBMFont::CharRecord& c : font.chars) {
        for (std::uint16_t v : {c.code, c.x, c.y, c.width, c.height})
            chars.Put(v);
        for (std::int16_t v : {c.xOffset, c.yOffset, c.xAdvance})
            chars.Put(v);
        chars.Put(c.page);
        chars.Put(c.channel);
    }
    file.Block(hxBMFont::eBlock_Chars, chars);
    // With no content, this block stores a size of 4.
    file.Block(hxBMFont::eBlock_Kerning, Output());
    return file.mBytes;
}

} // namespace FontBaker
