#pragma once

#include "hxcore/filesystem/Streams/IOStream.h"

class FileDevice;

namespace hxCore {

// A stream over a file opened on one of the file manager's devices. The stream itself is the handle the
// device knows it by. The path is not copied: it only names the stream in messages, so the caller
// keeps it alive while the stream is open.
class FileStream : public IOStream {
public:
    FileStream() = default;
    ~FileStream() override; // closes a stream still open, so no device keeps its file under this address
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    std::int32_t OpenRead(const char* path, std::int32_t bigEndian);
    // The path must name its device ("host:...").
    std::int32_t OpenWrite(const char* path, std::int32_t bigEndian);
    std::int32_t Close();

    std::int32_t Read(void* destination, std::uint32_t count, std::uint32_t* bytesRead) override;
    std::int32_t Write(const void* source, std::uint32_t count) override;
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t IsOpen() override { return mDevice != nullptr; }
    std::int32_t Tell() override;

private:
    // Asserts when the stream is not open.
    bool CheckOpen();

    FileDevice* mDevice = nullptr;
    const char* mPath = "";
};

} // namespace hxCore
