/*
 * Turns a type name and a file name into one shared resource. Both are reduced to CRC32 ids: the
 * type id picks the handler, and the id of the resolved path finds a resource that is already
 * loaded. Load resolves the path, reuses or creates the resource and adds a reference; Release
 * drops one and, at zero, destroys the resource through its handler. A handler therefore has to be
 * registered before the first Load of its type and stay until the last Release.
 */
#include "hxcore/resource/ResourceManager.h"

#include "hxcore/Application.h"
#include "hxcore/Containers.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"

#include <vector>

ResourceManager& ResourceManager::GetInstance()
{
    static ResourceManager instance;
    return instance;
}

ResourceManager::ResourceManager() : mSearchPaths{"./", ""}
{
    // Resources and packs release files as they go, so the file manager has to outlive this one.
    FileManager::GetInstance();
}

ResourceManager::~ResourceManager()
{
    // Whatever is still loaded is deleted directly, whatever its reference count and without its
    // handler's Destroy.
    for (auto& [hash, resource] : mLoaded)
        delete resource;
}

bool ResourceManager::RegisterHandler(const char* type, std::unique_ptr<hxCore::ResourceHandler> handler)
{
    const uint32_t hash = CRC32String(type, 0);
    if (mHandlers.contains(hash))
        return false;
    handler->SetTypeName(type);
    mHandlers.emplace(hash, std::move(handler));
    return true;
}

std::unique_ptr<hxCore::ResourceHandler> ResourceManager::UnregisterHandler(const char* type)
{
    auto found = mHandlers.find(CRC32String(type, 0));
    if (found == mHandlers.end())
        return nullptr;
    // Moved out first, because the erase would destroy a handler still held by the map. Loaded
    // resources of the type stay in mLoaded.
    std::unique_ptr<hxCore::ResourceHandler> handler = std::move(found->second);
    mHandlers.erase(found);
    hxCore::ReleaseIfEmpty(mHandlers);
    return handler;
}

hxCore::ResourceHandler* ResourceManager::FindHandler(uint32_t typeHash) const
{
    const auto found = mHandlers.find(typeHash);
    return found == mHandlers.end() ? nullptr : found->second.get();
}

hxCore::Resource* ResourceManager::FindLoaded(uint32_t nameHash) const
{
    const auto found = mLoaded.find(nameHash);
    return found == mLoaded.end() ? nullptr : found->second;
}

bool ResourceManager::ResolvePath(const hxCore::ResourceHandler& handler, const char* file, std::string& out) const
{
    std::vector<std::string> candidates;
    for (const std::string& search : mSearchPaths) {
        // With the search paths "./" and "", type "texture" and file "a.dds" give
        // "./\texture\a.dds" and then "texture\a.dds".
        std::string candidate = search.empty() ? std::string() : search + "\\";
        candidate += handler.GetTypeName();
        candidate += "\\";
        candidate += file;
        // An overlong candidate is dropped rather than cut, so the other search paths still get
        // their turn.
        if (candidate.size() <= kMaxResolvedPath)
            candidates.push_back(std::move(candidate));
    }
    FileManager& files = FileManager::GetInstance();
    const auto qualifies = [&](int pass, const std::string& candidate) {
        switch (pass) {
        case 0: return FindLoaded(CRC32String(candidate.c_str(), 0)) != nullptr;
        case 1: return files.FileExists(candidate.c_str(), MakeDeviceId("pakf"));
        default: return files.FileExists(candidate.c_str(), files.GetDefaultDevice());
        }
    };
    // The passes are the outer loop, so where a file is found outweighs search order: a second
    // candidate that is already loaded wins over a first one that exists on a pack.
    for (int pass = 0; pass < 3; ++pass) {
        for (const std::string& candidate : candidates) {
            if (qualifies(pass, candidate)) {
                out = candidate;
                return true;
            }
        }
    }
    out.clear();
    return false;
}

hxCore::Resource* ResourceManager::Load(const char* type, const char* file)
{
    const uint32_t typeHash = CRC32String(type, 0);
    hxCore::ResourceHandler* handler = FindHandler(typeHash);
    std::string resolved;
    if (!handler || !ResolvePath(*handler, file, resolved))
        return nullptr;
    const uint32_t nameHash = CRC32String(resolved.c_str(), 0);
    hxCore::Resource* resource = FindLoaded(nameHash);
    if (!resource) {
        resource = handler->Create(resolved.c_str());
        if (!resource)
            return nullptr;
        // Release needs both ids later: the name id to erase the map entry, the type id to find
        // the handler.
        resource->SetNameHash(nameHash);
        resource->SetTypeHash(typeHash);
        mLoaded.emplace(nameHash, resource);
    }
    // A new resource starts at 0, so its first Load leaves it at 1 and a second Load of the same
    // path at 2.
    resource->AddRef();
    return resource;
}

int32_t ResourceManager::Release(hxCore::Resource* resource)
{
    if (!resource)
        return 0;
    const int32_t left = resource->Release();
    if (left > 0)
        return left;
    // Erased before the resource is destroyed, so that FindLoaded cannot return a dangling
    // pointer.
    mLoaded.erase(resource->GetNameHash());
    hxCore::ReleaseIfEmpty(mLoaded);
    if (hxCore::ResourceHandler* handler = FindHandler(resource->GetTypeHash())) {
        handler->Destroy(resource);
    } else {
        // Its handler went first: the resource's own destructor is all that is left.
        hxCore::Print("ERROR!  Released a resource whose type has no handler any more\n");
        delete resource;
    }
    return 0;
}

bool ResourceManager::Exists(const char* type, const char* file) const
{
    // Resolves as Load does but creates nothing and adds no reference. Load can still return null
    // after a true answer, when Create fails.
    const hxCore::ResourceHandler* handler = FindHandler(CRC32String(type, 0));
    std::string resolved;
    return handler && ResolvePath(*handler, file, resolved);
}

bool ResourceManager::PushSearchPath(const char* path)
{
    const std::string text(path);
    if (text.size() > kMaxSearchPath) {
        hxCore::Print("ERROR!  Search path too long (%zu characters)\n", text.size());
        return false;
    }
    mSearchPaths.push_front(text);
    return true;
}

bool ResourceManager::RemoveSearchPath(const char* path)
{
    for (auto it = mSearchPaths.begin(); it != mSearchPaths.end(); ++it)
        if (*it == path) {
            mSearchPaths.erase(it);
            return true;
        }
    return false;
}

void ResourceManager::PopSearchPath()
{
    // Takes the front entry, whichever it is: once the pushed paths are gone, the next pop removes
    // "./".
    if (!mSearchPaths.empty())
        mSearchPaths.pop_front();
}
