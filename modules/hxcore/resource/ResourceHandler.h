#pragma once

#include "hxcore/resource/Resource.h"

#include <memory>
#include <string>

namespace hxCore {

// Creates and destroys the resources of one type ("texture", "model", ...).
class ResourceHandler {
public:
    ResourceHandler() = default;
    virtual ~ResourceHandler() = default;
    ResourceHandler(const ResourceHandler&) = delete;
    ResourceHandler& operator=(const ResourceHandler&) = delete;

    // Null when nothing could be made from the file.
    virtual Resource* Create(const char* path) = 0;
    virtual void Destroy(Resource* resource) = 0;

    const char* GetTypeName() const { return mTypeName.c_str(); }
    void SetTypeName(const char* name) { mTypeName = name; }

private:
    std::string mTypeName; // set at registration
};

// The handler of a GenericResource type: a resource whose Load fails is never handed out.
template <class T>
class GenericResHandler : public ResourceHandler {
public:
    Resource* Create(const char* path) override
    {
        auto resource = std::make_unique<T>();
        return resource->Load(path) ? resource.release() : nullptr;
    }

    void Destroy(Resource* resource) override
    {
        T* typed = static_cast<T*>(resource);
        typed->Unload();
        delete typed;
    }
};

} // namespace hxCore
