#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace hxTools {

// Writes a tool's output file; false, with the reason on stderr, when it cannot.
inline bool WriteOutputFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, const char* tool)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out)
        return true;
    std::fprintf(stderr, "ERROR!  %s: cannot write %s\n", tool, path.c_str());
    return false;
}

} // namespace hxTools
