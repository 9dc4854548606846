// Arbitrary bytes as a ".col" file, loaded and built into bodies and a debug mesh by a static
// collision object.
#include "StaticObjectRun.h"

#include "Level/Static/StaticCollisionObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hxFuzz::RunStaticObject(StaticCollisionObject::sClassId, "CollisionFilename", "collision", data, size);
    return 0;
}
