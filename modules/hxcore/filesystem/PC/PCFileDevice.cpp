#include "hxcore/filesystem/PC/PCFileDevice.h"

#include "hxcore/Application.h"
#include "hxcore/Containers.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's length, with the position back at the start; -1 when it cannot be told or is too long.
int32_t LengthOf(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (length < 0 || length > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return static_cast<int32_t>(length);
}

int32_t LengthOf(int file)
{
    struct stat status {};
    if (::fstat(file, &status) != 0 || status.st_size < 0 || status.st_size > INT32_MAX)
        return -1;
    return static_cast<int32_t>(status.st_size);
}

bool ReadAll(int file, void* buffer, uint32_t size)
{
    uint32_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(file, static_cast<char*>(buffer) + done, size - done, done);
        if (got <= 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done == size;
}

bool ReadWhole(const char* path, void* buffer, uint32_t size)
{
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool complete = ReadAll(file, buffer, size);
    ::close(file);
    return complete;
}

} // namespace

PCFileDevice::PCFileDevice()
{
    std::error_code error;
    mCurrentDirectory = std::filesystem::current_path(error).string();
    if (error)
        hxCore::Print("ERROR!  Cannot read the current directory: %s\n", error.message().c_str());
    mLoader = std::thread([this] { ServeRequests(); });
}

PCFileDevice::~PCFileDevice()
{
    {
        MutexLock lock(mMutex);
        mStopping = true;
    }
    mWake.notify_one();
    mLoader.join();
    // Callers still hold the buffers of unserved requests: those fail, and the buffers stay theirs,
    // like the buffers of loads this device served.
    if (!mRequests.empty())
        hxCore::Print("ERROR!  %zu asynchronous loads failed: their device closed\n", mRequests.size());
}

bool PCFileDevice::FullPath(const char* path, char (&out)[kFullPathSize]) const
{
    // Every name is below the root, a rooted one too: names come from data, which may not reach
    // other folders (the file manager refuses them before they get here).
    if (mCurrentDirectory.empty())
        return false;
    const int length = std::snprintf(out, sizeof out, "%s/%s/%s", mCurrentDirectory.c_str(), mRoot, path);
    if (length < 0 || length >= kFullPathSize) {
        hxCore::Print("ERROR!  Full path too long for %s\n", path);
        return false;
    }
    return true;
}

bool PCFileDevice::LoadFile(const char* path, void** buffer, uint32_t bufferSize, uint32_t alignment, int heap,
                            uint32_t flags, uint32_t* delivered)
{
    char full[kFullPathSize];
    if (!FullPath(path, full))
        return false;
    // Only the lists need the mutex: opening and reading run outside it.
    const int file = ::open(full, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const int32_t length = LengthOf(file);
    Loaded record{*buffer, false};
    if (length >= 0 && !record.buffer) {
        record.buffer = PCMemoryHandler::Alloc(static_cast<uint32_t>(length), heap, alignment);
        record.owned = true;
    }
    // A caller's buffer must hold the whole file.
    const bool fits = record.owned || static_cast<uint32_t>(length) <= bufferSize;
    if (length < 0 || !record.buffer || !fits) {
        ::close(file);
        return false;
    }
    const auto size = static_cast<uint32_t>(length);
    const bool async = (flags & kLoadAsync) != 0;
    const bool complete = async || ReadAll(file, record.buffer, size);
    ::close(file);
    if (!complete) {
        if (record.owned)
            PCMemoryHandler::Free(record.buffer);
        return false;
    }
    {
        MutexLock lock(mMutex);
        if (async)
            mRequests.push_back({size, record, full});
        else
            mLoaded.push_back(record);
    }
    if (async)
        mWake.notify_one();
    *buffer = record.buffer;
    if (delivered)
        *delivered = size;
    return true;
}

void PCFileDevice::ServeRequests()
{
    std::unique_lock lock(mLockable);
    for (;;) {
        mWake.wait(lock, [this] { return mStopping || !mRequests.empty(); });
        if (mStopping)
            return;
        // UnloadFile waits for the request being read, so it stays first until completed here.
        const Request request = mRequests.front();
        mReadingFirst = true;
        lock.unlock();
        const bool complete = ReadWhole(request.path.c_str(), request.record.buffer, request.size);
        lock.lock();
        mRequests.pop_front();
        mReadingFirst = false;
        mReadEnded.notify_all();
        // A failed buffer stays with its caller until UnloadFile: freeing it here would let a later
        // load reuse the address that the caller still polls.
        (complete ? mLoaded : mFailed).push_back(request.record);
        if (!complete)
            hxCore::Print("ERROR!  Could not read %s\n", request.path.c_str());
    }
}

size_t PCFileDevice::GetRequestCount()
{
    MutexLock lock(mMutex);
    return mRequests.size();
}

bool PCFileDevice::UnloadFile(const void* buffer)
{
    std::unique_lock lock(mLockable);
    // The caller may free the buffer once this returns, so the loader must be done writing it.
    mReadEnded.wait(lock, [this, buffer] { return !mReadingFirst || mRequests.front().record.buffer != buffer; });
    for (std::vector<Loaded>* list : {&mLoaded, &mFailed}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->buffer == buffer) {
                if (it->owned)
                    PCMemoryHandler::Free(it->buffer);
                list->erase(it);
                hxCore::ReleaseIfEmpty(*list);
                return true;
            }
        }
    }
    // Not read yet: dropping the request keeps the loader from writing into a buffer its caller has let go.
    for (auto it = mRequests.begin(); it != mRequests.end(); ++it) {
        if (it->record.buffer == buffer) {
            if (it->record.owned)
                PCMemoryHandler::Free(it->record.buffer);
            mRequests.erase(it);
            return true;
        }
    }
    return false;
}

bool PCFileDevice::HasLoadFailed(const void* buffer)
{
    MutexLock lock(mMutex);
    return std::any_of(mFailed.begin(), mFailed.end(), [buffer](const Loaded& r) { return r.buffer == buffer; });
}

bool PCFileDevice::IsFileLoaded(const void* buffer)
{
    MutexLock lock(mMutex);
    for (const Loaded& record : mLoaded)
        if (record.buffer == buffer)
            return true;
    return false;
}

bool PCFileDevice::FileExists(const char* path)
{
    char full[kFullPathSize];
    if (!FullPath(path, full))
        return false;
    std::FILE* file = std::fopen(full, "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

int32_t PCFileDevice::GetFileSize(const char* path)
{
    char full[kFullPathSize];
    if (!FullPath(path, full))
        return -1;
    std::FILE* file = std::fopen(full, "rb");
    if (!file)
        return -1;
    const int32_t length = LengthOf(file);
    std::fclose(file);
    return length;
}

bool PCFileDevice::CreateStream(StreamHandle stream, const char* path)
{
    char full[kFullPathSize];
    if (!FullPath(path, full))
        return false;
    MutexLock lock(mMutex);
    std::FILE* file = std::fopen(full, "wb");
    if (file)
        mOpen.push_back({stream, file});
    return file != nullptr;
}

bool PCFileDevice::OpenStream(StreamHandle stream, const char* path)
{
    char full[kFullPathSize];
    if (!FullPath(path, full))
        return false;
    MutexLock lock(mMutex);
    std::FILE* file = std::fopen(full, "rb");
    if (file)
        mOpen.push_back({stream, file});
    return file != nullptr;
}

bool PCFileDevice::CloseStream(StreamHandle stream)
{
    MutexLock lock(mMutex);
    for (auto it = mOpen.begin(); it != mOpen.end(); ++it) {
        if (it->stream == stream) {
            // Writes are buffered: a full disk shows only in the error flag or when fclose flushes.
            const bool clean = std::ferror(it->file) == 0;
            const bool closed = std::fclose(it->file) == 0;
            mOpen.erase(it);
            hxCore::ReleaseIfEmpty(mOpen);
            return clean && closed;
        }
    }
    return false;
}

std::FILE* PCFileDevice::FindFile(StreamHandle stream) const
{
    for (const OpenFile& open : mOpen)
        if (open.stream == stream)
            return open.file;
    return nullptr;
}

int PCFileDevice::ReadStream(StreamHandle stream, void* destination, uint32_t count, uint32_t* countRead)
{
    std::FILE* file = FindFile(stream);
    const size_t got = file ? std::fread(destination, 1, count, file) : 0;
    if (countRead)
        *countRead = static_cast<uint32_t>(got);
    // Anything short of the full count, an unknown stream included, ends the read.
    return got == count && file ? 0 : 1;
}

int32_t PCFileDevice::WriteStream(StreamHandle stream, const void* source, uint32_t count)
{
    std::FILE* file = FindFile(stream);
    return file ? static_cast<int32_t>(std::fwrite(source, 1, count, file)) : 0;
}

bool PCFileDevice::SeekStream(StreamHandle stream, int32_t offset, int origin)
{
    static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    std::FILE* file = FindFile(stream);
    if (!file || origin < 0 || origin > 2)
        return false;
    return std::fseek(file, offset, kOrigins[origin]) == 0;
}

int32_t PCFileDevice::TellStream(StreamHandle stream)
{
    std::FILE* file = FindFile(stream);
    const long position = file ? std::ftell(file) : 0;
    return position < 0 || position > INT32_MAX ? 0 : static_cast<int32_t>(position);
}
