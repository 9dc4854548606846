#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A tool's input and output files, read and written whole. Bytes is std::string or std::vector<std::uint8_t>.
namespace hxTools {

// Reads a tool's input file; false, with the reason on stderr, when it cannot.
template <class Bytes>
bool ReadInputFile(const std::filesystem::path& path, Bytes& bytes, const char* tool)
{
    std::ifstream in(path, std::ios::binary);
    if (in) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.bad())
            return true;
    }
    std::fprintf(stderr, "ERROR!  %s: cannot read %s\n", tool, path.c_str());
    return false;
}

// Writes a tool's output file; false, with the reason on stderr, when it cannot.
template <class Bytes>
bool WriteOutputFile(const std::filesystem::path& path, const Bytes& bytes, const char* tool)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out.flush())
        return true;
    std::fprintf(stderr, "ERROR!  %s: cannot write %s\n", tool, path.c_str());
    return false;
}

} // namespace hxTools
