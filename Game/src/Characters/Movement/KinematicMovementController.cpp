/*
 * Moves an actor's body along a line fixed by Start, while Update adds up the distance travelled
 * and places the body from it. Losing the body stops that count, so the move resumes from the same
 * point when a body is back.
 */
#include "Characters/Movement/KinematicMovementController.h"

#include "Objects/Actor/Actor.h"
#include "hxphysics/IPhysicsObject.h"

namespace {

// The actor's body while the actor lives.
hxPhysics::IPhysicsObject* CurrentBody(hxGame::ObjectRef<Actor>& actor)
{
    Actor* owner = actor.Get();
    return owner != nullptr && !owner->hxGame::Object::IsDead() ? owner->GetPhysicsObject() : nullptr;
}

} // namespace

void KinematicMovementController::Start(Actor& actor, const Vector3& target, float speed)
{
    mActor = hxGame::ObjectRef<Actor>(&actor);
    hxPhysics::IPhysicsObject* body = CurrentBody(mActor);
    if (body == nullptr) {
        mState = kIdle;
        return;
    }
    Matrix44 transform;
    body->GetTransform(transform);
    mStart = transform.GetTranslation();
    const Vector3 delta = target - mStart;
    // The limit is squared, so 0.01 means a distance of 0.1. It also keeps a zero vector from
    // reaching Normalise.
    if (LengthSquared(delta) < kArrivedDistanceSquared) {
        mState = kArrived;
        return;
    }
    mDirection = Normalise(delta);
    mTravelled = 0.0f;
    mDistance = Length(delta);
    mSpeed = speed;
    mState = kMoving;
}

void KinematicMovementController::Update(float dt)
{
    if (mState != kMoving)
        return;
    hxPhysics::IPhysicsObject* body = CurrentBody(mActor);
    if (body == nullptr)
        return;
    mTravelled += mSpeed * dt;
    Matrix44 transform;
    body->GetTransform(transform);
    // Measured from the start, not from the body's present place, so outside pushes do not add up.
    // The rotation is kept.
    transform.SetTranslation(mStart + mDirection * mTravelled);
    body->SetTransform(transform);
    body->SetLinearVelocity(mDirection * mSpeed);
    if (mTravelled >= mDistance) {
        // Otherwise the body would coast on with the velocity set above.
        body->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
        mState = kArrived;
    }
}

void KinematicMovementController::Clear()
{
    mActor.Reset();
    mState = kIdle;
}
