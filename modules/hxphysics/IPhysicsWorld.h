#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

class btIDebugDraw;

namespace hxPhysics {

class CollisionFunctor;
class PhysicsAction;
struct HitResult;

// The physics world as game code sees it.
class IPhysicsWorld {
public:
    virtual ~IPhysicsWorld() = default;

    virtual void Step(float dt) = 0;
    virtual void DebugDraw(btIDebugDraw* drawer) = 0;
    // Only the value 1 makes Step simulate.
    virtual void SetRunning(int flag) = 0;
    virtual int IsRunning() const = 0;
    virtual void SetGravity(const Vector3& gravity) = 0;
    virtual void GetGravity(Vector3& out) const = 0;
    // Closest hit between from and to; the record (may be null) is written only on a hit.
    virtual bool RayTest(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor,
                         std::uint16_t group, std::uint16_t mask) = 0;
    virtual void AddAction(PhysicsAction* action) = 0;
    virtual void RemoveAction(PhysicsAction* action) = 0;
    virtual int GetBodyCount() const = 0;
};

} // namespace hxPhysics
