/*
 * Turns the controller's state into a velocity on the body: a straight approach at mSpeed that
 * ends in kArrived, or a decay while braking; in the other states the body keeps its velocity.
 */
#include "Characters/Movement/PointMovementController.h"

#include "hxphysics/IPhysicsObject.h"

#include <algorithm>

void PointMovementController::Update(hxPhysics::IPhysicsObject& body, float dt)
{
    if (mState == kMoving) {
        Matrix44 m;
        body.GetTransform(m);
        Vector3 delta = mTarget - m.GetTranslation();
        delta.z = 0.0f;
        if (LengthSquared(delta) < kArrivedDistanceSquared) {
            body.SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
            mState = kArrived;
            return;
        }
        // The arrival test has already returned for a delta near zero, so there is a length to
        // normalise by.
        body.SetLinearVelocity(Normalise(delta) * mSpeed);
    } else if (mState == kBraking) {
        Vector3 v(0.0f, 0.0f, 0.0f);
        body.GetLinearVelocity(v);
        // Braking hard enough to turn the body round in one step stops it.
        body.SetLinearVelocity(v * std::max(0.0f, 1.0f - mBraking * dt));
    }
}
