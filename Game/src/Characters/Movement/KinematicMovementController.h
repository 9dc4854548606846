#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxgame/Objects/ObjectRef.h"
#include "hxphysics/PhysicsAction.h"

#include <cstdint>

class Actor;

// Slides an actor's body in a straight line at a fixed speed, one physics step at a time. The body
// is taken from the actor at every step, as the actor can rebuild or lose it meanwhile; a step
// without one is skipped.
class KinematicMovementController : public hxPhysics::PhysicsAction {
public:
    enum State : int32_t { kIdle = 0, kMoving = 1, kArrived = 2 };

    // Targets nearer than this count as reached.
    static constexpr float kArrivedDistanceSquared = 0.01f;

    // From where the actor's body is now; an actor without a body leaves the controller idle.
    void Start(Actor& actor, const Vector3& target, float speed);
    void Update(float dt) override;

    int32_t GetState() const { return mState; }
    // Forgets the actor.
    void Clear();

private:
    hxGame::ObjectRef<Actor> mActor;
    int32_t mState = kIdle;
    float mSpeed = 0.0f;
    Vector3 mStart{0.0f, 0.0f, 0.0f};
    Vector3 mDirection{0.0f, 0.0f, 0.0f};
    float mTravelled = 0.0f;
    float mDistance = 0.0f;
};
