#pragma once

#include "hxcore/filesystem/FileManager.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace hxFuzz {

// A folder of this process's own that serves as the "host" device, removed at exit. It lies below the
// working directory: the host device reads its root relative to that.
class HostFolder {
public:
    explicit HostFolder(const std::string& name) : mPath("hx_fuzz_" + name + "_" + std::to_string(::getpid()))
    {
        std::filesystem::create_directories(mPath);
        FileManager::GetInstance().SetDeviceRoot("host", mPath.c_str());
    }
    ~HostFolder() { std::filesystem::remove_all(mPath); }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    // Writes the bytes as the file at a path below the folder; false when it cannot be written.
    bool Write(const std::string& file, const std::uint8_t* data, std::size_t size) const
    {
        const std::filesystem::path path = mPath + "/" + file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        return !out.fail();
    }

private:
    std::string mPath;
};

} // namespace hxFuzz
