// One frame's update of 1,000 trigger and camera zones around the standing hero, against the same
// update of 1,000 plain map objects placed with them in the level, so in the same object manager; the
// goal is within 3x.
#include "BenchGame.h"

#include "Objects/MapObjects/MapObject.h"
#include "Objects/Triggers/TriggerZone.h"
#include "hxgame/Objects/ObjectManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kCount = 1000;

// The hero standing at x 0 on a floor, and on a grid of 2-unit steps centred on it kCount zones (trigger
// zones and camera zones in turn, 3 units a side, so a few hold the hero) and kCount plain map objects.
std::string ZoneLevel()
{
    std::string level = "level test pak=test\nroom zone_room pak=zone_room\n"
                        "object PlayerSpawnPoint zone_spawn Position=0,1,0\n";
    for (int i = 0; i < kCount; ++i) {
        const std::string at =
            " Position=" + std::to_string(i % 40 * 2 - 40) + "," + std::to_string(i / 40 * 2 - 24) + ",0";
        const std::string zone = i % 2 != 0 ? "object CameraTrigger zone_" : "object TriggerZone zone_";
        level += zone + std::to_string(i) + at + " BoundsWDH=3,3,2\n";
        level += "object MapObject marker_" + std::to_string(i) + at + "\n";
    }
    return level + "collision zone_room.col\nbox 0 -1 200 2\n";
}

// The zones of the level, or its plain map objects.
std::vector<MapObject*> Collect(bool zones)
{
    std::vector<MapObject*> found;
    for (const auto& [id, object] : hxGame::GetObjectManager()->GetObjectMap()) {
        if (object != nullptr &&
            (zones ? object->IsA(TriggerZone::sClassId) != 0 : object->GetClassId() == MapObject::sClassId))
            found.push_back(static_cast<MapObject*>(object));
    }
    return found;
}

void ZoneFrame(benchmark::State& state, bool zones)
{
    hxBench::BenchGame game(ZoneLevel().c_str());
    const std::vector<MapObject*> objects = game.IsReady() ? Collect(zones) : std::vector<MapObject*>();
    if (objects.size() != kCount) {
        state.SkipWithError("the level does not hold its objects and the hero");
        return;
    }
    for (auto _ : state)
        for (MapObject* object : objects)
            object->Update(hxBench::BenchGame::kFrame);
}

BENCHMARK_CAPTURE(ZoneFrame, markers, false)->Name("ZoneFrame1000/baseline");
BENCHMARK_CAPTURE(ZoneFrame, zones, true)->Name("ZoneFrame1000/zones");

} // namespace
