/*
 * Compiles a level description, writes the files to a scratch folder and runs the game on them
 * without a display, so that benchmarks can time real frames. The constructor does it all in
 * order: build, command line, run options, start, then 120 frames; if the build fails it stops
 * early and leaves no app. BenchApp overrides the game's creation steps to swap in the folder, the
 * scripted pad and the fake kit. A caller must see IsReady return true before using World,
 * SetStickX or Frame, which need the app and the pad.
 */
#include "BenchGame.h"

#include "FakeInputSources.h"
#include "ScriptedInput.h"

#include "Characters/Player/PlayerCharacter.h"
#include "RunOptions.h"
#include "SaveGame/SaveGameManager.h"
#include "VexaroonApp.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/input/InputManager.h"
#include "hxcore/platform/CommandLine.h"
#include "platform/uikit/fake/FakeKit.h"
#include "tools/level/LevelCompiler.h"

#include <cstdio>
#include <string>

namespace hxBench {
namespace {

// The game reading its level from the bench's folder and its pad from the bench's script.
class BenchApp : public VexaroonApp {
public:
    BenchApp(std::string root, hxTest::ScriptedPad*& pad) : mRoot(std::move(root)), mpPad(pad) {}
    void VPrint(const char*, va_list) override {}

protected:
    void CreateDevice() override
    {
        VexaroonApp::CreateDevice();
        // Set after the base call, so this root replaces any the base has set for the host device.
        FileManager::GetInstance().SetDeviceRoot("host", mRoot.c_str());
    }
    InputManager* NewInputManager() override
    {
        auto pad = std::make_unique<hxTest::ScriptedPad>();
        // The pointer is taken before the move, which leaves pad empty. It goes through the
        // reference into BenchGame::mpPad, which SetStickX uses.
        mpPad = pad.get();
        return new PCInputManager(std::move(pad), std::make_unique<hxTest::FakeKeySource>());
    }
    std::unique_ptr<hxUiKit::Kit> CreateUiKit() override { return std::make_unique<hxUiKit::FakeKit>(); }

private:
    std::string mRoot;
    hxTest::ScriptedPad*& mpPad;
};

} // namespace

BenchGame::BenchGame(const char* level)
{
    LevelCompiler compiler;
    std::vector<LevelCompiler::OutputFile> files;
    std::string error;
    if (!compiler.Read(level, "bench.lvl", error) || !compiler.Build(files, error)) {
        std::fprintf(stderr, "The bench level does not build: %s\n", error.c_str());
        return;
    }
    for (const LevelCompiler::OutputFile& file : files)
        mDir.Write(file.name, file.bytes);

    CommandLine::GetInstance().Set(static_cast<int>(mArguments.size()), mArguments.data());
    SaveGameManager::GetInstance().SetStoredSave(std::nullopt);
    RunOptions options;
    options.headless = true;
    options.testRun = true;
    options.fixedDt = kFrame;
    mApp = std::make_unique<BenchApp>(mDir.Name(), mpPad);
    mApp->SetRunOptions(options);
    mApp->Initialise();
    mApp->Start();
    Frame(120);
}

BenchGame::~BenchGame()
{
    // There is no app when the level failed to build. The scratch folder is declared before the
    // app, so it outlasts it.
    if (mApp)
        mApp->Shutdown();
}

// The app is tested first, so nothing is called through it when it is null.
bool BenchGame::IsReady() const { return mApp && mpPad && Hero() != nullptr && mApp->GetPhysicsWorld() != nullptr; }

PlayerCharacter* BenchGame::Hero() const { return GetPlayerCharacter(); }

hxPhysics::IPhysicsWorld& BenchGame::World() const { return *mApp->GetPhysicsWorld(); }

void BenchGame::SetStickX(float x) { mpPad->Set(0, x); }

void BenchGame::Frame(int count)
{
    for (int i = 0; i < count; ++i)
        mApp->Update(kFrame);
}

} // namespace hxBench
