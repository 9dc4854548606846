// The frame: the order in which the game's services are stepped and drawn.
#include "VexaroonApp.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Input/ResultsFileDevice.h"
#include "Input/RumbleController.h"
#include "Input/vxHarnessInputMapper.h"
#include "Input/vxHarnessInputRecorder.h"
#include "Input/vxInputActionMapper.h"
#include "Managers/ExplosionManager.h"
#include "Managers/ObjectCuller.h"
#include "Objects/Light/Light.h"
#include "RunSignals.h"
#include "SaveGame/SaveGameManager.h"
#include "UI/Hud/PlayerHUDElement.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/filesystem/Streams/FileStream.h"
#include "hxcore/input/InputDevice.h"
#include "hxcore/input/InputManager.h"
#include "hxcore/platform/SystemServices.h"
#include "hxcore/platform/Timer.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/IPhysicsWorld.h"
#include "hxrender/Camera/OrbitCamera.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr float kDisplayGamma = 1.25f;
constexpr float kTunedGravity = -50.625f;
constexpr float kMenuRepeatSeconds = 0.25f;
constexpr float kMenuStickThreshold = 0.6f;
constexpr float kHotKeyLockOutSeconds = 2.0f;
constexpr float kGameFov = 0.40142575f;
constexpr float kGameAspect = 1.7777778f;
constexpr int kKeyEnter = 3;
constexpr int kKeyF1 = 86;
constexpr int kKeyLeftAlt = 114;
constexpr int kKeyboardGroup = 1;

// One menu direction's auto-repeat: held counts down in real time, released resets.
void StepRepeat(float& timer, bool held, float dt) { timer = held ? timer - dt : 0.0f; }

} // namespace

// Steps one frame and returns 1 to go on or 0 to end the loop. Two clocks run through it: dt is
// real time and g is game time, which is zero while the game is paused. Saves, the hero, the
// objects, physics and the state machine get g; audio, Flash, menu repeat and the hot keys get
// real time, so they keep working in a pause. Input is polled before the hero is updated, so the
// hero acts on this frame's input.
int VexaroonApp::Update(float dt)
{
    // 1-2.
    // A quit asked for in the last frame ends the loop now, after that frame's render.
    if (mSettings.IsQuit())
        return 0;
    // A stop signal ends the run here, between frames.
    if (const int signal = RunSignals::GetStopSignal(); signal != 0)
        return StopBySignal(signal);
    // Compared with the last value applied, so the device is not written to on every frame. The
    // test stands above the suspended return, so it runs even without focus.
    if (mAppliedGamma != kDisplayGamma) {
        mAppliedGamma = kDisplayGamma;
        if (mpDisplayDevice)
            static_cast<PCDisplayDevice*>(mpDisplayDevice)->SetGamma(kDisplayGamma);
    }
    // While suspended the rest of the frame is skipped: no input is polled, no frame is counted
    // and no test time passes. The mute has to be set here because UpdateAudio is not reached; its
    // own SetMasterMute call lifts it on the first frame after the suspension.
    if (mSuspended) {
        hxAudio::AudioManager::GetInstance().SetMasterMute(true);
        return 1;
    }

    // 3: game time stands still while paused or frozen; the freeze runs out in real time.
    mFrameTime = dt;
    // The freeze is paid off with mFrameTime because g is already zero here. A freeze of 0.1 s at
    // 0.016 s a frame takes seven frames and ends at about -0.012, so mFreezeTime can rest a
    // little below zero.
    float g = dt;
    if (IsGamePaused()) {
        g = 0.0f;
        if (mFreezeTime > 0.0f)
            mFreezeTime -= mFrameTime;
    }

    // 4: a replay steps its mapper.
    if (mSettings.IsHarness() && !mSettings.IsRecordInput())
        if (auto* replay = dynamic_cast<vxHarnessInputMapper*>(mpInputMapper))
            replay->Update(dt);

    // 6-7.
    SaveGameManager::GetInstance().Update(g);
    SystemUtils::GetInstance().Update(g);
    mLastFrameTime = g;
    if (mpInputManager)
        mpInputManager->Update();
    // A recording samples after the poll, so it keeps what this frame's hero reads below.
    if (mSettings.IsHarness())
        if (vxHarnessInputRecorder* recorder = mSettings.GetInputRecorder())
            recorder->Update(mFrameTime);

    // 8-12.
    if (mpRumble)
        mpRumble->Update(g, IsGamePaused() != 0);
    // Built before the hero and the objects move, so a camera change they make shows in the boxes
    // one frame later.
    UpdateCameraBoxes();
    Light::ResetLightTable();
    // The hero is off the object manager's update list: it runs first, on game time.
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->Update(g);
    if (hxGame::ObjectManager* objects = hxGame::ObjectManager::GetInstance())
        objects->Update(g);

    // 13.
    const float t = g;
    // Physics follows the object updates, so forces and positions set there are in place for this
    // step, and the state machine then sees the outcome.
    UpdatePhysics(t);
    UpdateMenuRepeat();
    hxGame::StateMachine<VexaroonApp>::Update(t);
    if (GetCurrentStateId() != mLoggedStateId) {
        mLoggedStateId = GetCurrentStateId();
        hxCore::Print("State: %s\n", GetCurrentState() ? GetCurrentState()->GetName() : "(none)");
    }

    // 14-16.
    UpdateAudio(mFrameTime);
    // Uses real time, so the movies play on in a pause. The boost is a fraction added on top: 0
    // gives normal speed, and 0.5 turns 0.016 s into 0.024 s.
    if (mpFlashPlayer)
        mpFlashPlayer->Advance(mFrameTime + mFrameTime * mFlashTimeBoost);
    UpdateHotKeys();
    mDebugPostEffect.Update(mpSceneViewport);

    // 17-18.
    int result = 1;
    if (IsTimedRun()) {
        // Test time adds up game time, so a pause does not use up the duration. The comparison is
        // strict: with a duration of 1.0 and steps of 0.25, the total is exactly 1.0 after four
        // frames and the run ends on the fifth.
        mSettings.SetTestRunElapsed(mSettings.GetTestRunElapsed() + t);
        if (mSettings.GetTestRunElapsed() > mSettings.GetTestRunDuration()) {
            // The count is raised further down, so this frame is added by hand.
            hxCore::Print("Test run ended after %d frames\n", mFrameCount + 1);
            return EndTestRun();
        }
    }

    // Our own additions, outside the frame's steps: the frame cap of the run and of the display.
    ++mFrameCount;
    // Zero means no cap. A test run should end by its duration, so reaching the cap first marks
    // the run as failed.
    if (mOptions.frames > 0 && mFrameCount >= mOptions.frames) {
        if (mOptions.testRun) {
            hxCore::Print("ERROR!  The test run had not ended after %d frames\n", mFrameCount);
            SetFailed();
        }
        // Sets the result instead of returning, so the last frame still steps the culler and the
        // rate cap.
        result = 0;
    }
    // 19.
    if (mpCuller) {
        if (mpCuller->IsEnabled() != ObjectCuller::kCullingSwitch)
            mpCuller->SetEnabled(ObjectCuller::kCullingSwitch);
        // Runs after the steps above that move objects, so it works with this frame's positions.
        mpCuller->Update();
    }
    CapFrameRate();
    return result;
}

// Reached when the test time is up and from StopBySignal. It saves the recording first, then
// writes the object list, so a failed results file does not cost the recording. The return value 0
// is what Update passes on to end the loop.
int VexaroonApp::EndTestRun()
{
    SaveRecording();
    char path[96];
    std::snprintf(path, sizeof(path), "%s%s_results.xml", ResultsFileDevice::kPrefix, GetCurrentLevelName());
    hxCore::FileStream stream;
    // Stays true only if the results device is mounted, the file opens and the close succeeds;
    // without a device the open is not tried. The close counts because buffered data may fail to
    // be written as late as that.
    bool written = mpResultsDevice && stream.OpenWrite(path, 0) != 0;
    if (written) {
        ExportObjectListXml(stream);
        written = stream.Close() != 0;
    }
    if (!written) {
        hxCore::Print("ERROR!  Cannot write the test results %s\n", path);
        SetFailed();
    }
    return 0;
}

int VexaroonApp::StopBySignal(int signal)
{
    hxCore::Print("Stopped by signal %d after %d frames\n", signal, mFrameCount);
    RequestQuit();
    if (IsTimedRun())
        EndTestRun();
    // Follows the shell convention for a process ended by a signal: 15 gives 143, 2 gives 130.
    mExitStatus = 128 + signal;
    return 0;
}

// EndTestRun and OnShutdown both call this. The flag makes the second call do nothing, and it is
// set before saving, so a failed save is not tried again.
void VexaroonApp::SaveRecording()
{
    vxHarnessInputRecorder* recorder = mSettings.GetInputRecorder();
    if (!recorder || mRecordingSaved)
        return;
    mRecordingSaved = true;
    // Save logs its own failure.
    if (!recorder->Save(GetCurrentLevelName()))
        SetFailed();
}

void VexaroonApp::CapFrameRate()
{
    // A fixed frame time runs as fast as it can; otherwise no faster than the display.
    if (mOptions.fixedDt > 0.0f || !mpTimer)
        return;
    // The fallback when headless, when SDL cannot tell the mode, or when the mode reports a rate
    // of 0, which would otherwise divide by zero below.
    int rate = 60;
    SDL_DisplayMode mode;
    if (!mOptions.headless && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        rate = mode.refresh_rate;
    // Whole microseconds, rounded down: 60 Hz gives 16666, 144 Hz gives 6944.
    const std::uint64_t period = 1000000u / static_cast<std::uint64_t>(rate);
    const std::uint64_t now = mpTimer->GetElapsedMicroseconds();
    // This test also guards the unsigned subtraction below, which would wrap to a huge sleep if
    // the deadline had passed.
    if (now < mFrameStartMicroseconds + period) {
        std::this_thread::sleep_for(std::chrono::microseconds(mFrameStartMicroseconds + period - now));
        ++mFrameCapSleeps;
    }
    // Read again after the sleep, so a late wake-up or a slow frame is not made up by shortening
    // the next one.
    mFrameStartMicroseconds = mpTimer->GetElapsedMicroseconds();
}

void VexaroonApp::UpdatePhysics(float t)
{
    if (!mpPhysicsWorld)
        return;
    Vector3 gravity(0.0f, 0.0f, 0.0f);
    mpPhysicsWorld->GetGravity(gravity);
    // Checked on every frame, paused or not, so a newly created world gets the tuned gravity
    // before its first step.
    if (gravity.y != kTunedGravity)
        mpPhysicsWorld->SetGravity(Vector3(0.0f, kTunedGravity, 0.0f));
    if (t > 0.0f)
        mpPhysicsWorld->Step(t);
}

void VexaroonApp::UpdateAudio(float dt)
{
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    const Vector3 camera = mpGameCamera ? mpGameCamera->GetPosition() : Vector3(0.0f, 0.0f, 0.0f);
    // The listener sits in the z = 0 plane under the camera, so moving the camera nearer or
    // farther does not change how loud things are.
    const Vector3 position(camera.x, camera.y, 0.0f);
    const Vector3 still(0.0f, 0.0f, 0.0f);
    const Vector3 forward(1.0f, 0.0f, 0.0f);
    const Vector3 up(0.0f, 1.0f, 0.0f);
    audio.SetListener(0, &position, &still, &forward, &up);
    audio.SetMasterMute(mSuspended != 0);
    audio.Update(dt);
}

void VexaroonApp::UpdateCameraBoxes()
{
    if (!mpGameCamera)
        return;
    const Vector3& target = mpGameCamera->GetTarget();
    const Vector3 p(target.x, target.y, target.z + mpGameCamera->GetDistance());
    // The view height at distance d is 2 * d * tan(fov / 2), and slope is that without d, about
    // 0.407. With the target at z = 0 and a distance of 600, h is about 244 and w at 16:9 about
    // 434; the extended box is then about 366 by 651. The depth of 1e38 leaves z practically
    // unlimited.
    const float slope = 2.0f * std::tan(kGameFov * 0.5f);
    const float aspect = mpDisplayConfig ? mpDisplayConfig->GetAspectRatio() : kGameAspect;
    const float h = slope * p.z;
    const float w = h * aspect;
    mCameraBox = AABB(p, w, h, 1e38f);
    mExtendedCameraBox = AABB(p, 1.5f * w, 1.5f * h, 1e38f);
    mFarCameraBox = AABB(p, slope * kCameraFar * aspect, slope * kCameraFar, 1e38f);
}

// A timer below zero marks one menu move and lasts until the next call resets it. At 0.016 s a
// frame, a fresh press goes from 0 to -0.016 and counts at once. The next call sets 0.25 and
// counts down again, passing zero 16 frames after the first move. Resetting after the countdown
// instead would hide the negative value from the rest of the frame.
void VexaroonApp::UpdateMenuRepeat()
{
    for (float* timer : {&mMenuRepeatUp, &mMenuRepeatDown, &mMenuRepeatLeft, &mMenuRepeatRight})
        if (*timer < 0.0f)
            *timer = kMenuRepeatSeconds;
    const bool quitting = mpSystemServices && mpSystemServices->IsQuitRequested();
    // With no time passing, a held direction makes no new move while a quit is requested.
    const float d = quitting ? 0.0f : mFrameTime;
    const float moveX = mpInputMapper ? mpInputMapper->GetMoveX(kFocusMenus) : 0.0f;
    const float moveY = mpInputMapper ? mpInputMapper->GetValue(kActionMoveY, kFocusMenus) : 0.0f;
    StepRepeat(mMenuRepeatUp, moveY < -kMenuStickThreshold, d);
    StepRepeat(mMenuRepeatDown, moveY > kMenuStickThreshold, d);
    StepRepeat(mMenuRepeatLeft, moveX < -kMenuStickThreshold, d);
    StepRepeat(mMenuRepeatRight, moveX > kMenuStickThreshold, d);
}

void VexaroonApp::UpdateHotKeys()
{
    // Alt+Enter is read as held, so without the lock-out it would toggle on every frame. F1 is
    // ignored for those two seconds as well.
    if (mHotKeyLockOut > 0.0f) {
        mHotKeyLockOut -= mFrameTime;
        return;
    }
    InputDevice* keyboard = mpInputManager ? mpInputManager->GetDevice(0, kKeyboardGroup) : nullptr;
    if (!keyboard)
        return;
    if (keyboard->IsHeld(kKeyLeftAlt) && keyboard->IsHeld(kKeyEnter)) {
        ToggleFullScreen();
        mHotKeyLockOut = kHotKeyLockOutSeconds;
    } else if (keyboard->IsReleased(kKeyF1)) {
        CycleHUDScale();
    }
}

void VexaroonApp::ToggleFullScreen()
{
    if (!mpDisplayConfig || !mpDisplayDevice)
        return;
    mpDisplayConfig->SetWindowed(mpDisplayConfig->IsWindowed() ? 0 : 1);
    mpDisplayDevice->ChangeDisplaySettings(mpDisplayConfig);
}

void VexaroonApp::Render()
{
    // Stepped before the early return, so it runs even when no frame can be begun. Past that
    // return, each Begin has its matching End.
    if (mpSystemServices)
        mpSystemServices->Update();
    if (!mpDisplayDevice || !mpDisplayDevice->BeginFrame(1))
        return;
    if (mpRenderer)
        mpRenderer->Begin();
    mGuidanceArrows.Update(mpGameCamera, mExtendedCameraBox);
    SaveGameManager::GetInstance().Render();
    SystemUtils::GetInstance().Render();
    if (hxGame::ObjectManager* objects = hxGame::ObjectManager::GetInstance())
        objects->Render();
    // Off the update list, the hero is drawn here, as it is updated.
    if (PlayerCharacter* hero = GetPlayerCharacter(); hero != nullptr && hero->IsActive() && hero->IsVisible())
        hero->Render();
    hxGame::StateMachine<VexaroonApp>::Render();
    // Set again on every drawn frame, so a perspective changed elsewhere does not last.
    if (mpGameCamera)
        mpGameCamera->SetPerspective(kGameFov, kGameAspect, kCameraNear, kCameraFar);
    // Comes after the objects and the states, so that the fade covers them.
    if (mpFader)
        mpFader->Render();
    if (mpRenderer)
        mpRenderer->End();
    mpDisplayDevice->EndFrame();
}
