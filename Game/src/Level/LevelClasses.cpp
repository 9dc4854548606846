#include "Level/LevelClasses.h"

#include "Level/Room.h"
#include "Level/Skybox.h"
#include "Level/Static/StaticCollisionObject.h"
#include "Level/Static/StaticGeomObject.h"
#include "Objects/MapObjects/MapObject.h"
#include "Objects/MapObjects/PlayerSpawnPoint.h"

#include <iterator>

int CountLevelClasses()
{
    static const hxGame::CreateFunc kFactories[] = {&MapObject::Create,          &PlayerSpawnPoint::Create,
                                                    &Room::Create,               &Skybox::Create,
                                                    &StaticCollisionObject::Create, &StaticGeomObject::Create};
    return static_cast<int>(std::size(kFactories));
}
