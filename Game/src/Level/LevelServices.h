#pragma once

class Camera;
class DebrisManager;
class ObjectCuller;
class DisplayDevice;
class Viewport;
namespace hxPhysics {
class PhysicsWorld;
}

// What rooms and level objects use of the running application: its display device, the scene
// viewport and game camera, the level's physics world, the debris manager and the object culler. The application fills it in as it
// creates them; tests fill it with their own. Any member may be null, and users cope.
struct LevelServices {
    DisplayDevice* mpDisplayDevice = nullptr;
    Viewport* mpSceneViewport = nullptr;
    Camera* mpGameCamera = nullptr;
    hxPhysics::PhysicsWorld* mpPhysicsWorld = nullptr;
    DebrisManager* mpDebrisManager = nullptr;
    ObjectCuller* mpObjectCuller = nullptr;
};

LevelServices& GetLevelServices();
