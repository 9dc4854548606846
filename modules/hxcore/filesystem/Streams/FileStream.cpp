#include "hxcore/filesystem/Streams/FileStream.h"

#include "hxcore/debug/Assert.h"
#include "hxcore/filesystem/FileManager.h"

#include <utility>

namespace hxCore {

FileStream::~FileStream() { Close(); }

// A stream opened again first lets go of its file: the device knows both only by this address.
std::int32_t FileStream::OpenRead(const char* path, std::int32_t bigEndian)
{
    Close();
    mPath = path;
    mBigEndian = bigEndian != 0;
    mDevice = FileManager::GetInstance().OpenStream(this, path);
    return mDevice != nullptr;
}

std::int32_t FileStream::OpenWrite(const char* path, std::int32_t bigEndian)
{
    Close();
    mPath = path;
    mBigEndian = bigEndian != 0;
    mDevice = FileManager::GetInstance().CreateStream(this, path);
    return mDevice != nullptr;
}

std::int32_t FileStream::Close()
{
    if (!mDevice)
        return 1;
    // A closed stream is not open: later calls assert instead of reaching the device.
    FileDevice* device = std::exchange(mDevice, nullptr);
    // Through the manager, which deletes a retired device with its last stream; a device it no longer
    // holds is asked directly.
    return FileManager::GetInstance().CloseStream(this) || device->CloseStream(this);
}

bool FileStream::CheckOpen()
{
    HX_ASSERT_MESSAGE(mDevice != nullptr, "Stream (%s) not open!", mPath);
    return mDevice != nullptr;
}

std::int32_t FileStream::Read(void* destination, std::uint32_t count, std::uint32_t* bytesRead)
{
    if (!CheckOpen()) {
        if (bytesRead)
            *bytesRead = 0;
        return 1;
    }
    return mDevice->ReadStream(this, destination, count, bytesRead);
}

std::int32_t FileStream::Write(const void* source, std::uint32_t count)
{
    return CheckOpen() ? mDevice->WriteStream(this, source, count) : 0;
}

std::int32_t FileStream::Seek(std::int32_t offset, std::int32_t origin)
{
    return CheckOpen() ? mDevice->SeekStream(this, offset, origin) : 0;
}

std::int32_t FileStream::Tell() { return CheckOpen() ? mDevice->TellStream(this) : 0; }

} // namespace hxCore
