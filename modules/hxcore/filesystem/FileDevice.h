#pragma once

#include <cstdint>

// Four characters, the first in the lowest byte: "host", "pakf".
using DeviceId = uint32_t;

// The address of the stream that asks; devices use it only as a key.
using StreamHandle = const void*;

constexpr DeviceId MakeDeviceId(const char* four)
{
    return static_cast<DeviceId>(static_cast<uint8_t>(four[0])) |
           static_cast<DeviceId>(static_cast<uint8_t>(four[1])) << 8 |
           static_cast<DeviceId>(static_cast<uint8_t>(four[2])) << 16 |
           static_cast<DeviceId>(static_cast<uint8_t>(four[3])) << 24;
}

// One source of files: the operating system's files below a root, or a pack image.
// Paths reach a device normalised by the FileManager: lower case, "/" separators, no prefix.
class FileDevice {
public:
    static constexpr int kRootSize = 128;

    FileDevice();
    virtual ~FileDevice();
    FileDevice(const FileDevice&) = delete;
    FileDevice& operator=(const FileDevice&) = delete;

    // With a null *buffer the device allocates it (heap, alignment) and keeps it until UnloadFile;
    // otherwise the file must fit the caller's bufferSize. *delivered (when given) gets the bytes the
    // buffer holds: readers parse that many, as the file may have changed since GetFileSize.
    virtual bool LoadFile(const char* path, void** buffer, uint32_t bufferSize, uint32_t alignment, int heap,
                          uint32_t flags, uint32_t* delivered) = 0;
    virtual bool UnloadFile(const void* buffer) = 0;
    virtual bool FileExists(const char* path) = 0;
    virtual int32_t GetFileSize(const char* path) = 0; // -1 when absent
    virtual bool IsFileLoaded(const void* buffer) = 0;
    virtual DeviceId GetDeviceId() const = 0;
    virtual bool CreateStream(StreamHandle stream, const char* path) = 0; // for writing
    virtual bool OpenStream(StreamHandle stream, const char* path) = 0;   // for reading
    virtual bool CloseStream(StreamHandle stream) = 0;
    // Returns the end flag: 0 when every requested byte came.
    virtual int ReadStream(StreamHandle stream, void* destination, uint32_t count, uint32_t* countRead) = 0;
    virtual int32_t WriteStream(StreamHandle stream, const void* source, uint32_t count) = 0;
    virtual bool SeekStream(StreamHandle stream, int32_t offset, int origin) = 0;
    virtual int32_t TellStream(StreamHandle stream) = 0;

    // Files handed out and not yet unloaded; a device is deleted only when this is 0.
    virtual int GetLoadedFileCount() const { return 0; }

    // Refuses a root that does not fit rather than cutting it to another folder.
    bool SetRoot(const char* root);
    const char* GetRoot() const { return mRoot; }

protected:
    char mRoot[kRootSize];
};
