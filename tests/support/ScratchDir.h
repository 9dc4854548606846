#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace hxTest {

// A folder below the working directory, unique to this process, removed again at the end. Its name is
// lower case because the file manager lower-cases every path it is given.
class ScratchDir {
public:
    ScratchDir()
    {
        static int next = 0;
        mName = "scratch_" + std::to_string(::getpid()) + "_" + std::to_string(next++);
        std::filesystem::create_directories(mName);
    }
    ~ScratchDir() { std::filesystem::remove_all(mName); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Relative to the working directory.
    const std::string& Name() const { return mName; }

    // Writes a file below the folder, making its folders.
    void Write(const std::string& path, const std::string& text) const
    {
        Write(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path full = std::filesystem::path(mName) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(const std::string& path) const
    {
        std::ifstream in(std::filesystem::path(mName) / path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string mName;
};

} // namespace hxTest
