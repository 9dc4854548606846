#include "Characters/Movement/PointMovementController.h"

#include "hxphysics/IPhysicsObject.h"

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
        body.SetLinearVelocity(Normalise(delta) * mSpeed);
    } else if (mState == kBraking) {
        Vector3 v(0.0f, 0.0f, 0.0f);
        body.GetLinearVelocity(v);
        body.SetLinearVelocity(v * (1.0f - kBrakingRate * dt));
    }
}
