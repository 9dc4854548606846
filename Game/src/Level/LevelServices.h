#pragma once

class Camera;
class DebrisManager;
class ObjectCuller;
class DisplayDevice;
class LevelSounds;
class Renderer;
class Viewport;
namespace hxPhysics {
class PhysicsWorld;
}
namespace hxRender {
class DebugPrimFragment;
}

// What rooms and level objects use of the running application: its display device, renderer, scene
// viewport and game camera, the level's physics world, the debris manager, the object culler, the
// debug-draw fragment, the running level's sound tables and the real frame time. The application fills it in as it
// creates them; tests fill it with their own. Any member may be null, and users cope.
struct LevelServices {
    DisplayDevice* mpDisplayDevice = nullptr;
    Viewport* mpSceneViewport = nullptr;
    Camera* mpGameCamera = nullptr;
    hxPhysics::PhysicsWorld* mpPhysicsWorld = nullptr;
    DebrisManager* mpDebrisManager = nullptr;
    ObjectCuller* mpObjectCuller = nullptr;
    Renderer* mpRenderer = nullptr;
    hxRender::DebugPrimFragment* mpDebugFragment = nullptr;
    const LevelSounds* mpLevelSounds = nullptr;
    // The frame time that runs on while the game is paused; null reads as the game's own.
    float (*mpRealFrameTime)() = nullptr;
};

LevelServices& GetLevelServices();
