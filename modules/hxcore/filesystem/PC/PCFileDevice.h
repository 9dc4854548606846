#pragma once

#include "hxcore/filesystem/FileDevice.h"
#include "hxcore/platform/PCMutex.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <vector>

// The operating system's files below a root folder under the current directory. Also owns the
// engine's only worker thread, which serves asynchronous loads.
class PCFileDevice : public FileDevice {
public:
    static constexpr uint32_t kLoadAsync = 1; // LoadFile flag: return at once, read on the loader thread
    static constexpr int kFullPathSize = 512;

    PCFileDevice();
    ~PCFileDevice() override;

    bool LoadFile(const char* path, void** buffer, uint32_t bufferSize, uint32_t alignment, int heap, uint32_t flags,
                  uint32_t* delivered) override;
    // An asynchronous load not read yet is dropped; one being read is finished first.
    bool UnloadFile(const void* buffer) override;
    bool FileExists(const char* path) override;
    int32_t GetFileSize(const char* path) override;
    bool IsFileLoaded(const void* buffer) override;
    DeviceId GetDeviceId() const override { return MakeDeviceId("host"); }
    bool CreateStream(StreamHandle stream, const char* path) override;
    bool OpenStream(StreamHandle stream, const char* path) override;
    // False for an unknown stream, or when bytes written to it did not all reach the file; the stream
    // is closed either way.
    bool CloseStream(StreamHandle stream) override;
    int ReadStream(StreamHandle stream, void* destination, uint32_t count, uint32_t* countRead) override;
    int32_t WriteStream(StreamHandle stream, const void* source, uint32_t count) override;
    bool SeekStream(StreamHandle stream, int32_t offset, int origin) override;
    int32_t TellStream(StreamHandle stream) override;

    // Asynchronous loads not yet read.
    size_t GetRequestCount();
    // An asynchronous load that could not be read; its buffer stays until UnloadFile.
    bool HasLoadFailed(const void* buffer);

private:
    struct Loaded {
        void* buffer;
        bool owned;
    };
    struct OpenFile {
        StreamHandle stream;
        std::FILE* file;
    };
    struct Request {
        uint32_t size;
        Loaded record;
        std::string path;
    };
    // Lets the condition variable release and retake the engine mutex.
    class Lockable {
    public:
        explicit Lockable(Mutex& mutex) : mMutex(mutex) {}
        void lock() { mMutex.Lock(); }
        void unlock() { mMutex.Unlock(); }

    private:
        Mutex& mMutex;
    };

    // The current directory, the root and the path; false when that does not fit.
    bool FullPath(const char* path, char (&out)[kFullPathSize]) const;
    std::FILE* FindFile(StreamHandle stream) const;
    void ServeRequests();

    std::string mCurrentDirectory; // read once, at construction
    std::vector<Loaded> mLoaded;
    std::vector<Loaded> mFailed; // asynchronous loads that could not be read
    std::vector<OpenFile> mOpen;
    std::deque<Request> mRequests;

    PCMutex mMutex; // guards the lists
    Lockable mLockable{mMutex};
    std::condition_variable_any mWake;
    std::condition_variable_any mReadEnded;
    bool mReadingFirst = false; // the loader is reading the first request, outside the lock
    bool mStopping = false;
    std::thread mLoader;
};
