#pragma once

#include "hxphysics/IPhysicsWorld.h"

#include <vector>

class SystemServices;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace hxPhysics {

class SoftCollisionFilterCallback;

// The one physics world: a Bullet discrete dynamics world stepped at a fixed 1/120 s.
class PhysicsWorld : public IPhysicsWorld {
public:
    // The game passes its platform object and debug-draw interface; the world keeps neither.
    PhysicsWorld(SystemServices* services, btIDebugDraw* debugDraw);
    // Detaches the bodies and actions still in the world, so their owners can delete them later.
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float dt) override;
    // Outlines each body in the x-y plane, coloured by its activation state.
    void DebugDraw(btIDebugDraw* drawer) override;
    void SetRunning(int flag) override { mRunning = flag; }
    int IsRunning() const override { return mRunning; }
    void SetGravity(const Vector3& gravity) override;
    void GetGravity(Vector3& out) const override { out = mGravity; }
    bool RayTest(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor, std::uint16_t group,
                 std::uint16_t mask) override;
    // An action already in a world leaves it first: it runs once per substep in one world.
    void AddAction(PhysicsAction* action) override;
    void RemoveAction(PhysicsAction* action) override;
    int GetBodyCount() const override { return mBodyCount; }

    btDiscreteDynamicsWorld* GetDynamicsWorld() const { return mpDynamicsWorld; }
    // The fixed second body of every axis lock; never in the world.
    btRigidBody* GetFixedBody() const { return mpFixedBody; }

private:
    friend class PhysicsObject;

    int mRunning = 0;
    Vector3 mGravity;
    btBroadphaseInterface* mpBroadphase;
    btDefaultCollisionConfiguration* mpCollisionConfiguration;
    btCollisionDispatcher* mpDispatcher;
    btSequentialImpulseConstraintSolver* mpSolver;
    btDiscreteDynamicsWorld* mpDynamicsWorld;
    SoftCollisionFilterCallback* mpPairFilter;
    btGhostPairCallback* mpGhostPairCallback;
    btRigidBody* mpFixedBody;
    int mBodyCount = 0;
    std::vector<PhysicsAction*> mActions;
};

} // namespace hxPhysics
