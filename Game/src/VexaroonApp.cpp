/*
 * Gives the game one application object through which input focus, menu presses, the Flash UI, the
 * physics world and world-to-screen mapping are reached. CreateFlashUI builds the player first,
 * then the viewports and listener that depend on it, and DestroyFlashUI takes them down before the
 * player; RecreateFlashUI wraps the pair and has the hero's HUD and the conversation panel load
 * again. The physics world is also published in the level services, so both pointers change
 * together.
 */
#include "VexaroonApp.h"

#include "Analytics/PCAnalytics.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Debug/vxDebugFragment.h"
#include "GameStates/FrontEndState.h"
#include "GameStates/SaveGameState.h"
#include "Input/RumbleController.h"
#include "Input/vxInputActionMapper.h"
#include "Level/LevelServices.h"
#include "Managers/ConversationManager.h"
#include "Managers/TrophyManager.h"
#include "Objects/Actor/GameObjects.h"
#include "UI/VexaroonFUIListener.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/maths/Matrix33.h"
#include "hxcore/maths/Vector4.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxflashui/Viewport/FUIViewport.h"
#include "hxgame/Console/Console.h"
#include "hxphysics/PhysicsWorld.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"
#include "platform/uikit/lua/LuaKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kGameFov = 23.0f / 180.0f * 3.14159265358979f;
constexpr float kTunedGravity = -50.625f;

} // namespace

VexaroonApp::VexaroonApp()
{
    mSettings.SetHooks({[this](std::int32_t level) { return IsLevelCompleted(level) != 0; },
                        [this](std::int32_t cutscene) { SetPendingCutscene(cutscene); }, [this] { SetFailed(); }});
}

VexaroonApp::~VexaroonApp() = default;

VexaroonApp* VexaroonApp::GetInstance() { return dynamic_cast<VexaroonApp*>(hxCore::Application::GetInstance()); }

void VexaroonApp::VPrint(const char* format, va_list args) { mLog.Write(format, args); }

std::int32_t VexaroonApp::HandleCommand(hxGame::Console* console, const char*, const hxGame::ConsoleTokens& tokens)
{
    if (tokens.empty() || tokens[0] != "help")
        return 0;
    console->Print("HELP - A list of commands and their actions can be displayed here..");
    return 1;
}

std::int32_t VexaroonApp::GetFrameRate() const
{
    // Truncated, not rounded: 0.016 s gives 62. A frame time of zero, its initial value, gives 0
    // instead of a division by zero.
    return mFrameTime > 0.0f ? static_cast<std::int32_t>(1.0f / mFrameTime) : 0;
}

void VexaroonApp::SetInputFocus(std::uint32_t focus)
{
    if (mpInputMapper)
        mpInputMapper->SetFocus(focus);
}

std::uint32_t VexaroonApp::GetInputFocus() const
{
    if (!mpInputMapper)
        return 0;
    const std::uint32_t focus = mpInputMapper->GetFocus();
    // The mapper can hold the debug menu's focus as a name hash; callers get kFocusDebugMenu for
    // it, which they can compare like the other focus constants.
    return focus == CRC32String("VarDirectoryFocus") ? kFocusDebugMenu : focus;
}

namespace {

std::int32_t MenuPressed(const vxInputActionMapper* mapper, std::uint32_t action, float repeat)
{
    const bool pressed = mapper && mapper->IsPressed(action, VexaroonApp::kFocusMenus);
    // A negative repeat timer counts as a press, even with no mapper or the key up; zero or above
    // leaves the answer to the mapper.
    return pressed || repeat < 0.0f ? 1 : 0;
}

} // namespace

std::int32_t VexaroonApp::IsMenuUpPressed() const { return MenuPressed(mpInputMapper, kActionArrowUp, mMenuRepeatUp); }
std::int32_t VexaroonApp::IsMenuDownPressed() const
{
    return MenuPressed(mpInputMapper, kActionArrowDown, mMenuRepeatDown);
}
std::int32_t VexaroonApp::IsMenuLeftPressed() const
{
    return MenuPressed(mpInputMapper, kActionArrowLeft, mMenuRepeatLeft);
}
std::int32_t VexaroonApp::IsMenuRightPressed() const
{
    return MenuPressed(mpInputMapper, kActionArrowRight, mMenuRepeatRight);
}

std::int32_t VexaroonApp::IsUIInputEnabled() const { return mpUIListener && mpUIListener->IsInputEnabled() ? 1 : 0; }

void VexaroonApp::SetUIInputEnabled(std::int32_t enabled)
{
    if (mpUIListener)
        enabled ? mpUIListener->EnableInput() : mpUIListener->DisableInput();
}

std::unique_ptr<hxUiKit::Kit> VexaroonApp::CreateUiKit() { return std::make_unique<hxUiKit::LuaKit>(); }

void VexaroonApp::CreateFlashUI()
{
    mpFlashPlayer = new VexaroonFlashPlayer(CreateUiKit());
    mpFlashPlayer->Initialise(mpSystemServices, mpDisplayDevice, true);
    mpFlashViewportHigh = FUIViewport::Create(6, mpFlashPlayer);
    mpFlashViewportLow = FUIViewport::Create(0, mpFlashPlayer);
    mpFlashViewportMid = FUIViewport::Create(3, mpFlashPlayer);
    if (mpRenderer) {
        mpRenderer->AddViewport(mpFlashViewportHigh);
        mpRenderer->AddViewport(mpFlashViewportLow);
        mpRenderer->AddViewport(mpFlashViewportMid);
    }
    mpUIListener = new VexaroonFUIListener();
    mpFlashPlayer->AddListener(mpUIListener);
}

void VexaroonApp::DestroyFlashUI()
{
    if (!mpFlashPlayer)
        return;
    // The hero's HUD gives its movies back while the player can still free them.
    if (PlayerCharacter* hero = GetPlayerCharacter())
        hero->UnloadHudMovies();
    auto* conversations = GameObjects::FindNamed<ConversationManager>(ConversationManager::kObjectName);
    if (conversations != nullptr)
        conversations->UnloadPanel();
    // Taken off the player before the delete, so that the player is not left with a pointer to a
    // dead listener.
    mpFlashPlayer->RemoveListener(mpUIListener);
    delete mpUIListener;
    mpUIListener = nullptr;
    for (FUIViewport** viewport : {&mpFlashViewportMid, &mpFlashViewportLow, &mpFlashViewportHigh}) {
        // Each viewport leaves the renderer before it is destroyed, so that no render reaches a
        // dead one, and all three go before the player they were created with.
        if (mpRenderer)
            mpRenderer->RemoveViewport(*viewport);
        FUIViewport::Destroy(*viewport);
        *viewport = nullptr;
    }
    mpFlashPlayer->Shutdown();
    delete mpFlashPlayer;
    mpFlashPlayer = nullptr;
}

void VexaroonApp::RecreateFlashUI()
{
    DestroyFlashUI();
    CreateFlashUI();
    // The old movies went with the old player, so the HUD and the conversation panel load theirs
    // again once the new player exists.
    if (PlayerCharacter* hero = GetPlayerCharacter())
        hero->ReloadHudMovies();
    if (auto* conversations = GameObjects::FindNamed<ConversationManager>(ConversationManager::kObjectName))
        conversations->LoadPanel();
}

void VexaroonApp::CreatePhysicsWorld()
{
    // mpPhysicsWorld is overwritten without a delete, so DestroyPhysicsWorld has to run before a
    // second world is made.
    auto* world = new hxPhysics::PhysicsWorld(mpSystemServices, mpDebugFragment);
    world->SetGravity(Vector3(0.0f, kTunedGravity, 0.0f));
    mpPhysicsWorld = world;
    GetLevelServices().mpPhysicsWorld = world;
}

void VexaroonApp::DestroyPhysicsWorld()
{
    // Cleared before the delete, so the level services do not point at a freed world.
    GetLevelServices().mpPhysicsWorld = nullptr;
    delete mpPhysicsWorld;
    mpPhysicsWorld = nullptr;
}

void VexaroonApp::SetFadeMode(std::int32_t mode)
{
    if (mpFader)
        mpFader->SetMode(mode);
}

std::int32_t VexaroonApp::IsLevelCompleted(std::int32_t level) const
{
    return mLevelProgress.GetRecord(level).completed;
}

void VexaroonApp::ResetTrophyManager()
{
    if (TrophyManager* trophies = TrophyManager::Find())
        trophies->DisableUnlocking();
}

void VexaroonApp::DrainDisplayDevice()
{
    // Runs frames until the device reports no release pending; a frame that fails to begin is not
    // ended, and the count is tested again.
    while (mpDisplayDevice && mpDisplayDevice->GetPendingReleaseCount() > 0)
        if (mpDisplayDevice->BeginFrame(0))
            mpDisplayDevice->EndFrame();
}

ScreenPosition VexaroonApp::WorldToScreen(const Vector3& world) const
{
    Camera* camera = mpSceneViewport ? mpSceneViewport->GetCamera() : nullptr;
    if (!camera)
        return ScreenPosition(0.0f, 0.0f, 0.0f);
    const Vector4 view = camera->GetViewMatrix()->Transform(Vector4(world, 1.0f));
    const Vector4 clip = camera->GetProjectionMatrix()->Transform(view);
    // Dividing by w gives -1 to 1 across the view, which is then stretched to pixels: x 0 lands at
    // 640 and x 0.5 at 960.
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    return ScreenPosition(kScreenWidth * 0.5f * (x + 1.0f), kScreenHeight * 0.5f * (y + 1.0f), 0.0f);
}

void VexaroonApp::ScreenToWorld(const ScreenPosition& screen, Vector3& nearPoint, Vector3& farPoint) const
{
    Camera* camera = mpSceneViewport ? mpSceneViewport->GetCamera() : nullptr;
    // Without a camera both points are left as the caller passed them.
    if (!camera)
        return;
    const float halfHeight = std::tan(kGameFov * 0.5f);
    // Fractions of a pixel are dropped: 100.7 counts as 100.
    const float x = static_cast<float>(static_cast<int>(screen.x));
    const float y = static_cast<float>(static_cast<int>(screen.y));
    // The pixel becomes a slope from the view axis: x 640 and y 360 give 0, x 1280 gives the full
    // half width, and y is flipped because pixels count down. The depth is 1, so scaling by 5000
    // below sets the far point's depth.
    const Vector3 direction(halfHeight * (kScreenWidth / kScreenHeight) * (x / 640.0f - 1.0f),
                            halfHeight * (1.0f - y / 360.0f), 1.0f);
    const Matrix44& view = *camera->GetViewMatrix();
    const Matrix33 inverse = Inverse(view.GetMatrix33());
    const Vector3 t = view.GetTranslation();
    nearPoint = inverse.Transform(direction) - t;
    farPoint = inverse.Transform(direction * 5000.0f) - t;
}

const char* FormatTime(float seconds)
{
    static char sText[32];
    // Each part is floored first, as the format would otherwise round: 59.7 would print 60
    // seconds. 65.25 gives 1, 5 and 250, printed as 1:05:250 with the minutes padded to three
    // places.
    const float minutes = std::floor(seconds / 60.0f);
    const float wholeSeconds = std::floor(seconds - minutes * 60.0f);
    const float milliseconds = std::floor((seconds - std::floor(seconds)) * 1000.0f);
    std::snprintf(sText, sizeof(sText), "%3.f:%02.f:%03.f", static_cast<double>(minutes),
                  static_cast<double>(wholeSeconds), static_cast<double>(milliseconds));
    return sText;
}
