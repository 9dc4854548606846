// Imports arbitrary bytes as a room's object file: the room is made from it, activated and run for
// ten frames of gameplay (actors with their bodies, explosions, debris, lights and the level's
// managers), then the objects are written back. Records can name the sample classes, which cover
// every property kind, and the game's level classes. Among the seeds are the demo levels' rooms as
// `hxlevel --files` writes them; they run as any input does, without a hero or a level around them.
#include "MemoryFile.h"
#include "ObjectWorld.h"
#include "Once.h"

#include "Level/LevelServices.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/DebrisManager.h"
#include "Managers/ExplosionManager.h"
#include "Managers/LevelManagers.h"
#include "Managers/ObjectCuller.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/Actor.h"
#include "Objects/Light/Light.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxphysics/PhysicsWorld.h"

#include <cstdint>
#include <vector>

namespace {

constexpr const char* kRoom = "fuzzroom";
constexpr float kFrame = 1.0f / 60.0f;

// The run's object manager, the room's file and the level's physics world.
// The particle manager loads its 33 pools of effects when made, far more work than most inputs reach,
// so it lives for the whole run and each input hands it back without particles.
struct ActorWorld {
    ActorWorld()
    {
        physics.SetGravity(Vector3(0.0f, -50.625f, 0.0f));
        objects.Manager().CreateObjectByName(ParticleManager::sClassName, ParticleManager::kObjectName, 0);
    }

    hxFuzz::ObjectWorld objects;
    hxFuzz::MemoryFile file{"fuzzroom.hxo"};
    hxPhysics::PhysicsWorld physics{nullptr, nullptr};
};

// The level's exit order, but the particle manager only lets its particles go: they follow bodies
// that the objects' destruction frees. Answers the particle manager's id (0 when an input ended it).
std::uint32_t EndLevel(hxGame::ObjectManager& manager)
{
    manager.DestroyObjectByName(ChargeOrbManager::kObjectName);
    ParticleManager* particles = ParticleManager::Find();
    if (particles != nullptr)
        particles->RemoveAllParticles();
    manager.DestroyObjectByName(ExplosionManager::kObjectName);
    return particles != nullptr ? particles->GetId() : 0;
}

} // namespace

// An input here reaches much of the game (some 12,000 coverage features), and libFuzzer's entropic
// schedule reweighs every feature a run touches after every run: that took more than half the time.
// The plain schedule is the default; a flag on the command line, read after it, still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char plainSchedule[] = "-entropic=0";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), plainSchedule);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    hxFuzz::Once<ActorWorld>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ActorWorld& world = hxFuzz::Once<ActorWorld>();
    world.file.Set(data, size);
    hxGame::ObjectManager& manager = world.objects.Manager();
    manager.CreateList(Actor::kExplodableList);
    DebrisManager debris;
    ObjectCuller culler;
    LevelServices& services = GetLevelServices();
    services.mpPhysicsWorld = &world.physics;
    services.mpDebrisManager = &debris;
    services.mpObjectCuller = &culler;
    LevelManagers::Create();

    hxGame::ObjectRef<hxGame::Object> room = manager.CreateObjectByName("Room", kRoom, 0);
    if (hxGame::Object* made = room.Get()) {
        made->SetActive(1);
        for (int frame = 0; frame < 10; ++frame) {
            Light::ResetLightTable();
            manager.Update(kFrame);
            world.physics.Step(kFrame);
            culler.Update();
            manager.Render();
        }
        made->SetActive(0);
    }
    std::vector<uint8_t> written(manager.WriteObjects(nullptr, nullptr));
    hxCore::MemStream out;
    if (!written.empty() && out.Open(written.data(), static_cast<uint32_t>(written.size()), 0))
        manager.WriteObjects(&out, nullptr);

    // The level's exit order: managers, debris, then the rest.
    const std::uint32_t particles = EndLevel(manager);
    debris.Clear();
    room.Reset();
    world.objects.Clear(Actor::kExplodableList, particles);
    services = LevelServices();
    return 0;
}
