// The actors' two hot paths, each against a plain baseline in the same run: one explosion among
// 1,000 explodables (200 actors and 800 parked shards) against a plain distance walk of the same
// ids, and a frame of a 200-actor room against the same update pass over plain map objects. After
// the usual table the time of each path is printed as a multiple of its baseline.

#include "RatioReporter.h"

#include "Debris/Debris.h"
#include "Level/LevelClasses.h"
#include "Level/LevelServices.h"
#include "Objects/Actor/Actor.h"
#include "Objects/Light/Light.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/PhysicsWorld.h"
#include "tools/objects/ObjectWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using hxGame::ObjectManager;

constexpr int kActors = 200;
constexpr int kShards = 800;
constexpr float kFrame = 1.0f / 60.0f;

// An object manager with the explodable list and a physics world, holding the records given.
class Level {
public:
    explicit Level(const hxTools::RecordFileWriter& records)
    {
        CountLevelClasses();
        ObjectManager::Initialise(new ObjectManager);
        ObjectManager& manager = *ObjectManager::GetInstance();
        manager.CreateList(Actor::kExplodableList);
        mWorld.SetGravity(Vector3(0.0f, -50.625f, 0.0f));
        mWorld.SetRunning(1);
        GetLevelServices().mpPhysicsWorld = &mWorld;
        std::vector<uint8_t> bytes = records.Bytes();
        hxCore::MemStream in;
        in.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        mList = manager.CreateList("room");
        manager.ImportObjects(in, mList);
        manager.SetListActive(mList, 1);
    }
    ~Level()
    {
        ObjectManager::Shutdown();
        GetLevelServices() = LevelServices();
    }

    hxPhysics::PhysicsWorld mWorld{nullptr, nullptr};
    hxGame::ObjectList* mList = nullptr;
};

hxTools::PropertyWriter Placed(const std::string& name, float x, float y, int32_t mode)
{
    hxTools::PropertyWriter p;
    p.Text("NameString", name.c_str(), 64).Vector("Position", x, y, 0.0f).S32("PhysicsMode", mode);
    return p;
}

// 200 static actors a unit apart along x, a bomb among them, and 800 shards, parked as they are made.
hxTools::RecordFileWriter Explodables()
{
    hxTools::RecordFileWriter records;
    for (int i = 0; i < kActors; ++i) {
        const std::string name = "actor" + std::to_string(i);
        records.Add(Actor::sClassId, hxTools::NameId(name.c_str()),
                    Placed(name, static_cast<float>(i), 0.0f, 0).S32("CanBeDestroyed", 0));
    }
    records.Add(Actor::sClassId, hxTools::NameId("bomb"),
                Placed("bomb", 100.5f, 0.0f, 0).S32("ExplosionsCauseDamage", 1));
    for (int i = 0; i < kShards; ++i) {
        const std::string name = "shard" + std::to_string(i);
        records.Add(Debris::sClassId, hxTools::NameId(name.c_str()), Placed(name, -100.0f, -100.0f, 1));
    }
    return records;
}

void Explode(benchmark::State& state)
{
    Level level(Explodables());
    auto* bomb = static_cast<Actor*>(ObjectManager::GetInstance()->FindObjectByName("bomb").GetPointer());
    for (auto _ : state)
        bomb->Explode(bomb->GetPosition());
}

// The same ids walked as an explosion must: each re-found, tested and measured against the radius.
void ExplodeDistanceWalk(benchmark::State& state)
{
    Level level(Explodables());
    ObjectManager& manager = *ObjectManager::GetInstance();
    const Vector3 centre(100.5f, 0.0f, 0.0f);
    for (auto _ : state) {
        std::vector<uint32_t> ids;
        manager.FindList(Actor::kExplodableList)->Walk([&](hxGame::ObjectRef<hxGame::Object>& e) {
            ids.push_back(e.GetId());
        });
        int inRange = 0;
        for (uint32_t id : ids) {
            hxGame::ObjectRef<hxGame::Object> keep = manager.FindObject(id);
            hxGame::Object* object = keep.Get();
            if (object == nullptr || !object->IsUpdatable() || !object->IsA(Actor::sClassId))
                continue;
            const Actor& actor = *static_cast<Actor*>(object);
            inRange += Length(actor.GetClosestPoint(centre) - centre) < 2.0f ? 1 : 0;
        }
        benchmark::DoNotOptimize(inRange);
    }
}

hxTools::RecordFileWriter Room(uint32_t classId, int32_t mode)
{
    hxTools::RecordFileWriter records;
    for (int i = 0; i < kActors; ++i) {
        const std::string name = "object" + std::to_string(i);
        records.Add(classId, hxTools::NameId(name.c_str()),
                    Placed(name, static_cast<float>(i % 20) * 2.0f, static_cast<float>(i / 20) * 2.0f, mode));
    }
    return records;
}

void RoomFrame(benchmark::State& state)
{
    Level level(Room(Actor::sClassId, 0));
    for (auto _ : state) {
        Light::ResetLightTable();
        ObjectManager::GetInstance()->Update(kFrame);
        level.mWorld.Step(kFrame);
        ObjectManager::GetInstance()->Render();
    }
}

void RoomFramePlainObjects(benchmark::State& state)
{
    Level level(Room(MapObject::sClassId, 0));
    ObjectManager& manager = *ObjectManager::GetInstance();
    level.mList->Walk([&](hxGame::ObjectRef<hxGame::Object>& e) { manager.EnableUpdate(e.GetId(), 1); });
    for (auto _ : state) {
        manager.Update(kFrame);
        manager.Render();
    }
}

BENCHMARK(ExplodeDistanceWalk)->Name("Explode1000/baseline");
BENCHMARK(Explode)->Name("Explode1000/actor");
BENCHMARK(RoomFramePlainObjects)->Name("RoomFrame200/baseline");
BENCHMARK(RoomFrame)->Name("RoomFrame200/actors");

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
