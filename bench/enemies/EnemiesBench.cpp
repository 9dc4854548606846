// A frame of 100 enemies on one floor (grunts, rhinos and soldiers: their updates and the world's
// step, two fixed steps of 1/120 s) against the same bodies making the same probe queries through the
// physics world directly, in the same run. After the usual table the enemies' frame is printed as a
// multiple of the bare queries'; the goal is 3 or less.
#include "BenchGame.h"
#include "RatioReporter.h"

#include "Characters/AI/AICharacter.h"
#include "Objects/Actor/Actor.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/IPhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = hxBench::BenchGame::kFrame;
constexpr int kEnemies = 100;
constexpr const char* kKinds[] = {"bench_grunt", "bench_rhino", "bench_soldier"};

// The queries an enemy's frame makes: a sweep of its sensor left, right, up and down (walls, ceiling,
// ground), a ray down ahead on each side (ledges) and one ahead at eye height (sight).
constexpr float kSweepReach = 0.1f;
constexpr float kSweepThreshold = -0.7f;
constexpr float kLedgeAhead = 0.5f;
constexpr float kLedgeDepth = -1.0f;
constexpr float kSightRange = 5.3125f;
constexpr float kEyeHeight = 0.5f;

// A floor from x -20 to 220 between two walls, the hero near its left end and the enemies 2 apart from
// x 10 on, out of its sight.
std::string Room()
{
    std::string room = "level test pak=test\n"
                       "type bench_grunt AICharacterGrunt PhysicsMode=1 Health=10\n"
                       "type bench_rhino AICharacterRhino PhysicsMode=1 Health=30\n"
                       "type bench_soldier AICharacterSoldier PhysicsMode=1 Health=30 VisionRange=9\n"
                       "room bench_room pak=bench_room\n"
                       "object PlayerSpawnPoint bench_spawn Position=-15,1,0\n";
    for (int i = 0; i < kEnemies; ++i)
        room += std::string("object ") + kKinds[i % 3] + " bench_enemy_" + std::to_string(i) +
                " Position=" + std::to_string(10 + 2 * i) + ",0.75,0\n";
    return room + "collision bench_room.col\n"
                  "box 100 -1 240 2\n"
                  "box -21 5 2 10\n"
                  "box 221 5 2 10\n";
}

struct Enemies {
    hxBench::BenchGame game{Room().c_str()};
    std::vector<AICharacter*> all;

    Enemies()
    {
        if (!game.IsReady())
            return;
        for (int i = 0; i < kEnemies; ++i) {
            const std::string name = "bench_enemy_" + std::to_string(i);
            hxGame::Object* object = hxGame::GetObjectManager()->FindObjectByName(name.c_str()).GetPointer();
            if (object == nullptr || object->IsA(AICharacter::sClassId) == 0)
                continue;
            auto* enemy = static_cast<AICharacter*>(object);
            if (enemy->GetSensor() != nullptr && enemy->GetPhysicsObject() != nullptr)
                all.push_back(enemy);
        }
    }

    bool IsReady() const { return static_cast<int>(all.size()) == kEnemies; }
};

// The game on the room, every enemy standing on the floor; made once for the run.
Enemies& Level()
{
    static Enemies enemies;
    return enemies;
}

bool Ready(benchmark::State& state)
{
    if (Level().IsReady())
        return true;
    state.SkipWithError("not every enemy is on the floor with its bodies");
    return false;
}

void EnemiesFrame(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Enemies& level = Level();
    for (auto _ : state) {
        for (AICharacter* enemy : level.all)
            enemy->Update(kFrame);
        level.game.World().Step(kFrame);
    }
}

// One enemy's queries, made on its own bodies through the world.
void Probe(const AICharacter& enemy, hxPhysics::IPhysicsWorld& world)
{
    hxPhysics::IPhysicsObject* sensor = enemy.GetSensor();
    hxPhysics::IPhysicsObject* body = enemy.GetPhysicsObject();
    const Vector3 at = enemy.GetPosition();
    const Vector3 directions[] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    hxPhysics::SweepHitResult sweep;
    for (const Vector3& direction : directions)
        benchmark::DoNotOptimize(
            sensor->ConvexSweep(at, at + direction * kSweepReach, &sweep, nullptr, &direction, kSweepThreshold, 0, 0));
    hxPhysics::HitResult ray;
    const uint16_t group = body->GetCollisionGroup();
    const uint16_t mask = body->GetCollisionMask();
    for (const float side : {-kLedgeAhead, kLedgeAhead})
        benchmark::DoNotOptimize(world.RayTest(at + Vector3(side, 0.0f, 0.0f), at + Vector3(side, kLedgeDepth, 0.0f),
                                               &ray, nullptr, group, mask));
    const Vector3 eye = at + Vector3(0.0f, kEyeHeight, 0.0f);
    const float ahead = static_cast<float>(enemy.GetFacing()) * kSightRange;
    benchmark::DoNotOptimize(body->RayTest(eye, eye + Vector3(ahead, 0.0f, 0.0f), &ray, nullptr, 0, 0));
}

// The same bodies in the same world, without the enemies' per-step actions.
void BareQueriesFrame(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Enemies& level = Level();
    hxPhysics::IPhysicsWorld& world = level.game.World();
    for (AICharacter* enemy : level.all)
        if (hxPhysics::PhysicsAction* action = enemy->GetPhysicsAction())
            world.RemoveAction(action);
    for (auto _ : state) {
        for (const AICharacter* enemy : level.all)
            Probe(*enemy, world);
        world.Step(kFrame);
    }
    for (AICharacter* enemy : level.all)
        if (hxPhysics::PhysicsAction* action = enemy->GetPhysicsAction())
            world.AddAction(action);
}

BENCHMARK(BareQueriesFrame)->Name("EnemiesFrame/baseline");
BENCHMARK(EnemiesFrame)->Name("EnemiesFrame/enemies");

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
