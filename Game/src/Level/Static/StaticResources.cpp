/*
 * Connects two resource type names to the classes that load them, and disconnects them again.
 */
#include "Level/Static/StaticResources.h"

#include "Level/Static/StaticCollisionData.h"
#include "Level/Static/StaticGeomData.h"
#include "hxcore/resource/ResourceManager.h"

void RegisterStaticResourceHandlers()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    // These names must match those passed to Load: StaticGeomObject::Build, for one, casts the
    // result to StaticGeomData without checking its type.
    resources.RegisterHandler("collision", std::make_unique<hxCore::GenericResHandler<StaticCollisionData>>());
    resources.RegisterHandler("staticgeom", std::make_unique<hxCore::GenericResHandler<StaticGeomData>>());
}

void UnregisterStaticResourceHandlers()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    resources.UnregisterHandler("collision");
    resources.UnregisterHandler("staticgeom");
}
