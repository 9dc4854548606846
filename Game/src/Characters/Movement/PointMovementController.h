#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

namespace hxPhysics {
class IPhysicsObject;
}

// Flies a body toward a point at a fixed speed in the plane of play, or brakes it. Arrival is
// measured in that plane too, so a target off it is still reached.
class PointMovementController {
public:
    enum State : int32_t { kIdle = 0, kMoving = 1, kArrived = 2, kBraking = 3 };

    // Nearer than this (squared) in x-y, the body has arrived.
    static constexpr float kArrivedDistanceSquared = 0.05f;
    // The share of its speed a braking body loses per second, unless its owner sets another.
    static constexpr float kBrakingRate = 0.97f;

    void MoveTo(const Vector3& target)
    {
        mTarget = target;
        mState = kMoving;
    }
    void SetSpeed(float speed) { mSpeed = speed; }
    void SetState(int32_t state) { mState = state; }
    void SetBraking(float braking) { mBraking = braking; }
    int32_t GetState() const { return mState; }
    bool HasArrived() const { return mState == kArrived; }
    const Vector3& GetTarget() const { return mTarget; }
    // Sets the body's velocity for the state.
    void Update(hxPhysics::IPhysicsObject& body, float dt);

private:
    int32_t mState = kIdle;
    float mSpeed = 0.0f;
    float mBraking = kBrakingRate;
    Vector3 mTarget{0.0f, 0.0f, 0.0f};
};
