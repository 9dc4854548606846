#pragma once

#include "VexaroonApp.h"
#include "Input/vxInputActionMapper.h"
#include "hxcore/input/InputSources.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hxTest {

// Actions a test scripts: a press lasts the next frame; a value or a hold stays until changed.
class ScriptedActionMapper : public vxInputActionMapper {
public:
    bool IsPressed(std::uint32_t action, std::uint32_t focus) const override;
    bool IsHeld(std::uint32_t action, std::uint32_t focus) const override;
    bool IsReleased(std::uint32_t, std::uint32_t) const override { return false; }
    float GetValue(std::uint32_t action, std::uint32_t focus) const override;

    void Press(std::uint32_t action) { mPressed.insert(action); }
    void SetValue(std::uint32_t action, float value) { mValues[action] = value; }
    void EndFrame() { mPressed.clear(); }

private:
    bool Answers(std::uint32_t focus) const { return focus == GetFocus() || (focus == 0 && GetFocus() != cExclusiveFocus); }

    std::set<std::uint32_t> mPressed;
    std::map<std::uint32_t, float> mValues;
};

// The keyboard: the virtual keys a test holds down.
class HeldKeys : public KeySource {
public:
    void Read(VirtualKeyStates& keys) override;
    std::set<std::uint8_t> held;
};

// The game on null devices, with scripted input and every log line kept.
class TestGameApp : public VexaroonApp {
public:
    void VPrint(const char* format, va_list args) override;

    ScriptedActionMapper* mpMapper = nullptr;
    HeldKeys* mpKeys = nullptr;
    std::vector<std::string> mLines;
    // The data folder in place of DATA/PC, when a test has written one.
    std::string mDataRoot;
    bool mRealUiKit = false; // the Lua movie kit in place of the recording fake

protected:
    void CreateDevice() override;
    vxInputActionMapper* CreateInputMapper() override;
    InputManager* NewInputManager() override;
    std::unique_ptr<hxUiKit::Kit> CreateUiKit() override;
};

// A headless game run frame by frame at a fixed 1/60 s: null graphics and sound, the fake UI kit,
// scripted input. Saves start empty.
class GameFixture : public ::testing::Test {
public:
    static constexpr float cFrameTime = 1.0f / 60.0f;

protected:
    static RunOptions Headless();
    // The command line is "vexaroon -headless" and the further arguments; dataRoot replaces DATA/PC.
    void StartGame(const RunOptions& options = Headless(), std::vector<const char*> arguments = {},
                   const std::string& dataRoot = {});
    // The next StartGame plays movies through the real kit.
    void UseRealUiKit() { mRealUiKit = true; }
    void TearDown() override;

    // Update, then render unless the update ended the run; the last update's result is kept.
    void Frame(int count = 1);
    bool Logged(const std::string& fragment) const;
    const char* CurrentState() const;
    ScriptedActionMapper& Mapper() { return *app->mpMapper; }

    std::unique_ptr<TestGameApp> app;
    int mLastUpdate = 1;
    std::vector<const char*> mArguments; // the command line keeps pointers into it
    bool mRealUiKit = false;
};

} // namespace hxTest
