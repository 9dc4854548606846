#pragma once

#include "Debug/DebugPostEffect.h"
#include "GameLog.h"
#include "Level/ModelPoolManager.h"
#include "Managers/DebrisManager.h"
#include "Managers/ObjectCuller.h"
#include "RunOptions.h"
#include "SaveGame/Progress.h"
#include "Settings/GameSettings.h"
#include "UI/ScreenStandIns.h"
#include "hxcore/StateMachine.h"
#include "hxcore/geometry/AABB.h"
#include "hxcore/maths/ScreenPosition.h"
#include "hxgame/Console/ConsoleEventHandler.h"
#include "hxgame/GameApp.h"
#include "platform/sound/SoundTypes.h"

#include <cstdint>
#include <memory>

class FileDevice;

class FUIViewport;
class FreeCamera;
class FrontEndState;
class OrbitCamera;
class PCAnalytics;
class RumbleController;
class vxDebugFragment;
class PackFile;
struct PakPair;
class SaveGameState;
class TextRenderable;
class vxInputActionMapper;
class Timer;
class VexaroonFlashPlayer;
class VexaroonFUIListener;
namespace hxUiKit {
class Kit;
}
namespace hxGame {
class ObjectList;
}
namespace hxPhysics {
class IPhysicsWorld;
}

// The game's application object: owns the game services, the state machine of the eight states,
// the cameras, the Flash UI, the progress records and the frame.
class VexaroonApp : public hxGame::GameApp,
                    public hxGame::StateMachine<VexaroonApp>,
                    public hxGame::ConsoleEventHandler {
public:
    using AppState = hxGame::StateMachine<VexaroonApp>::BaseState;

    static constexpr float kScreenWidth = 1280.0f;
    static constexpr float kScreenHeight = 720.0f;
    static constexpr std::uint32_t kFocusGameplay = 1;
    static constexpr std::uint32_t kFocusCutscene = 2;
    static constexpr std::uint32_t kFocusDebugList = 3;
    static constexpr std::uint32_t kFocusMenus = 4;
    static constexpr std::uint32_t kFocusDebugMenu = 8;

    VexaroonApp();
    ~VexaroonApp() override;

    static VexaroonApp* GetInstance();

    // Set before Initialise: the switches of this run.
    void SetRunOptions(const RunOptions& options) { mOptions = options; }
    const RunOptions& GetRunOptions() const { return mOptions; }
    // 0, or 1 after a fatal check, an unwritten results file or input recording, a failed autosave or a
    // test run that the frame cap ended; 128 and the signal's number after a stop signal.
    int GetExitStatus() const { return mExitStatus; }
    void SetFailed() { mExitStatus = 1; }

    // The application's, not the state machine's.
    int Initialise() override { return hxGame::GameApp::Initialise(); }
    void Shutdown() override { hxGame::GameApp::Shutdown(); }
    int Start() override { return 0; }
    int Update(float dt) override;
    void Render() override;
    void VPrint(const char* format, va_list args) override;
    std::int32_t HandleCommand(hxGame::Console* console, const char* line,
                               const hxGame::ConsoleTokens& tokens) override;

    OrbitCamera* GetGameCamera() const { return mpGameCamera; }
    TextRenderable* GetDebugFont() const { return mpDebugFont; }
    vxDebugFragment* GetDebugFragment() const { return mpDebugFragment; }
    DebugPostEffect* GetDebugPostEffect() { return &mDebugPostEffect; }
    ModelPoolManager* GetModelPoolManager() { return &mModelPools; }
    DebrisManager* GetDebrisManager() { return &mDebris; }
    ObjectCuller* GetCuller() const { return mpCuller.get(); }
    GameSettings* GetGameSettings() { return &mSettings; }
    RumbleController* GetRumbleController() const { return mpRumble.get(); }
    PCAnalytics* GetAnalytics() const { return mpAnalytics.get(); }
    vxInputActionMapper* GetInputMapper() const { return mpInputMapper; }
    hxPhysics::IPhysicsWorld* GetPhysicsWorld() const { return mpPhysicsWorld; }
    VexaroonFlashPlayer* GetFlashPlayer() const { return mpFlashPlayer; }
    FUIViewport* GetFlashViewportLow() const { return mpFlashViewportLow; }
    FUIViewport* GetFlashViewportMid() const { return mpFlashViewportMid; }
    FUIViewport* GetFlashViewportHigh() const { return mpFlashViewportHigh; }
    Viewport* GetOverlayViewport() const { return mpOverlayViewport; }
    const AABB& GetExtendedCameraBox() const { return mExtendedCameraBox; }
    const AABB& GetCameraBox() const { return mCameraBox; }
    LevelProgress* GetLevelProgress() { return &mLevelProgress; }
    PlayerProgress* GetPlayerProgress() { return &mPlayerProgress; }
    GameSaveData* GetSaveData() { return &mSaveData; }
    FrontEndState* GetFrontEndState() const { return mpFrontEndState; }
    SaveGameState* GetSaveGameState() const { return mpSaveGameState; }
    Fader* GetFader() const { return mpFader; }
    std::int32_t GetPendingCutscene() const { return mPendingCutscene; }
    void SetPendingCutscene(std::int32_t cutscene) { mPendingCutscene = cutscene; }
    static float GetScreenWidth() { return kScreenWidth; }
    static float GetScreenHeight() { return kScreenHeight; }
    std::int32_t GetFrameRate() const;
    std::int32_t IsPaused() const { return mPaused; }
    std::int32_t IsLetterboxActive() const { return mLetterbox; }
    std::int32_t IsFreeCameraActive() const { return mFreeCameraActive; }
    // The frames the frame cap has waited out; a fixed frame time never waits.
    int GetFrameCapSleeps() const { return mFrameCapSleeps; }
    static std::int32_t IsDebugDrawEnabled() { return 0; }

    // Game time.
    void SetFreezeTime(float seconds) { mFreezeTime = seconds; }
    void SetPaused(std::int32_t paused) { mPaused = paused; }
    void SetLetterboxActive(std::int32_t active) { mLetterbox = active; }
    float GetFrameTime() const { return mFrameTime; }
    std::int32_t IsGamePaused() const { return mFreezeTime > 0.0f || mPaused != 0 ? 1 : 0; }
    std::int32_t ShouldSkipGameTime() const { return IsGamePaused(); }
    float GetGameFrameTime() const { return IsGamePaused() ? 0.0f : mFrameTime; }
    void SetFlashTimeBoost(float boost) { mFlashTimeBoost = boost; }
    float GetFlashTimeBoost() const { return mFlashTimeBoost; }

    // Input.
    void SetInputFocus(std::uint32_t focus);
    std::uint32_t GetInputFocus() const;
    std::int32_t IsMenuUpPressed() const;
    std::int32_t IsMenuDownPressed() const;
    std::int32_t IsMenuLeftPressed() const;
    std::int32_t IsMenuRightPressed() const;
    std::int32_t IsUIInputEnabled() const;
    void SetUIInputEnabled(std::int32_t enabled);
    // The cutscene movies' start-release latch, one for the run: set once the start action has been
    // seen up, so that a start press carried over from the screen before does not count as a confirm.
    bool IsStartReleased() const { return mStartReleased; }
    void SetStartReleased(bool released) { mStartReleased = released; }

    // Flash UI.
    void CreateFlashUI();
    void DestroyFlashUI();
    void RecreateFlashUI();

    // The physics world of the front end or a level.
    void CreatePhysicsWorld();
    void DestroyPhysicsWorld();

    void AddGuidanceTarget(std::uint32_t objectId) { mGuidanceArrows.AddTarget(objectId); }
    void ClearGuidanceTargets() { mGuidanceArrows.ClearTargets(); }
    void UnloadGuidanceArrows() { mGuidanceArrows.UnloadArrows(); }
    void SetFadeMode(std::int32_t mode);

    // State switching; each takes effect at the machine's next update.
    void StartLevelLoad();
    void ReturnToFrontEnd();
    void QuitLevelToFrontEnd();
    void OnLevelComplete();
    void RunSaveOperation(std::uint32_t operation, const char* returnState);
    void PrepareStateChange() {}
    std::int32_t IsLevelCompleted(std::int32_t level) const;
    std::int32_t IsCurrentLevelCompleted() const { return IsLevelCompleted(mSettings.GetCurrentLevelIndex()); }
    bool IsAutoSaveEnabled() const { return mSettings.IsAutoSave() != 0; }
    const char* GetCurrentLevelName() const { return mSettings.GetCurrentLevelName(); }
    // Ends the main loop after this frame's render: the next update returns 0.
    void RequestQuit() { mSettings.SetQuit(1); }

    // After a load under the save manager's platform flag: trophies no longer unlock.
    void ResetTrophyManager();
    void DrainDisplayDevice();
    ScreenPosition WorldToScreen(const Vector3& world) const;
    void ScreenToWorld(const ScreenPosition& screen, Vector3& nearPoint, Vector3& farPoint) const;

protected:
    void OnPreInitialise() override;
    void CreateDevice() override;
    void RegisterResourceHandlers() override;
    int OnInitialise() override;
    void OnShutdown() override;
    void DestroyDevice() override;
    void UnregisterResourceHandlers() override;

    // The game's mapper, or a harness mapper, bound to the keyboard and the first pad; tests replace it
    // with a scripted one.
    virtual vxInputActionMapper* CreateInputMapper();
    // The movie kit the Flash player plays through.
    virtual std::unique_ptr<hxUiKit::Kit> CreateUiKit();
    // Where sound mixes: nowhere in a headless run (voices still move with the clock), else the card.
    virtual hxSound::OutputType GetSoundOutput() const;
    void DestroyInputMapper();

private:
    void CreateDisplaySettings();
    void CreateStates();
    void CreateAnalytics();
    void MountResultsDevice();
    void UnmountResultsDevice();

    int OnWindowLostFocus(std::uint32_t, std::uintptr_t, std::uintptr_t);
    int OnWindowGotFocus(std::uint32_t, std::uintptr_t, std::uintptr_t);
    int OnChangeDisplaySettings(std::uint32_t, std::uintptr_t, std::uintptr_t);

    // The frame's steps.
    void UpdateCameraBoxes();
    void UpdateAudio(float dt);
    void UpdatePhysics(float t);
    void UpdateMenuRepeat();
    void UpdateHotKeys();
    void ToggleFullScreen();
    // A test run or a harness run ends after its duration, with a results file.
    bool IsTimedRun() const { return mSettings.IsTestRun() || mSettings.IsHarness(); }
    // The test run's end: the results file; 0 ends the loop.
    int EndTestRun();
    // Ends the run as its duration would, and fails it; 0 ends the loop.
    int StopBySignal(int signal);
    // Writes the input recording of a recording run once, however the run ends; a failure fails the run.
    void SaveRecording();
    void CapFrameRate();

    RunOptions mOptions;
    GameLog mLog;
    int mExitStatus = 0;
    int mFrameCount = 0;
    bool mRecordingSaved = false;
    std::uint32_t mLoggedStateId = 0;
    FileDevice* mpResultsDevice = nullptr;
    PackFile* mFontPack =
        nullptr; // the built-in fonts, mounted (owned by the file manager) while the handlers are registered
    std::uint64_t mFrameStartMicroseconds = 0;
    int mFrameCapSleeps = 0;

    OrbitCamera* mpGameCamera = nullptr;
    FreeCamera* mpFreeCamera = nullptr;
    TextRenderable* mpDebugFont = nullptr;
    vxDebugFragment* mpDebugFragment = nullptr;
    vxInputActionMapper* mpInputMapper = nullptr;
    GameSettings mSettings;
    hxPhysics::IPhysicsWorld* mpPhysicsWorld = nullptr;
    VexaroonFlashPlayer* mpFlashPlayer = nullptr;
    FUIViewport* mpFlashViewportLow = nullptr;
    FUIViewport* mpFlashViewportMid = nullptr;
    FUIViewport* mpFlashViewportHigh = nullptr;
    Viewport* mpOverlayViewport = nullptr; // owned by the renderer
    PakPair* mpGlobalPaks = nullptr;
    Timer* mpTimer = nullptr;
    float mFrameTime = 0.0f;
    float mFreezeTime = 0.0f;
    std::int32_t mPaused = 0;
    std::int32_t mLetterbox = 0;
    FrontEndState* mpFrontEndState = nullptr;
    hxGame::ObjectList* mpExplodableObjects = nullptr; // owned by the object manager
    AABB mFarCameraBox;
    AABB mCameraBox;
    AABB mExtendedCameraBox;
    std::int32_t mFreeCameraActive = 0;
    GameSaveData mSaveData;
    PlayerProgress mPlayerProgress;
    LevelProgress mLevelProgress;
    SaveGameState* mpSaveGameState = nullptr;
    std::unique_ptr<RumbleController> mpRumble; // made once the input manager exists
    std::int32_t mPendingCutscene = 0;
    bool mStartReleased = false;
    VexaroonFUIListener* mpUIListener = nullptr;
    float mMenuRepeatUp = 0.0f;
    float mMenuRepeatDown = 0.0f;
    float mMenuRepeatLeft = 0.0f;
    float mMenuRepeatRight = 0.0f;
    GuidanceArrowManager mGuidanceArrows;
    Fader* mpFader = nullptr;
    float mFlashTimeBoost = 0.0f;
    std::int32_t mSuspended = 0;
    std::unique_ptr<PCAnalytics> mpAnalytics; // made once the user folder is known
    DebugPostEffect mDebugPostEffect;
    ModelPoolManager mModelPools;
    DebrisManager mDebris;
    std::unique_ptr<ObjectCuller> mpCuller; // made once the object manager exists

    // The frame's own values.
    float mAppliedGamma = 0.0f;
    float mHotKeyLockOut = 0.0f;
};

// "%3.f:%02.f:%03.f" of whole minutes, seconds and milliseconds, in one buffer the next call overwrites.
const char* FormatTime(float seconds);
