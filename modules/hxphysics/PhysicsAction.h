#pragma once

#include <BulletDynamics/Dynamics/btActionInterface.h>

namespace hxPhysics {

class PhysicsActionWrapper;
class PhysicsWorld;

// Work that runs inside every internal simulation substep while the action is in a world.
class PhysicsAction {
public:
    PhysicsAction() = default;
    // Takes the action out of its world, so the world never calls a destroyed action.
    virtual ~PhysicsAction();
    PhysicsAction(const PhysicsAction&) = delete;
    PhysicsAction& operator=(const PhysicsAction&) = delete;

    // dt is the fixed substep of 1/120 s.
    virtual void Update(float dt) = 0;

    // Set and cleared by PhysicsWorld::AddAction and RemoveAction.
    PhysicsActionWrapper* GetWrapper() const { return mpWrapper; }
    void SetWrapper(PhysicsActionWrapper* wrapper) { mpWrapper = wrapper; }

private:
    PhysicsActionWrapper* mpWrapper = nullptr;
};

// Hands an action to Bullet; owned by the world's registration of the action.
class PhysicsActionWrapper : public btActionInterface {
public:
    PhysicsActionWrapper(PhysicsAction* action, PhysicsWorld* world) : mpAction(action), mpWorld(world) {}

    void updateAction(btCollisionWorld* world, btScalar dt) override;
    void debugDraw(btIDebugDraw* drawer) override;

    PhysicsWorld* GetWorld() const { return mpWorld; }

private:
    PhysicsAction* mpAction;
    PhysicsWorld* mpWorld;
};

} // namespace hxPhysics

// Binds a per-step action to its owner: each substep calls the owner's step member with dt.
template <typename T>
class PhysicsUpdateAction : public hxPhysics::PhysicsAction {
public:
    using Step = void (T::*)(float);

    explicit PhysicsUpdateAction(T* owner, Step step = &T::PhysicsStep) : mpOwner(owner), mStep(step) {}

    void Update(float dt) override { (mpOwner->*mStep)(dt); }

private:
    T* mpOwner;
    Step mStep;
};
