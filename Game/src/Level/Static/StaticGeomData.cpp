/*
 * Loads a geometry image and parses it, keeping both results or neither.
 */
#include "Level/Static/StaticGeomData.h"

#include "Level/Static/ResourceImage.h"

bool StaticGeomData::Load(const char* path)
{
    uint32_t size = 0;
    mpImage = LoadResourceImage(path, size);
    if (mpImage == nullptr)
        return false;
    if (!Geo::Parse(mpImage, size, path, mFile)) {
        Unload();
        return false;
    }
    return true;
}

void StaticGeomData::Unload()
{
    // The view goes first because its vertex pointers point into the image.
    mFile = Geo::File();
    UnloadResourceImage(mpImage);
}
