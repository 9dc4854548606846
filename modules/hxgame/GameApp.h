#pragma once

#include "hxcore/Application.h"

class Camera;
class DisplayConfig;
class DisplayDevice;
class InputManager;
class Renderer;
class SystemServices;
class Viewport;

namespace hxGame {

// The engine's application: the platform pieces every game needs, start-up and shut-down in
// fixed steps that a game fills in, and a default frame.
class GameApp : public hxCore::Application {
public:
    GameApp() = default;

    int Start() override { return 0; }
    // OnPreInitialise, CreateDevice, RegisterResourceHandlers, OnInitialise; OnInitialise's result.
    int Initialise() override;
    // OnShutdown, DestroyDevice, UnregisterResourceHandlers.
    void Shutdown() override;
    // Input, PreUpdate, objects, PostUpdate; PostUpdate's result ends the loop at 0.
    int Update(float dt) override;
    // Begin frame, renderer, objects, RenderScene, viewports, RenderOverlay, present.
    void Render() override;
    // The engine's own application keeps no log.
    void VPrint(const char*, va_list) override {}

    SystemServices* GetPlatform() const { return mpSystemServices; }
    InputManager* GetInputManager() const { return mpInputManager; }
    DisplayConfig* GetDisplayConfig() const { return mpDisplayConfig; }
    DisplayDevice* GetDisplayDevice() const { return mpDisplayDevice; }
    Renderer* GetRenderer() const { return mpRenderer; }
    Viewport* GetSceneViewport() const { return mpSceneViewport; }
    Viewport* GetScreenViewport() const { return mpScreenViewport; }
    float GetLastFrameTime() const { return mLastFrameTime; }

protected:
    virtual void OnPreInitialise() {}
    virtual int OnInitialise() { return 0; }
    virtual void OnShutdown() {}
    virtual int PreUpdate(float) { return 1; }
    virtual int PostUpdate(float) { return 1; }
    virtual void RenderScene() {}
    virtual void RenderOverlay() {}
    virtual void CreateDevice();
    virtual void DestroyDevice();
    virtual void RegisterResourceHandlers();
    virtual void UnregisterResourceHandlers();

    // Pieces of the device set-up a game's own CreateDevice shares.
    void CreateSystemServices();
    void CreateDisplayDevice(bool headless);
    void CreateRenderer();
    void CreateInput();
    // The platform's input manager; tests hand in one over scripted devices.
    virtual InputManager* NewInputManager();
    // The renderer, the display device and the input manager; null after.
    void DestroyDevicePieces();

    SystemServices* mpSystemServices = nullptr;
    InputManager* mpInputManager = nullptr;
    DisplayConfig* mpDisplayConfig = nullptr;
    DisplayDevice* mpDisplayDevice = nullptr;
    Renderer* mpRenderer = nullptr;
    Viewport* mpScreenViewport = nullptr; // owned by the renderer
    Viewport* mpSceneViewport = nullptr;  // owned by the renderer
    Camera* mpOrthoCamera = nullptr;
    Camera* mpPerspectiveCamera = nullptr;
    float mLastFrameTime = 0.0f;
};

} // namespace hxGame
