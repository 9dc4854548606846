#include "tools/packfile/PackWriter.h"

#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"

#include <algorithm>
#include <fstream>

namespace hxTools {

namespace {

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
}

size_t AlignUp(size_t value) { return (value + 15) & ~size_t{15}; }

} // namespace

bool PackWriter::Add(const std::string& path, std::vector<uint8_t> data)
{
    char normalised[FileManager::kPathSize];
    if (mFiles.size() >= PackFile::kMaxEntries || !FileManager::NormalisePath(path.c_str(), normalised))
        return false;
    const auto same = [&normalised](const auto& file) { return file.first == normalised; };
    if (std::any_of(mFiles.begin(), mFiles.end(), same))
        return false;
    mFiles.emplace_back(normalised, std::move(data));
    return true;
}

std::vector<uint8_t> PackWriter::Build() const
{
    std::vector<uint8_t> image(PackFile::kHeaderSize, 0);
    std::vector<uint32_t> offsets;
    for (const auto& [path, data] : mFiles) {
        image.resize(AlignUp(image.size()), 0);
        offsets.push_back(static_cast<uint32_t>(image.size()));
        image.insert(image.end(), data.begin(), data.end());
    }
    const size_t table = AlignUp(image.size());
    image.resize(table + mFiles.size() * PackFile::kEntrySize, 0);
    for (size_t i = 0; i < mFiles.size(); ++i) {
        const size_t at = table + i * PackFile::kEntrySize;
        PutWord(image, at, CRC32String(mFiles[i].first.c_str(), 0), mBigEndian);
        PutWord(image, at + 4, offsets[i], mBigEndian);
        PutWord(image, at + 8, static_cast<uint32_t>(mFiles[i].second.size()), mBigEndian);
    }
    for (const auto& file : mFiles) {
        image.insert(image.end(), file.first.begin(), file.first.end());
        image.push_back(0);
    }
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
