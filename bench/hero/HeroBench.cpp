// A frame of the hero on the test level (its update and two physics steps with its movement)
// against the same world stepped without the hero's per-step action, in the same run. After the
// usual table the hero's frame is printed as a multiple of the bare world's; the goal is 5 or less.
#include "BenchGame.h"
#include "RatioReporter.h"

#include "Characters/Player/PlayerCharacter.h"
#include "hxphysics/IPhysicsWorld.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kFrame = hxBench::BenchGame::kFrame;

// A room to stand in: a floor, a wall, a one-way platform and two explodables near the spawn.
constexpr const char* kRoom = R"(level test pak=test
room bench_room pak=bench_room
object PlayerSpawnPoint bench_spawn Position=-4,1,0
object Actor bench_barrel_1 Position=3,0.5,0 PhysicsMode=0 Health=10
object Actor bench_barrel_2 Position=5,0.5,0 PhysicsMode=0 Health=10
collision bench_room.col
box 0 -1 30 2
box 14 5 2 10
box -1 3 3 0.5 tag=2
)";

// The game on the room, the hero standing on its floor; made once for the run.
hxBench::BenchGame& Level()
{
    static hxBench::BenchGame game(kRoom);
    return game;
}

void HeroFrame(benchmark::State& state)
{
    hxBench::BenchGame& level = Level();
    if (!level.IsReady()) {
        state.SkipWithError("no hero on the test level");
        return;
    }
    for (auto _ : state) {
        level.Hero()->Update(kFrame);
        level.World().Step(kFrame);
    }
}

void BareWorldFrame(benchmark::State& state)
{
    hxBench::BenchGame& level = Level();
    if (!level.IsReady()) {
        state.SkipWithError("no hero on the test level");
        return;
    }
    hxPhysics::PhysicsAction* action = level.Hero()->GetPhysicsAction();
    if (action != nullptr)
        level.World().RemoveAction(action);
    for (auto _ : state)
        level.World().Step(kFrame);
    if (action != nullptr)
        level.World().AddAction(action);
}

BENCHMARK(BareWorldFrame)->Name("TestRoomFrame/baseline");
BENCHMARK(HeroFrame)->Name("TestRoomFrame/hero");

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
