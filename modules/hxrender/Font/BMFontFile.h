#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The ".bmf" bitmap font: a 16-byte engine header, the BMFont identifier, then typed blocks.
namespace hxBMFont {

constexpr std::uint32_t kCodeCount = 65535;
constexpr std::size_t kCharRecordSize = 18;

enum BlockType : std::uint8_t {
    eBlock_Info = 1,
    eBlock_Common = 2,
    eBlock_Pages = 3,
    eBlock_Chars = 4,
    eBlock_Kerning = 5
};

struct CharRecord {
    std::uint16_t code;
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t width;
    std::uint16_t height;
    std::int16_t xOffset;
    std::int16_t yOffset;
    std::int16_t xAdvance;
    std::uint8_t page;
    std::uint8_t channel;
};

// The parsed font; page names point into the file image, which must outlive it.
class BMFontFile {
public:
    // Checks every block against the image; on failure logs "ERROR!  <path>: <reason>", answers
    // false and leaves the font empty.
    bool Parse(const void* data, std::size_t size, const char* path);

    // The first record of the code, or null when the font lacks it.
    const CharRecord* GetGlyph(std::uint32_t code) const;
    std::uint16_t GetFontSize() const { return mFontSize; }
    std::uint16_t GetLineHeight() const { return mLineHeight; }
    std::uint16_t GetScaleW() const { return mScaleW; }
    std::uint16_t GetScaleH() const { return mScaleH; }
    std::uint32_t GetPageCount() const { return static_cast<std::uint32_t>(mPageNames.size()); }
    const std::vector<std::string_view>& GetPageNames() const { return mPageNames; }
    std::uint32_t GetCharCount() const { return static_cast<std::uint32_t>(mChars.size()); }

private:
    bool Read(const void* data, std::size_t size, const char* path);

    std::uint16_t mFontSize = 0;
    std::uint16_t mLineHeight = 0;
    std::uint16_t mScaleW = 0;
    std::uint16_t mScaleH = 0;
    std::vector<std::string_view> mPageNames;
    std::vector<CharRecord> mChars;
    std::vector<std::int32_t> mGlyphIndex; // kCodeCount entries once parsed
};

} // namespace hxBMFont
