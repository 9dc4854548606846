/*
 * Packs files into one image: a header, the file data on 16-byte boundaries, a table of entries,
 * then the zero-terminated paths. Add decides whether a file is accepted and keeps running totals
 * of the size, so Build can lay everything out without checks of its own. The layout in Build and
 * the sums in Add must change together, or the size limit no longer matches the image.
 */
#include "tools/packfile/PackWriter.h"

#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"

#include <cstring>
#include <fstream>

namespace hxTools {

namespace {

// Overwrites four bytes that must already exist. Big-endian shifts run 24, 16, 8, 0 and
// little-endian ones 0, 8, 16, 24.
void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
}

// Rounds up to a multiple of 16: 17 becomes 32, while 16 stays 16.
uint64_t AlignUp(uint64_t value) { return (value + 15) & ~uint64_t{15}; }

} // namespace

bool PackWriter::Refuse(std::string error)
{
    mError = std::move(error);
    return false;
}

bool PackWriter::Add(const std::string& path, std::vector<uint8_t> data)
{
    char normalised[FileManager::kPathSize];
    if (mFiles.size() >= PackFile::kMaxEntries)
        return Refuse("the pack is full: " + path);
    if (!FileManager::NormalisePath(path.c_str(), normalised))
        return Refuse("path refused: " + path);
    // The id comes from the normalised path, so two spellings of one path count as a repeat.
    // Different paths with equal ids are refused too, because a table entry holds the id and not
    // the path.
    const uint32_t id = CRC32String(normalised, 0);
    for (const auto& file : mFiles) {
        if (file.first == normalised)
            return Refuse("path repeated: " + path);
        if (CRC32String(file.first.c_str(), 0) == id)
            return Refuse("paths " + file.first + " and " + normalised + " have the same name id");
    }
    // The new totals stay in locals until the limit is checked, so a refused file leaves the
    // writer unchanged. The tail is the table entry plus the path and its zero, and it starts on a
    // boundary: data ending at 21 puts the table at 32.
    const uint64_t dataEnd = AlignUp(mDataEnd) + data.size();
    const uint64_t tailBytes = mTailBytes + PackFile::kEntrySize + std::strlen(normalised) + 1;
    if (AlignUp(dataEnd) + tailBytes > mMaxImageBytes)
        return Refuse("the pack would outgrow " + std::to_string(mMaxImageBytes) + " bytes with " + path);
    mDataEnd = dataEnd;
    mTailBytes = tailBytes;
    mFiles.emplace_back(normalised, std::move(data));
    return true;
}

std::vector<uint8_t> PackWriter::Build() const
{
    std::vector<uint8_t> image(PackFile::kHeaderSize, 0);
    std::vector<uint32_t> offsets;
    for (const auto& [path, data] : mFiles) {
        // Padding goes before each file rather than after it, as Add counts it.
        image.resize(static_cast<size_t>(AlignUp(image.size())), 0);
        offsets.push_back(static_cast<uint32_t>(image.size()));
        image.insert(image.end(), data.begin(), data.end());
    }
    const auto table = static_cast<size_t>(AlignUp(image.size()));
    image.resize(table + mFiles.size() * PackFile::kEntrySize, 0);
    for (size_t i = 0; i < mFiles.size(); ++i) {
        const size_t at = table + i * PackFile::kEntrySize;
        PutWord(image, at, CRC32String(mFiles[i].first.c_str(), 0), mBigEndian);
        PutWord(image, at + 4, offsets[i], mBigEndian);
        PutWord(image, at + 8, static_cast<uint32_t>(mFiles[i].second.size()), mBigEndian);
    }
    // Paths follow in the same order as the table entries.
    for (const auto& file : mFiles) {
        image.insert(image.end(), file.first.begin(), file.first.end());
        image.push_back(0);
    }
    // The byte-order flag is a single byte, so it reads the same before the order of the other
    // words is known.
    image[0] = mBigEndian ? PackFile::kFlagBigEndian : 0;
    PutWord(image, 4, static_cast<uint32_t>(mFiles.size()), mBigEndian);
    PutWord(image, 8, static_cast<uint32_t>(table), mBigEndian);
    return image;
}

bool PackWriter::Save(const std::string& file) const
{
    const std::vector<uint8_t> image = Build();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return static_cast<bool>(out);
}

} // namespace hxTools
