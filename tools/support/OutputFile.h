#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// A tool's input and output files, read and written whole. Bytes is std::string or std::vector<std::uint8_t>.
namespace hxTools {

// Reads a tool's input file; false, with the reason on stderr, when it cannot.
template <class Bytes>
bool ReadInputFile(const std::filesystem::path& path, Bytes& bytes, const char* tool)
{
    // C streams: an iostream throws on a read error (a folder, a failing disk) instead of saying so.
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    bool read = file != nullptr;
    while (read) {
        char buffer[1 << 16];
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + count);
        if (count < sizeof buffer) {
            read = std::ferror(file) == 0;
            break;
        }
    }
    const int reason = errno;
    if (file != nullptr)
        std::fclose(file);
    if (read)
        return true;
    std::fprintf(stderr, "ERROR!  %s: cannot read %s: %s\n", tool, path.c_str(), std::strerror(reason));
    return false;
}

// Writes a tool's output file; false, with the reason on stderr, when it cannot. The bytes go to a new file
// beside it that then replaces it, so a failed write leaves the old file whole and no cut-short file that an
// incremental build would take as up to date.
template <class Bytes>
bool WriteOutputFile(const std::filesystem::path& path, const Bytes& bytes, const char* tool)
{
    std::filesystem::path temporary;
    std::FILE* file = nullptr;
    int reason = 0;
    // "x" creates the file only when no other writer has it.
    for (int attempt = 0; file == nullptr && attempt < 100; ++attempt) {
        temporary = path;
        temporary += ".tmp" + std::to_string(attempt);
        file = std::fopen(temporary.c_str(), "wbx");
        reason = errno;
        if (file == nullptr && reason != EEXIST)
            break;
    }
    bool written = false;
    if (file != nullptr) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
        if (!written)
            reason = errno;
        if (std::fclose(file) != 0 && written) {
            written = false;
            reason = errno;
        }
        if (written) {
            std::error_code renamed;
            std::filesystem::rename(temporary, path, renamed);
            written = !renamed;
            reason = renamed.value();
        }
        if (!written) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
        }
    }
    if (written)
        return true;
    std::fprintf(stderr, "ERROR!  %s: cannot write %s: %s\n", tool, path.c_str(), std::strerror(reason));
    return false;
}

} // namespace hxTools
