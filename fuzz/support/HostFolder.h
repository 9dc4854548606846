#pragma once

#include "Fail.h"

#include "hxcore/filesystem/FileManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace hxFuzz {

// A folder of this process's own that serves as the "host" device, removed at exit. The device
// joins its root under the working directory, so the folder is made there, not under /tmp.
class HostFolder {
public:
    explicit HostFolder(const std::string& name) : mRoot("hx_fuzz_" + name + "_" + std::to_string(::getpid()))
    {
        std::error_code error;
        std::filesystem::create_directories(mRoot, error);
        if (error)
            Fail("cannot make the host folder", (mRoot + ": " + error.message()).c_str());
        if (!FileManager::GetInstance().SetDeviceRoot("host", mRoot.c_str()))
            Fail("the host device refuses its root", mRoot.c_str());
    }
    ~HostFolder() { std::filesystem::remove_all(mRoot); }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    // Writes the bytes as the file at a lower-case path below the folder, then stops the run unless
    // the file manager serves exactly that many bytes at that path.
    void Write(const std::string& file, const std::uint8_t* data, std::size_t size) const
    {
        const std::string path = mRoot + "/" + file;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        // A fresh file rather than a truncated one: ext4 flushes truncated files on close.
        ::unlink(path.c_str());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && ::write(fd, data, size) == static_cast<ssize_t>(size);
        if (fd >= 0)
            ::close(fd);
        if (!written)
            Fail("cannot write the input", path.c_str());
        if (FileManager::GetInstance().GetFileSize(file.c_str()) != static_cast<std::int32_t>(size))
            Fail("the input does not reach the reader", path.c_str());
    }

private:
    std::string mRoot;
};

} // namespace hxFuzz
