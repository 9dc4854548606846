// A frame of the hero on the test level (its update and two physics steps with its movement)
// against the same world stepped without the hero's per-step action, in the same run. After the
// usual table the hero's frame is printed as a multiple of the bare world's; the goal is 5 or less.
#include "RatioReporter.h"
#include "ScratchDir.h"

#include "Characters/Player/PlayerCharacter.h"
#include "RunOptions.h"
#include "SaveGame/SaveGameManager.h"
#include "VexaroonApp.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/platform/CommandLine.h"
#include "hxphysics/IPhysicsWorld.h"
#include "platform/uikit/fake/FakeKit.h"
#include "tools/level/LevelCompiler.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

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

// The game on its null devices, quiet, reading the level from a folder of its own, with movies
// played by the fake kit.
class BenchApp : public VexaroonApp {
public:
    explicit BenchApp(std::string root) : mRoot(std::move(root)) {}
    void VPrint(const char*, va_list) override {}

protected:
    void CreateDevice() override
    {
        VexaroonApp::CreateDevice();
        FileManager::GetInstance().SetDeviceRoot("host", mRoot.c_str());
    }
    std::unique_ptr<hxUiKit::Kit> CreateUiKit() override { return std::make_unique<hxUiKit::FakeKit>(); }

private:
    std::string mRoot;
};

// The headless game on the test level, the hero standing on its floor; made once for the run.
class HeroLevel {
public:
    static HeroLevel& Get()
    {
        static HeroLevel level;
        return level;
    }

    PlayerCharacter* Hero() const { return GetPlayerCharacter(); }
    hxPhysics::IPhysicsWorld& World() const { return *mApp->GetPhysicsWorld(); }
    bool IsReady() const { return Hero() != nullptr && mApp->GetPhysicsWorld() != nullptr; }

private:
    HeroLevel()
    {
        LevelCompiler compiler;
        std::vector<LevelCompiler::OutputFile> files;
        std::string error;
        if (!compiler.Read(kRoom, "test.lvl", error) || !compiler.Build(files, error)) {
            std::fprintf(stderr, "The bench room does not build: %s\n", error.c_str());
            return;
        }
        for (const LevelCompiler::OutputFile& file : files)
            mDir.Write(file.name, file.bytes);

        CommandLine::GetInstance().Set(static_cast<int>(mArguments.size()), mArguments.data());
        SaveGameManager::GetInstance().SetStoredSave(std::nullopt);
        RunOptions options;
        options.headless = true;
        options.testRun = true;
        mApp = std::make_unique<BenchApp>(mDir.Name());
        mApp->SetRunOptions(options);
        mApp->Initialise();
        mApp->Start();
        // The hero falls from its spawn point and comes to rest.
        for (int i = 0; i < 120; ++i)
            mApp->Update(kFrame);
    }
    ~HeroLevel()
    {
        if (mApp)
            mApp->Shutdown();
    }

    hxTest::ScratchDir mDir;
    std::vector<const char*> mArguments{"vexaroon", "-headless"};
    std::unique_ptr<BenchApp> mApp;
};

void HeroFrame(benchmark::State& state)
{
    HeroLevel& level = HeroLevel::Get();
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
    HeroLevel& level = HeroLevel::Get();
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
