#include "GameFixture.h"

#include "SaveGame/SaveGameManager.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/input/InputManager.h"
#include "hxcore/platform/CommandLine.h"
#include "platform/uikit/fake/FakeKit.h"

#include <cstdio>

namespace hxTest {

bool ScriptedActionMapper::IsPressed(std::uint32_t action, std::uint32_t focus) const
{
    return Answers(focus) && mPressed.contains(action);
}

bool ScriptedActionMapper::IsHeld(std::uint32_t action, std::uint32_t focus) const
{
    return IsPressed(action, focus) || (Answers(focus) && GetValue(action, focus) != 0.0f);
}

float ScriptedActionMapper::GetValue(std::uint32_t action, std::uint32_t focus) const
{
    const auto found = mValues.find(action);
    return Answers(focus) && found != mValues.end() ? found->second : 0.0f;
}

namespace {

// No pad answers.
class NoPads : public PadSource {
public:
    void Enable(bool) override {}
    bool GetState(int, PadState&) override { return false; }
    void SetState(int, const PadVibration&) override {}
};

} // namespace

void HeldKeys::Read(VirtualKeyStates& keys)
{
    keys.fill(false);
    for (std::uint8_t key : held)
        keys[key] = true;
}

void TestGameApp::VPrint(const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    mLines.emplace_back(line);
}

void TestGameApp::CreateDevice()
{
    VexaroonApp::CreateDevice();
    if (!mDataRoot.empty())
        FileManager::GetInstance().SetDeviceRoot("host", mDataRoot.c_str());
}

vxInputActionMapper* TestGameApp::CreateInputMapper()
{
    mpMapper = new ScriptedActionMapper();
    return mpMapper;
}

InputManager* TestGameApp::NewInputManager()
{
    auto keys = std::make_unique<HeldKeys>();
    mpKeys = keys.get();
    return new PCInputManager(std::make_unique<NoPads>(), std::move(keys));
}

std::unique_ptr<hxUiKit::Kit> TestGameApp::CreateUiKit()
{
    return mRealUiKit ? VexaroonApp::CreateUiKit() : std::make_unique<hxUiKit::FakeKit>();
}

RunOptions GameFixture::Headless()
{
    RunOptions options;
    options.headless = true;
    return options;
}

void GameFixture::StartGame(const RunOptions& options, std::vector<const char*> arguments,
                            const std::string& dataRoot)
{
    mArguments = {"vexaroon", "-headless"};
    mArguments.insert(mArguments.end(), arguments.begin(), arguments.end());
    CommandLine::GetInstance().Set(static_cast<int>(mArguments.size()), mArguments.data());
    SaveGameManager::GetInstance().SetStoredSave(std::nullopt);
    app = std::make_unique<TestGameApp>();
    app->SetRunOptions(options);
    app->mDataRoot = dataRoot;
    app->mRealUiKit = mRealUiKit;
    app->Initialise();
    app->Start();
}

void GameFixture::TearDown()
{
    if (!app)
        return;
    app->Shutdown();
    app.reset();
}

void GameFixture::Frame(int count)
{
    for (int i = 0; i < count; ++i) {
        mLastUpdate = app->Update(cFrameTime);
        if (mLastUpdate != 0)
            app->Render();
        app->mpMapper->EndFrame();
    }
}

bool GameFixture::Logged(const std::string& fragment) const
{
    for (const std::string& line : app->mLines)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

const char* GameFixture::CurrentState() const
{
    const VexaroonApp::AppState* state = app->GetCurrentState();
    return state ? state->GetName() : "";
}

} // namespace hxTest
