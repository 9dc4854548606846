#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hxTools {

// Writes pack images as the engine reads them: file data at 16-byte boundaries from offset 16, the entry
// table at the next boundary, then the paths, each ending in a NUL. Either byte order.
class PackWriter {
public:
    explicit PackWriter(bool bigEndian = false) : mBigEndian(bigEndian) {}

    // The path is stored as the file manager normalises it. False for a refused or repeated path,
    // or once the pack is full.
    bool Add(const std::string& path, std::vector<uint8_t> data);
    std::vector<uint8_t> Build() const;
    bool Save(const std::string& file) const;

private:
    bool mBigEndian;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> mFiles;
};

// C++ source that defines `EmbeddedImage function()` over the image, for linking data into a program.
// The function name may carry its namespaces ("hxCore::GetCorePackImage").
std::string EmbedAsSource(const std::vector<uint8_t>& image, const std::string& function);

} // namespace hxTools
