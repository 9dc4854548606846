#pragma once

namespace hxPhysics {

class IPhysicsObject;
struct HitResult;

// Implemented by the owner of a body to veto the hits of that body's own ray tests and sweeps.
class ICollider {
public:
    virtual ~ICollider() = default;
    // Called with the filled record; false turns the query's answer into no hit.
    virtual bool AcceptHit(const HitResult& hit, IPhysicsObject* hitBody) = 0;
    // Part of the owners' interface; the physics layer never calls it.
    virtual void OnContact(IPhysicsObject* other) = 0;
};

} // namespace hxPhysics
