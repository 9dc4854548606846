/*
 * Brings up the platform pieces a game runs on, drives its frame and takes the pieces down again.
 * Initialise and Shutdown call the virtual steps in a fixed order, and a game fills in or replaces
 * those steps. Creation goes from the system services and display config to the display device,
 * the renderer with its viewports and cameras, and then input, as the later pieces are built from
 * the earlier ones. Each frame Update records the time step, which Render then hands to the
 * objects' debug drawing.
 */
#include "hxgame/GameApp.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/input/InputManager.h"
#include "hxcore/platform/CommandLine.h"
#include "hxcore/platform/SystemServices.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxrender/Animation/AnimationData.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

#include <memory>

namespace hxGame {

namespace {

constexpr std::uint32_t kViewportLights = 64;
constexpr std::uint32_t kViewportQueue = 10000;

} // namespace

// The order matters: the handlers are given the display device that CreateDevice makes, and
// OnInitialise runs when both steps are done. OnPreInitialise runs before any of the device
// exists.
int GameApp::Initialise()
{
    OnPreInitialise();
    CreateDevice();
    RegisterResourceHandlers();
    return OnInitialise();
}

void GameApp::Shutdown()
{
    // The game lets go of its own things first, while the device and handlers still exist.
    OnShutdown();
    DestroyDevice();
    UnregisterResourceHandlers();
}

int GameApp::Update(float dt)
{
    // Kept for Render, which is given no time step but needs one for DebugRender.
    mLastFrameTime = dt;
    if (mpInputManager)
        mpInputManager->Update();
    PreUpdate(dt);
    if (ObjectManager* objects = ObjectManager::GetInstance())
        objects->Update(dt);
    return PostUpdate(dt);
}

void GameApp::Render()
{
    if (mpSystemServices)
        mpSystemServices->Update();
    if (mpDisplayDevice)
        mpDisplayDevice->BeginFrame(1);
    if (mpRenderer)
        mpRenderer->Begin();
    if (ObjectManager* objects = ObjectManager::GetInstance()) {
        objects->Render();
        objects->DebugRender(mLastFrameTime);
    }
    RenderScene();
    if (mpRenderer)
        mpRenderer->End();
    // The renderer has ended by now but the device's frame is still open, so the overlay belongs
    // to this frame.
    RenderOverlay();
    if (mpDisplayDevice)
        mpDisplayDevice->EndFrame();
    if (mpSystemServices)
        mpSystemServices->Update();
}

void GameApp::CreateSystemServices()
{
    mpSystemServices = SystemServices::Create();
    if (mpSystemServices)
        mpSystemServices->Initialise();
}

void GameApp::CreateDisplayDevice(bool headless)
{
    mpDisplayDevice = CreatePCDisplayDevice(headless ? GpuBackend::Null : GpuBackend::Window);
    RegisterTextureResourceHandler(mpDisplayDevice);
    mpDisplayDevice->Initialise(mpSystemServices, mpDisplayConfig);
}

// Needs the display device and the display config. The cameras get just their aspect here; the
// caller sets their projections, as CreateDevice does.
void GameApp::CreateRenderer()
{
    mpRenderer = new Renderer(mpDisplayDevice);
    RegisterRenderResourceHandlers(mpDisplayDevice);
    mpScreenViewport = mpRenderer->CreateViewport(2, kViewportLights, kViewportQueue);
    mpSceneViewport = mpRenderer->CreateViewport(1, kViewportLights, kViewportQueue);
    mpScreenViewport->SetClearDepth(1);
    mpSceneViewport->SetClearDepth(1);
    const float aspect = mpDisplayConfig->GetAspectRatio();
    mpOrthoCamera = new Camera(aspect);
    mpPerspectiveCamera = new Camera(aspect);
    mpScreenViewport->SetCamera(mpOrthoCamera);
    mpSceneViewport->SetCamera(mpPerspectiveCamera);
}

// An override must return a manager that InputManager::Destroy can take, since DestroyDevicePieces
// releases it that way. CreateInput accepts null, and the game then runs without input.
InputManager* GameApp::NewInputManager() { return InputManager::Create(); }

void GameApp::CreateInput()
{
    mpInputManager = NewInputManager();
    if (mpInputManager)
        mpInputManager->Initialise(mpSystemServices);
}

void GameApp::CreateDevice()
{
    FileManager::GetInstance().SetDeviceRoot("host", "DATA/PC");
    CreateSystemServices();
    mpDisplayConfig = new DisplayConfig();
    // The defaults go in first so that the settings after them stand, and all are made before the
    // device is initialised from the config.
    mpDisplayConfig->SetDefaults();
    mpDisplayConfig->SetVSync(0);
    if (CommandLine::GetInstance().HasArgument("-fullscreen"))
        mpDisplayConfig->SetWindowed(0);
    CreateDisplayDevice(false);
    CreateRenderer();
    const float width = static_cast<float>(mpDisplayConfig->GetWidth());
    const float height = static_cast<float>(mpDisplayConfig->GetHeight());
    // Spans the display's size, so a 1280 by 720 display runs from 0 to 1280 and from 0 to 720.
    mpOrthoCamera->SetOrthographic(0.0f, width, 0.0f, height, 0.0f, 10.0f);
    mpPerspectiveCamera->SetPerspective(kCameraFov, mpDisplayConfig->GetAspectRatio(), kCameraNear, kCameraFar);
    CreateInput();
}

// Takes the pieces down in the reverse of their creation order. Each pointer is tested and then
// nulled, so a partly built device or a second call skips what isn't there. The config, system
// services and cameras are left to DestroyDevice.
void GameApp::DestroyDevicePieces()
{
    if (mpInputManager) {
        mpInputManager->Shutdown();
        InputManager::Destroy(mpInputManager);
        mpInputManager = nullptr;
    }
    if (mpRenderer) {
        mpRenderer->RemoveViewport(mpSceneViewport);
        mpRenderer->RemoveViewport(mpScreenViewport);
        mpSceneViewport = nullptr;
        mpScreenViewport = nullptr;
        delete mpRenderer;
        mpRenderer = nullptr;
        UnregisterRenderResourceHandlers();
    }
    if (mpDisplayDevice) {
        mpDisplayDevice->Shutdown();
        UnregisterTextureResourceHandler();
        DeleteDisplayDevice(mpDisplayDevice);
        mpDisplayDevice = nullptr;
    }
}

void GameApp::DestroyDevice()
{
    DestroyDevicePieces();
    delete mpDisplayConfig;
    mpDisplayConfig = nullptr;
    FreeStandardVertexDeclarations();
    // The display device and the input manager were initialised with the services, so these go
    // only after both.
    if (mpSystemServices) {
        mpSystemServices->Shutdown();
        SystemServices::Destroy(mpSystemServices);
        mpSystemServices = nullptr;
    }
    delete mpPerspectiveCamera;
    delete mpOrthoCamera;
    mpPerspectiveCamera = nullptr;
    mpOrthoCamera = nullptr;
    FileManager::GetInstance().SetDeviceRoot("host", "");
}

void GameApp::RegisterResourceHandlers()
{
    // A type registered already keeps its handler.
    ResourceManager::GetInstance().RegisterHandler("anim", std::make_unique<AnimResHandler>());
    // The registration takes ownership of its handler, so each type is given one of its own.
    ResourceManager::GetInstance().RegisterHandler("anim_add", std::make_unique<AnimResHandler>());
    RegisterTextureResourceHandler(mpDisplayDevice);
    RegisterRenderResourceHandlers(mpDisplayDevice);
    RegisterFontResourceHandler();
}

void GameApp::UnregisterResourceHandlers()
{
    UnregisterFontResourceHandler();
    UnregisterRenderResourceHandlers();
    UnregisterTextureResourceHandler();
    ResourceManager::GetInstance().UnregisterHandler("anim");
    ResourceManager::GetInstance().UnregisterHandler("anim_add");
}

} // namespace hxGame
