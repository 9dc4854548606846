#pragma once

#include "hxcore/filesystem/FileDevice.h"

#include <vector>

// Every file the program reads or writes goes through here: the manager picks the devices for a path,
// normalises the path and hands the operation on.
class FileManager {
public:
    static constexpr int kPathSize = 256; // a normalised path and its NUL

    static FileManager& GetInstance();

    FileManager(); // creates the "host" device and makes it the default
    virtual ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // Lower case, "/" separators, device prefix dropped. A path that does not fit, or that leaves its
    // device's folder (see StaysInside), is refused with a log line rather than changed into another path.
    static bool NormalisePath(const char* path, char (&out)[kPathSize]);
    // True for a name below a folder: neither rooted ("/", "\") nor on a drive ("c:"), and never
    // climbing out with "..". Names in data are all relative to their device.
    static bool StaysInside(const char* path);

    // The prefix's id ("home" gives the default id), 0 when the path has none.
    DeviceId GetDeviceIdFromPath(const char* path) const;
    void SetDefaultDeviceId(const char* four) { mDefaultDevice = MakeDeviceId(four); }
    void SetDefaultDevice(DeviceId device) { mDefaultDevice = device; }
    DeviceId GetDefaultDevice() const { return mDefaultDevice; }
    bool SetDeviceRoot(const char* deviceId, const char* root);

    bool FileExists(const char* path, DeviceId device = 0);
    int32_t GetFileSize(const char* path);
    // *delivered (when given) gets the bytes the buffer holds.
    bool LoadFile(const char* path, void** buffer, uint32_t bufferSize, uint32_t alignment, int heap, uint32_t flags,
                  uint32_t* delivered);
    // Clears *buffer once a device has released it.
    bool UnloadFile(void** buffer);
    bool IsFileLoaded(const void* buffer);
    FileDevice* OpenStream(StreamHandle stream, const char* path);
    FileDevice* CreateStream(StreamHandle stream, const char* path); // the path must name its device
    bool CloseStream(StreamHandle stream);

    // Mounted devices have one owner, the manager: it owns a device from AddDevice until RemoveDevice
    // hands it back, or until RetireDevice ends it.
    void AddDevice(FileDevice* device);
    void RemoveDevice(FileDevice* device); // unlinks without deleting
    // Unmounts the device and deletes it once nothing holds its files: at once when none is loaded or
    // open, else when UnloadFile or CloseStream releases the last. Until then it answers only those,
    // IsFileLoaded and its open streams.
    void RetireDevice(FileDevice* device);
    bool HasDevice(DeviceId device) const;
    void DestroyDevices();

private:
    // Calls op(device, normalised path) on each device chosen for the path until one returns true.
    template <class Op>
    FileDevice* FirstChosen(const char* path, DeviceId device, Op op);
    // Calls op(device) on each retired device until one returns true, and deletes that one when idle.
    template <class Op>
    bool FirstRetired(Op op);

    static constexpr std::size_t kUsualDeviceCount = 16;
    std::vector<FileDevice*> mDevices; // "host" first, then packs in mount order
    std::vector<FileDevice*> mRetired; // unmounted, deleted when their last file is unloaded or closed
    DeviceId mDefaultDevice = 0;
};
