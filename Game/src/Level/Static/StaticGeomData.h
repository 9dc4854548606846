#pragma once

#include "Level/Static/GeoFile.h"
#include "hxcore/resource/Resource.h"

// The "staticgeom" resource: a checked ".geo" image and its parsed view.
class StaticGeomData : public hxCore::GenericResource {
public:
    ~StaticGeomData() override { Unload(); }

    bool Load(const char* path) override;
    void Unload() override;

    const uint8_t* GetImage() const { return static_cast<const uint8_t*>(mpImage); }
    const Geo::File& GetFile() const { return mFile; }

private:
    void* mpImage = nullptr;
    Geo::File mFile;
};
