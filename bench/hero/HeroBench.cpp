// A frame of the hero on the test level (its update and two physics steps with its movement)
// against the same world stepped without the hero's per-step action, in the same run. After the
// usual table the hero's frame is printed as a multiple of the bare world's; the goal is 5 or less.
#include "RatioReporter.h"

#include "GameFixture.h"
#include "ScratchDir.h"

#include "Characters/Player/PlayerCharacter.h"
#include "SaveGame/SaveGameManager.h"
#include "hxcore/platform/CommandLine.h"
#include "hxphysics/IPhysicsWorld.h"
#include "tools/level/LevelCompiler.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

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
        if (!compiler.Read(hxTest::GameFixture::kTestLevel, "test.lvl", error) || !compiler.Build(files, error)) {
            std::fprintf(stderr, "The test level does not build: %s\n", error.c_str());
            return;
        }
        for (const LevelCompiler::OutputFile& file : files)
            mDir.Write(file.name, file.bytes);

        CommandLine::GetInstance().Set(static_cast<int>(mArguments.size()), mArguments.data());
        SaveGameManager::GetInstance().SetStoredSave(std::nullopt);
        RunOptions options;
        options.headless = true;
        options.testRun = true;
        mApp = std::make_unique<hxTest::TestGameApp>();
        mApp->SetRunOptions(options);
        mApp->mDataRoot = mDir.Name();
        mApp->mPadInput = true;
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
    std::unique_ptr<hxTest::TestGameApp> mApp;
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
