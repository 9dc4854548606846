// Imports arbitrary bytes as a room's object file: the room is made from it, activated and run for
// ten frames of gameplay (actors with their bodies, explosions, debris, lights and the level's
// managers), then the objects are written back. Records can name the sample classes, which cover
// every property kind, and the game's level classes.
#include "HostFolder.h"
#include "QuietRun.h"

#include "Level/LevelServices.h"
#include "Level/Room.h"
#include "Managers/DebrisManager.h"
#include "Managers/LevelManagers.h"
#include "Managers/ObjectCuller.h"
#include "Objects/Actor/Actor.h"
#include "Objects/Light/Light.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/PhysicsWorld.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static hxFuzz::QuietRun run;
    static const hxFuzz::HostFolder folder("object_import");
    if (!folder.Write("fuzzroom.hxo", data, size))
        return 0;

    hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
    hxGame::ObjectManager& manager = *hxGame::ObjectManager::GetInstance();
    manager.CreateList(Actor::kExplodableList);
    hxPhysics::PhysicsWorld world(nullptr, nullptr);
    world.SetGravity(Vector3(0.0f, -50.625f, 0.0f));
    DebrisManager debris;
    ObjectCuller culler;
    LevelServices& services = GetLevelServices();
    services.mpPhysicsWorld = &world;
    services.mpDebrisManager = &debris;
    services.mpObjectCuller = &culler;
    LevelManagers::Create();

    hxGame::ObjectRef<hxGame::Object> room = manager.CreateObjectByName("Room", "fuzzroom", 0);
    if (hxGame::Object* made = room.Get()) {
        made->SetActive(1);
        for (int frame = 0; frame < 10; ++frame) {
            Light::ResetLightTable();
            manager.Update(1.0f / 60.0f);
            world.Step(1.0f / 60.0f);
            culler.Update();
            manager.Render();
        }
        made->SetActive(0);
    }
    std::vector<uint8_t> written(manager.WriteObjects(nullptr, nullptr));
    hxCore::MemStream out;
    if (!written.empty() && out.Open(written.data(), static_cast<uint32_t>(written.size()), 0))
        manager.WriteObjects(&out, nullptr);

    // The level's exit order: managers, debris, rooms.
    LevelManagers::Destroy();
    debris.Clear();
    manager.DestroyObject(room);
    manager.PurgeDeadObjects();
    services = LevelServices();
    hxGame::ObjectManager::Shutdown();
    return 0;
}
