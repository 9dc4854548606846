/*
 * Parses a BMFont binary image in two stages: it first records where each known block lies, then
 * reads the blocks in a fixed order whatever their order in the file. The common block comes
 * before the others that need its page count, which sizes the name table and bounds the page of
 * each character. A final pass builds an index from character code to record, which GetGlyph uses
 * for direct lookup.
 */
#include "hxrender/Font/BMFontFile.h"

#include "hxcore/Application.h"
#include "hxrender/Data/ByteView.h"

namespace hxBMFont {
namespace {

constexpr std::size_t kFirstBlock = 20;
constexpr std::size_t kBlockHead = 5; // type byte and size word
// A character names its page in one byte, so a page past these could never be drawn.
constexpr std::uint16_t kMaxPages = 256;

// Offsets count from the start of the image, not from the block.
struct Block {
    std::size_t content = 0; // offset of the content
    std::size_t size = 0;    // content bytes
    bool found = false;
};

bool Fail(const char* path, const char* reason)
{
    hxCore::Print("ERROR!  %s: %s\n", path, reason);
    return false;
}

} // namespace

bool BMFontFile::Parse(const void* data, std::size_t size, const char* path)
{
    *this = BMFontFile();
    // Read fills the members as it goes, so a refusal halfway leaves partial data that the second
    // reset clears.
    if (Read(data, size, path))
        return true;
    *this = BMFontFile();
    return false;
}

bool BMFontFile::Read(const void* data, std::size_t size, const char* path)
{
    const hxRender::ByteView view(data, size);
    if (size < kFirstBlock)
        return Fail(path, "font file is too short");

    // Indexed by block type, 1 to 5; entry 0 stays unused.
    Block blocks[6];
    for (std::size_t pos = kFirstBlock; pos != size;) {
        std::uint8_t type = 0;
        std::uint32_t blockSize = 0;
        // The stored size includes its own 4-byte word, so a value below 4 is impossible and would
        // wrap in the subtraction. A size of 14 means 10 bytes of content and a step of 15 to the
        // next block.
        if (!view.Read(pos, type) || !view.Read(pos + 1, blockSize) || blockSize < 4 ||
            !view.Contains(pos + kBlockHead, blockSize - 4))
            return Fail(path, "font block runs past the end of the file");
        // The first block of a type counts; repeats and unknown types are stepped over.
        if (type >= eBlock_Info && type <= eBlock_Kerning && !blocks[type].found)
            blocks[type] = Block{pos + kBlockHead, blockSize - 4, true};
        pos += 1 + static_cast<std::size_t>(blockSize);
    }
    for (std::uint8_t type : {eBlock_Info, eBlock_Common, eBlock_Pages, eBlock_Chars})
        if (!blocks[type].found)
            return Fail(path, "font lacks an info, common, pages or chars block");

    const Block& info = blocks[eBlock_Info];
    const Block& common = blocks[eBlock_Common];
    std::uint16_t pageCount = 0;
    if (info.size < 2 || common.size < 10)
        return Fail(path, "font info or common block is too short");
    view.Read(info.content, mFontSize);
    view.Read(common.content, mLineHeight);
    view.Read(common.content + 4, mScaleW);
    view.Read(common.content + 6, mScaleH);
    view.Read(common.content + 8, pageCount);
    if (mScaleW == 0 || mScaleH == 0 || pageCount == 0)
        return Fail(path, "font has no page size or no pages");
    if (pageCount > kMaxPages)
        return Fail(path, "font has more than 256 pages");

    const Block& pages = blocks[eBlock_Pages];
    // A view of this block alone keeps a name from finding its terminator in the block behind it.
    const hxRender::ByteView pageView(view.Data() + pages.content, pages.size);
    std::string_view first;
    // Names share one length, so the first sets the stride for the rest. Two pages named with 7
    // characters each need 2 * 8 = 16 bytes.
    if (!pageView.ReadText(0, pages.size, first) || first.empty() ||
        static_cast<std::size_t>(pageCount) * (first.size() + 1) > pages.size)
        return Fail(path, "font page names do not fit their block");
    for (std::size_t p = 0; p < pageCount; ++p) {
        std::string_view name;
        if (!pageView.ReadText(p * (first.size() + 1), first.size() + 1, name) || name.size() != first.size())
            return Fail(path, "font page names differ in length");
        mPageNames.push_back(name);
    }

    const Block& chars = blocks[eBlock_Chars];
    // Whole records only; a remainder shorter than 18 bytes is ignored.
    mChars.resize(chars.size / kCharRecordSize);
    for (std::size_t i = 0; i < mChars.size(); ++i) {
        const std::size_t at = chars.content + i * kCharRecordSize;
        CharRecord& c = mChars[i];
        view.Read(at, c.code);
        view.Read(at + 2, c.x);
        view.Read(at + 4, c.y);
        view.Read(at + 6, c.width);
        view.Read(at + 8, c.height);
        view.Read(at + 10, c.xOffset);
        view.Read(at + 12, c.yOffset);
        view.Read(at + 14, c.xAdvance);
        view.Read(at + 16, c.page);
        view.Read(at + 17, c.channel);
        if (c.page >= pageCount)
            return Fail(path, "font character names a page it does not have");
    }
    mGlyphIndex.assign(kCodeCount, -1);
    // Runs backwards so that, of several records with one code, the first is written last and
    // wins. Codes without a record keep -1.
    for (std::size_t i = mChars.size(); i-- > 0;)
        if (mChars[i].code < kCodeCount)
            mGlyphIndex[mChars[i].code] = static_cast<std::int32_t>(i);
    return true;
}

const CharRecord* BMFontFile::GetGlyph(std::uint32_t code) const
{
    // Before a successful parse the index is empty, so any code answers null.
    if (code >= mGlyphIndex.size() || mGlyphIndex[code] < 0)
        return nullptr;
    return &mChars[static_cast<std::size_t>(mGlyphIndex[code])];
}

} // namespace hxBMFont
