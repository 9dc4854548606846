#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hxTools {

// Writes pack images as the engine reads them: file data at 16-byte boundaries from offset 16, the entry
// table at the next boundary, then the paths, each ending in a NUL. Either byte order.
class PackWriter {
public:
    // Offsets and sizes are 32-bit fields: no image may outgrow them.
    static constexpr uint64_t kMaxImageBytes = UINT32_MAX;

    explicit PackWriter(bool bigEndian = false, uint64_t maxImageBytes = kMaxImageBytes)
        : mBigEndian(bigEndian), mMaxImageBytes(maxImageBytes)
    {
    }

    // The path is stored as the file manager normalises it. False, with GetError telling why, for a
    // refused or repeated path, a path whose name id another path has (it could never be found), a
    // file that would take the image past its limit, or once the pack is full.
    bool Add(const std::string& path, std::vector<uint8_t> data);
    const std::string& GetError() const { return mError; }
    std::vector<uint8_t> Build() const;
    bool Save(const std::string& file) const;

private:
    bool Refuse(std::string error);

    bool mBigEndian;
    uint64_t mMaxImageBytes;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> mFiles;
    uint64_t mDataEnd = 16;  // the end of the file data so far
    uint64_t mTailBytes = 0; // the entry table and the path list
    std::string mError;
};

// C++ source that defines `EmbeddedImage function()` over the image, for linking data into a program.
// The function name may carry its namespaces ("hxCore::GetCorePackImage").
std::string EmbedAsSource(const std::vector<uint8_t>& image, const std::string& function);

} // namespace hxTools
