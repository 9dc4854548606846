#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxphysics/HitResult.h"

#include <cstdint>

namespace hxPhysics {
class IPhysicsObject;
}

// Asks whether a body's way from one point to another is blocked, by sweeping its shape along it,
// and keeps what the sweep met.
class BlockedMovementComponent {
public:
    bool Test(hxPhysics::IPhysicsObject& body, const Vector3& from, const Vector3& to, uint16_t group, uint16_t mask);
    bool IsBlocked() const { return mBlocked; }
    const hxPhysics::SweepHitResult& GetHitResult() const { return mHit; }

private:
    bool mBlocked = false;
    hxPhysics::SweepHitResult mHit;
};
