#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxphysics/HitResult.h"

namespace hxPhysics {
class IPhysicsObject;
}

// Whether one body sees another: a ray from the viewer (plus an offset) to the target's centre,
// and when that is blocked a second one to a point raised by 0.3 of the viewer's height. The sight
// point is where the line of sight ended: the target point seen, or the viewer's own point.
class LineOfSight {
public:
    static constexpr float kRaiseShare = 0.3f;

    bool Test(const hxPhysics::IPhysicsObject& viewer, const hxPhysics::IPhysicsObject& target, const Vector3& offset);
    const hxPhysics::HitResult& GetHitResult() const { return mHit; }
    const Vector3& GetSightPoint() const { return mSightPoint; }

private:
    hxPhysics::HitResult mHit;
    Vector3 mSightPoint{0.0f, 0.0f, 0.0f};
};
