#pragma once

#include "Input/vxInputActionMapper.h"
#include "Level/LevelSounds.h"
#include "Level/Room.h"
#include "Managers/DebrisManager.h"
#include "Managers/ObjectCuller.h"
#include "ScratchDir.h"
#include "ScriptedInput.h"
#include "VexaroonApp.h"
#include "hxcore/input/InputSources.h"
#include "hxcore/platform/Timer.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/PhysicsObject.h"
#include "hxrender/Renderer/Viewport.h"
#include "tools/objects/ObjectWriter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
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
    bool Answers(std::uint32_t focus) const
    {
        return focus == GetFocus() || (focus == 0 && GetFocus() != kExclusiveFocus);
    }

    std::set<std::uint32_t> mPressed;
    std::map<std::uint32_t, float> mValues;
};

// The keyboard: the virtual keys a test holds down.
class HeldKeys : public KeySource {
public:
    void Read(VirtualKeyStates& keys) override;
    std::set<std::uint8_t> held;
};

// The game on null devices, with scripted input and every log line kept; sound mixes only as frames
// pass.
class TestGameApp : public VexaroonApp {
public:
    void VPrint(const char* format, va_list args) override;

    // Null while the game's own mapper reads the scripted pad.
    ScriptedActionMapper* mpMapper = nullptr;
    HeldKeys* mpKeys = nullptr;
    ScriptedPad* mpPad = nullptr;
    bool mPadInput = false; // the game's mapper over the scripted pad in place of scripted actions
    std::vector<std::string> mLines;
    // The data folder in place of DATA/PC, when a test has written one.
    std::string mDataRoot;
    bool mRealUiKit = false; // the Lua movie kit in place of the recording fake

protected:
    void CreateDevice() override;
    vxInputActionMapper* CreateInputMapper() override;
    InputManager* NewInputManager() override;
    std::unique_ptr<hxUiKit::Kit> CreateUiKit() override;
    hxSound::OutputType GetSoundOutput() const override { return hxSound::OutputType::Manual; }
};

// A clock that moves only when a test moves it.
class ManualTimer : public Timer {
public:
    void Reset() override { mStart = mNow; }
    std::uint64_t GetElapsedMicroseconds() override { return mNow - mStart; }
    std::uint64_t GetDeltaMicroseconds() override
    {
        const std::uint64_t delta = mNow - mLast;
        mLast = mNow;
        return delta;
    }
    void AdvanceMilliseconds(std::uint64_t ms) { mNow += ms * 1000; }

private:
    std::uint64_t mNow = 0;
    std::uint64_t mStart = 0;
    std::uint64_t mLast = 0;
};

// Frames of pad input: the buttons (PadButton bits) and left stick held for a number of frames.
struct PadStep {
    int frames;
    std::uint16_t buttons = 0;
    float leftX = 0.0f;
    float leftY = 0.0f;
};

// A headless game run frame by frame at a fixed frame time, 1/60 s unless the run options give
// another: null graphics, sound on a manual clock, the fake UI kit, scripted input. Saves start empty.
class GameFixture : public ::testing::Test {
public:
    // The "test" level: one room with a floor from x -20 to 20 (top y 0), a wall at its right end, a
    // ledge block on the left (top y 3, edge at x -6), a one-way platform (x 2..6, top y 3.25), the
    // spawn point at (0, 1) and two explodable actors with short fuses at x 7 and 9.
    static const char kTestLevel[];
    static constexpr float kFrameTime = 1.0f / 60.0f;
    static constexpr std::uint32_t kSceneLights = 8;
    static constexpr float kCameraDistance = 30.0f;

protected:
    static RunOptions Headless();
    // The command line is "vexaroon -headless" and the further arguments; dataRoot replaces DATA/PC.
    void StartGame(const RunOptions& options = Headless(), std::vector<const char*> arguments = {},
                   const std::string& dataRoot = {});
    // The next StartGame plays movies through the real kit.
    void UseRealUiKit() { mRealUiKit = true; }
    // The level state on the level a description compiles to, run as the "test" level with the
    // game's input mapper over the scripted pad; one frame has run when it returns.
    void StartTestLevel(const std::string& description = kTestLevel);
    // The same, with a short tone for each of the given entries of the level's positional and plain
    // sound tables.
    void StartTestLevel(const std::string& description, const std::vector<std::uint32_t>& positional,
                        const std::vector<std::uint32_t>& plain = {});
    void TearDown() override;

    // Update by the fixed frame time, then render unless the update ended the run; the last update's
    // result is kept.
    void Frame(int count = 1);
    bool Logged(const std::string& fragment) const;
    // The current language's game strings become those of a table image, which stays with the
    // fixture while the game reads it.
    void LoadStrings(std::vector<std::uint8_t> table);
    const char* CurrentState() const;
    ScriptedActionMapper& Mapper() { return *app->mpMapper; }
    ScriptedPad& Pad() { return *app->mpPad; }
    vxInputActionMapper& Input() { return *app->GetInputMapper(); }
    // Each step's pad state for its frames; the pad is released after the last step.
    void Play(std::initializer_list<PadStep> steps);

    // Gameplay without the level state: the headless game's services, a scene viewport of 8 light
    // slots seen by the game camera, a physics world at the tuned gravity, the debris manager (on a
    // manual sound clock), the object culler and the level's managers with their particle pools.
    // Files the level reads are written below a scratch folder that becomes the data root.
    void StartLevelWorld();
    void WriteDataFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // One room made from its object file, and object types when given; not yet active.
    Room* LoadRoom(const hxTools::RecordFileWriter& objects, const hxTools::RecordFileWriter* types = nullptr);
    void ActivateRoom() { mRoom->SetActive(1); }
    // The level's sound tables, holding a short tone for each of the given positional and plain
    // entries.
    void LoadLevelSounds(const std::vector<std::uint32_t>& positional, const std::vector<std::uint32_t>& plain = {});
    // The channel that plays the running level's positional (or plain) sound, and its volume as a
    // share of the sound-effect volume; -1 and 0 when it is not playing.
    std::pair<int, float> PositionalSoundChannel(std::uint32_t index) const;
    std::pair<int, float> PlainSoundChannel(std::uint32_t index) const;
    // A static box in the world in the level's static collision groups, tagged (2 one-way, 4 blocks
    // explosions).
    hxPhysics::PhysicsObject* AddStaticBox(const Vector3& centre, const Vector3& size, int tag = 0);
    // Fixed 1/60 s frames of gameplay in the application's order: the light table, the objects,
    // the physics step and the culler; then the objects draw. Answers the scene's fragment count.
    std::uint32_t GameFrame(int count = 1, float dt = kFrameTime);
    hxGame::ObjectManager& Objects() { return *hxGame::GetObjectManager(); }

    template <class T>
    T* Find(const char* name)
    {
        hxGame::Object* object = Objects().FindObjectByName(name).GetPointer();
        return object != nullptr && object->IsA(T::sClassId) ? static_cast<T*>(object) : nullptr;
    }

    std::unique_ptr<TestGameApp> app;
    int mLastUpdate = 1;
    std::unique_ptr<ScratchDir> mLevelDir;
    std::unique_ptr<DebrisManager> mpDebris;
    std::unique_ptr<ObjectCuller> mpCuller;
    std::unique_ptr<LevelSounds> mpSounds;
    std::unique_ptr<Viewport> mpSceneViewport;
    ManualTimer* mpSoundClock = nullptr; // owned by the debris manager
    hxGame::ObjectRef<Room> mRoom;
    std::vector<std::unique_ptr<hxPhysics::PhysicsObject>> mStatics;
    std::vector<const char*> mArguments; // the command line keeps pointers into it
    bool mRealUiKit = false;
    bool mPadInput = false;
    std::unique_ptr<ScratchDir> mTestLevelDir;
    std::vector<std::uint8_t> mStrings;
    // Files the next StartTestLevel writes beside the level, by path below the data root.
    std::map<std::string, std::vector<std::uint8_t>> mLevelFiles;

    // A one-triangle model file on a skeleton of two joints, "root" and its child "tip".
    static std::vector<std::uint8_t> TwoJointModel();
    // An animation file of one still joint lasting the given seconds.
    static std::vector<std::uint8_t> StillAnimation(float seconds = 1.0f);

private:
    void StopLevelWorld();
    // A sound file of a short tone, as the level's sound tables load it.
    static std::vector<std::uint8_t> ToneFile();
    static std::pair<int, float> SoundChannel(const hxAudio::AudioResource* sound);
    static void WriteTones(const ScratchDir& dir, const std::vector<std::uint32_t>& positional,
                           const std::vector<std::uint32_t>& plain);
};

} // namespace hxTest
