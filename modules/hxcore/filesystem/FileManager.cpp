/*
 * Sends each file operation to the mounted devices that may serve its path. Calls that take a path
 * normalise it, then try the chosen devices in mount order until one succeeds. Calls that take a
 * buffer or a stream have no path to go by, so they ask the devices in turn which one knows it.
 * Those calls also reach the retired devices, which stay alive only until their last file is
 * released.
 */
#include "hxcore/filesystem/FileManager.h"

#include "hxcore/Application.h"
#include "hxcore/Containers.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/filesystem/PC/PCFileDevice.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr DeviceId kPackDevice = MakeDeviceId("pakf");

// Only a colon in fifth place makes a prefix: "host:a.txt" has one, "c:/a.txt" has none.
bool HasPrefix(const char* path)
{
    // The fifth character is read only when the first four are there.
    return std::strlen(path) >= 5 && path[4] == ':';
}

} // namespace

bool FileManager::StaysInside(const char* path)
{
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    // Rooted ("/etc", "\\server\share") or on a drive ("c:", "C:\levels"): a name of some other folder.
    if (separator(path[0]) || (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'))
        return false;
    // Compares whole path parts, so "a/../b" is refused while "a/..b" passes.
    for (const char* part = path; *part;) {
        size_t length = 0;
        while (part[length] != '\0' && !separator(part[length]))
            ++length;
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        // Steps over a separator but never over the NUL, which ends the loop.
        part += part[length] != '\0' ? length + 1 : length;
    }
    return true;
}

FileManager& FileManager::GetInstance()
{
    static FileManager instance;
    return instance;
}

FileManager::FileManager()
{
    // The manager is made before the run and outlives its exit report: room for the usual mounts
    // keeps the list where it was, so the run's mounts leave nothing behind in the report.
    mDevices.reserve(kUsualDeviceCount);
    auto* host = new PCFileDevice();
    AddDevice(host);
    mDefaultDevice = host->GetDeviceId();
}

FileManager::~FileManager() { DestroyDevices(); }

bool FileManager::NormalisePath(const char* path, char (&out)[kPathSize])
{
    const char* source = HasPrefix(path) ? path + 5 : path;
    const size_t length = std::strlen(source);
    // At most 255 characters fit, as the NUL takes the last place.
    if (length >= kPathSize) {
        hxCore::Print("ERROR!  Path too long (%zu characters): %.64s...\n", length, source);
        out[0] = '\0';
        return false;
    }
    for (size_t i = 0; i <= length; ++i) {
        const char c = source[i];
        out[i] = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Runs after the prefix is dropped, so "host:../a" and "host:c:/a" are caught too.
    if (!StaysInside(out)) {
        hxCore::Print("ERROR!  Path leaves its folder: %s\n", path);
        out[0] = '\0';
        return false;
    }
    return true;
}

DeviceId FileManager::GetDeviceIdFromPath(const char* path) const
{
    if (!HasPrefix(path))
        return 0;
    char prefix[4];
    for (int i = 0; i < 4; ++i)
        prefix[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
    const DeviceId device = MakeDeviceId(prefix);
    // "home" is looked up at each call, so it follows a later change of the default device.
    return device == MakeDeviceId("home") ? mDefaultDevice : device;
}

bool FileManager::SetDeviceRoot(const char* deviceId, const char* root)
{
    char normalised[kPathSize];
    if (!NormalisePath(root, normalised))
        return false;
    // File names below a root are lower case; the root itself is a folder on disk as named ("DATA/PC").
    const char* source = HasPrefix(root) ? root + 5 : root;
    // Normalising replaces characters one for one, so both strings share their indexes. Separators
    // keep their normalised form: "host:DATA\PC" becomes "DATA/PC".
    for (size_t i = 0; normalised[i] != '\0'; ++i)
        if (normalised[i] != '/')
            normalised[i] = source[i];
    const DeviceId device = MakeDeviceId(deviceId);
    for (FileDevice* candidate : mDevices)
        if (candidate->GetDeviceId() == device)
            return candidate->SetRoot(normalised);
    return false;
}

// A device id given by the caller wins over the path's prefix. With neither, the packs and the
// default device are tried in mount order, so the one mounted first hides the same name in later
// ones. Null means that the path was refused or that no chosen device succeeded.
template <class Op>
FileDevice* FileManager::FirstChosen(const char* path, DeviceId device, Op op)
{
    char normalised[kPathSize];
    if (!NormalisePath(path, normalised))
        return nullptr;
    if (device == 0)
        device = GetDeviceIdFromPath(path);
    for (FileDevice* candidate : mDevices) {
        const DeviceId id = candidate->GetDeviceId();
        const bool chosen = device != 0 ? id == device : id == kPackDevice || id == mDefaultDevice;
        if (chosen && op(*candidate, normalised))
            return candidate;
    }
    return nullptr;
}

bool FileManager::FileExists(const char* path, DeviceId device)
{
    return FirstChosen(path, device, [](FileDevice& d, const char* p) { return d.FileExists(p); }) != nullptr;
}

int32_t FileManager::GetFileSize(const char* path)
{
    int32_t size = -1;
    // A negative size counts as a miss, which lets the search go on to the next device.
    FirstChosen(path, 0, [&size](FileDevice& d, const char* p) {
        size = d.GetFileSize(p);
        return size >= 0;
    });
    return size;
}

bool FileManager::LoadFile(const char* path, void** buffer, uint32_t bufferSize, uint32_t alignment, int heap,
                           uint32_t flags, uint32_t* delivered)
{
    // A device that fails to load the file does not end the search: the next chosen one gets the
    // same buffer and limits.
    return FirstChosen(path, 0, [&](FileDevice& d, const char* p) {
               return d.LoadFile(p, buffer, bufferSize, alignment, heap, flags, delivered);
           }) != nullptr;
}

bool FileManager::UnloadFile(void** buffer)
{
    for (FileDevice* device : mDevices) {
        if (device->UnloadFile(*buffer)) {
            *buffer = nullptr;
            return true;
        }
    }
    // May delete the retired device that held the buffer, if this was its last file.
    if (FirstRetired([buffer](FileDevice& device) { return device.UnloadFile(*buffer); })) {
        *buffer = nullptr;
        return true;
    }
    return false;
}

template <class Op>
bool FileManager::FirstRetired(Op op)
{
    for (auto it = mRetired.begin(); it != mRetired.end(); ++it) {
        FileDevice* device = *it;
        if (op(*device)) {
            if (device->GetLoadedFileCount() == 0) {
                // Erasing ends the use of the iterator, so the device pointer was copied first and
                // the loop is left right after.
                mRetired.erase(it);
                hxCore::ReleaseIfEmpty(mRetired);
                delete device;
            }
            return true;
        }
    }
    return false;
}

bool FileManager::IsFileLoaded(const void* buffer)
{
    const auto loaded = [buffer](FileDevice* device) { return device->IsFileLoaded(buffer); };
    return std::any_of(mDevices.begin(), mDevices.end(), loaded) ||
           std::any_of(mRetired.begin(), mRetired.end(), loaded);
}

FileDevice* FileManager::OpenStream(StreamHandle stream, const char* path)
{
    return FirstChosen(path, 0, [stream](FileDevice& d, const char* p) { return d.OpenStream(stream, p); });
}

FileDevice* FileManager::CreateStream(StreamHandle stream, const char* path)
{
    // Without a prefix the search would pick the device for itself, and a new file must go where
    // the caller said. "home:" counts as a prefix.
    if (!HasPrefix(path)) {
        HX_ASSERT_MESSAGE(false, "You need to specify a device id to create a stream!");
        return nullptr;
    }
    return FirstChosen(path, 0, [stream](FileDevice& d, const char* p) { return d.CreateStream(stream, p); });
}

bool FileManager::CloseStream(StreamHandle stream)
{
    // Retired devices are asked only when no mounted one reports success. False can mean an
    // unknown stream, or that the host device could not write out its buffered data.
    return std::any_of(mDevices.begin(), mDevices.end(),
                       [stream](FileDevice* device) { return device->CloseStream(stream); }) ||
           FirstRetired([stream](FileDevice& device) { return device.CloseStream(stream); });
}

void FileManager::AddDevice(FileDevice* device) { mDevices.push_back(device); }

void FileManager::RemoveDevice(FileDevice* device) { std::erase(mDevices, device); }

void FileManager::RetireDevice(FileDevice* device)
{
    // A device already waiting in mRetired is left alone, so retiring it twice cannot list it
    // twice and delete it twice.
    if (!device || std::find(mRetired.begin(), mRetired.end(), device) != mRetired.end())
        return;
    // Unlinked first, so that no path lookup reaches the device any more and it is never in both
    // lists. The caller must not use its pointer afterwards, as the device may be gone at once.
    RemoveDevice(device);
    if (device->GetLoadedFileCount() == 0)
        delete device;
    else
        mRetired.push_back(device);
}

bool FileManager::HasDevice(DeviceId device) const
{
    return std::any_of(mDevices.begin(), mDevices.end(),
                       [device](const FileDevice* candidate) { return candidate->GetDeviceId() == device; });
}

void FileManager::DestroyDevices()
{
    for (std::vector<FileDevice*>* list : {&mDevices, &mRetired}) {
        for (FileDevice* device : *list)
            delete device;
        // Emptying the lists makes a second call harmless, such as the destructor's after an
        // explicit one.
        list->clear();
    }
}
