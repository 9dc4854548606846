#pragma once

#include <cstdint>

namespace hxCore {

// The base of every resource: shared by reference count, keyed by the name id of its resolved path.
class Resource {
public:
    Resource() = default;
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    int32_t AddRef() { return ++mRefCount; }
    int32_t Release() { return --mRefCount; }
    int32_t GetRefCount() const { return mRefCount; }
    uint32_t GetTypeHash() const { return mTypeHash; }
    void SetTypeHash(uint32_t hash) { mTypeHash = hash; }
    uint32_t GetNameHash() const { return mNameHash; }
    void SetNameHash(uint32_t hash) { mNameHash = hash; }

    // Images read in place keep their 32-bit offsets (accessors add the base), so nothing is patched:
    // this checks, once per image, that the header's slot table and every offset it lists lie within
    // the image's size. An offset of 0xFFFFFFFF marks an absent table. False for a bad image.
    static bool FixUpPointers(void* image, uint32_t size);

private:
    int32_t mRefCount = 0;
    uint32_t mTypeHash = 0;
    uint32_t mNameHash = 0;
};

// A resource that loads itself from a resolved path.
class GenericResource : public Resource {
public:
    // False when the file is missing or bad; the resource is then deleted without Unload.
    virtual bool Load(const char* path) = 0;
    virtual void Unload() = 0;
};

} // namespace hxCore
