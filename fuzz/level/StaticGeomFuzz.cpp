// Arbitrary bytes as a ".geo" file, loaded and built by a static geometry object.
#include "StaticObjectRun.h"

#include "Level/Static/StaticGeomObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hxFuzz::RunStaticObject(StaticGeomObject::sClassId, "GeomFilename", "staticgeom", data, size);
    return 0;
}
