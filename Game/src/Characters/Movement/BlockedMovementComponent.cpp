/*
 * Sweeps a body between two points, clearing the previous hit first so that it cannot outlast a
 * free way.
 */
#include "Characters/Movement/BlockedMovementComponent.h"

#include "hxphysics/IPhysicsObject.h"

bool BlockedMovementComponent::Test(hxPhysics::IPhysicsObject& body, const Vector3& from, const Vector3& to,
                                    uint16_t group, uint16_t mask)
{
    mHit = hxPhysics::SweepHitResult();
    mBlocked = body.ConvexSweep(from, to, &mHit, nullptr, nullptr, 0.0f, mask, group);
    return mBlocked;
}
