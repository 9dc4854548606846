#pragma once

#include "hxcore/resource/ResourceHandler.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

class PackFile;

// Loads data files as typed, shared, reference-counted resources, found through search paths on the
// mounted packs or the default file device. Also loads, mounts and unloads packfiles.
class ResourceManager {
public:
    static constexpr size_t kMaxSearchPath = 511;
    static constexpr size_t kMaxResolvedPath = 1023;

    static ResourceManager& GetInstance();

    ResourceManager(); // search paths "./" then ""
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // False, and the handler is dropped, when the type already has one.
    bool RegisterHandler(const char* type, std::unique_ptr<hxCore::ResourceHandler> handler);
    std::unique_ptr<hxCore::ResourceHandler> UnregisterHandler(const char* type);
    hxCore::ResourceHandler* FindHandler(uint32_t typeHash) const;
    hxCore::Resource* FindLoaded(uint32_t nameHash) const;

    // One more reference to the resource of that type and file, or null.
    hxCore::Resource* Load(const char* type, const char* file);
    // The references left; 0 once the resource is destroyed.
    int32_t Release(hxCore::Resource* resource);
    bool Exists(const char* type, const char* file) const;

    bool PushSearchPath(const char* path); // searched first
    void PopSearchPath();
    // Removes the first entry with that name, wherever it stands; false when there is none.
    bool RemoveSearchPath(const char* path);

    // The first candidate "search\type\file" that is loaded, then on a pack, then on the default device.
    bool ResolvePath(const hxCore::ResourceHandler& handler, const char* file, std::string& out) const;

    PackFile* LoadPackFile(const char* path, int mode, uint32_t alignment, int heap);
    // False while a file loaded from the pack is still loaded. The caller's pointer is left as it is.
    bool UnloadPackFile(PackFile* pack);
    void MountPackFile(PackFile* pack);
    // The number of files still loaded from the pack, which stays mounted; 0 once it is unmounted.
    int UnmountPackFile(PackFile* pack);
    // Ends a mounted pack over an image its caller keeps: it serves no more lookups and is deleted once
    // no file loaded from it is still loaded. The caller's pointer is dangling from here on.
    void ReleasePackFile(PackFile* pack);

private:
    std::unordered_map<uint32_t, std::unique_ptr<hxCore::ResourceHandler>> mHandlers;
    std::unordered_map<uint32_t, hxCore::Resource*> mLoaded;
    std::deque<std::string> mSearchPaths;
};
