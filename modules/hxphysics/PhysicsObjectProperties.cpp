// Material, sleeping, activation and velocity settings of a body. Ghost and character bodies have no
// rigid body: the rigid-only setters do nothing on them and the getters report 0.
#include "hxphysics/PhysicsObject.h"

#include "hxphysics/BulletConvert.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace hxPhysics {

// Bullet itself leaves the never-sleeps and simulation-disabled states alone.
void PhysicsObject::SetActivation(int state) { mpCollisionObject->setActivationState(state); }

void PhysicsObject::SetRestitution(float restitution)
{
    if (mpRigidBody)
        mpRigidBody->setRestitution(restitution);
}

float PhysicsObject::GetRestitution() const { return mpRigidBody ? mpRigidBody->getRestitution() : 0.0f; }

void PhysicsObject::SetFriction(float friction)
{
    if (mpRigidBody)
        mpRigidBody->setFriction(friction);
}

float PhysicsObject::GetFriction() const { return mpRigidBody ? mpRigidBody->getFriction() : 0.0f; }

// Sets how long the body has been at rest so far, not how long it must rest to fall asleep. Bullet
// puts the count back to 0 when the body moves faster than its sleeping thresholds.
void PhysicsObject::SetDeactivationTime(float seconds) { mpCollisionObject->setDeactivationTime(seconds); }

float PhysicsObject::GetDeactivationTime() const { return mpCollisionObject->getDeactivationTime(); }

void PhysicsObject::SetLinearSleepingThreshold(float threshold)
{
    // Bullet takes both thresholds in one call, so the angular one is passed back unchanged.
    if (mpRigidBody)
        mpRigidBody->setSleepingThresholds(threshold, mpRigidBody->getAngularSleepingThreshold());
}

float PhysicsObject::GetLinearSleepingThreshold() const
{
    return mpRigidBody ? mpRigidBody->getLinearSleepingThreshold() : 0.0f;
}

void PhysicsObject::SetAngularSleepingThreshold(float threshold)
{
    if (mpRigidBody)
        mpRigidBody->setSleepingThresholds(mpRigidBody->getLinearSleepingThreshold(), threshold);
}

float PhysicsObject::GetAngularSleepingThreshold() const
{
    return mpRigidBody ? mpRigidBody->getAngularSleepingThreshold() : 0.0f;
}

// A body that wants deactivation still counts as active; a sleeping one does not.
bool PhysicsObject::IsActive() const { return mpCollisionObject->isActive(); }

// Without force, Bullet ignores this for static and kinematic bodies. For others it also clears
// the rest time, which SetActivation does not.
void PhysicsObject::Activate() { mpCollisionObject->activate(false); }

bool PhysicsObject::WantsDeactivation() const { return GetActivationState() == WANTS_DEACTIVATION; }

int PhysicsObject::GetActivationState() const { return mpCollisionObject->getActivationState(); }

bool PhysicsObject::IsStatic() const { return mpCollisionObject->isStaticObject(); }

// Cannot be undone through this class: Activate and RequestDeactivation leave this state as it is.
void PhysicsObject::DisableDeactivation() { SetActivation(DISABLE_DEACTIVATION); }

// Bullet puts the body to sleep only once the whole group of bodies it touches is ready to sleep.
void PhysicsObject::RequestDeactivation() { SetActivation(WANTS_DEACTIVATION); }

// For a character the vector is a distance per substep that stays in force until the next call: x
// = 0.01 walks 1.2 units per second, and a zero vector stops it. For a rigid body it changes the
// velocity once by impulse over mass, so 6 on mass 2 adds 3.
void PhysicsObject::ApplyImpulse(const Vector3& impulse)
{
    if (mpController) {
        mpController->setWalkDirection(ToBullet(impulse));
    } else if (mpRigidBody) {
        SetActivation(ACTIVE_TAG);
        mpRigidBody->applyCentralImpulse(ToBullet(impulse));
    }
}

// Does not wake a sleeping body, unlike ApplyImpulse.
void PhysicsObject::SetLinearVelocity(const Vector3& velocity)
{
    if (mpRigidBody)
        mpRigidBody->setLinearVelocity(ToBullet(velocity));
}

void PhysicsObject::GetLinearVelocity(Vector3& out) const
{
    out = mpRigidBody ? FromBullet(mpRigidBody->getLinearVelocity()) : Vector3(0.0f, 0.0f, 0.0f);
}

// Bullet clamps both values to the range 0 to 1, so the getters can return something other than
// what was passed.
void PhysicsObject::SetDamping(float linear, float angular)
{
    if (mpRigidBody)
        mpRigidBody->setDamping(linear, angular);
}

float PhysicsObject::GetLinearDamping() const { return mpRigidBody ? mpRigidBody->getLinearDamping() : 0.0f; }

float PhysicsObject::GetAngularDamping() const { return mpRigidBody ? mpRigidBody->getAngularDamping() : 0.0f; }

// AddToWorld sets the factor to (1, 1, 0), so a different one has to be set after each add.
void PhysicsObject::SetLinearFactor(const Vector3& factor)
{
    if (mpRigidBody)
        mpRigidBody->setLinearFactor(ToBullet(factor));
}

void PhysicsObject::SetAngularFactor(const Vector3& factor)
{
    if (mpRigidBody)
        mpRigidBody->setAngularFactor(ToBullet(factor));
}

// An acceleration for this body alone. Bullet gives a dynamic body the world's gravity when it is
// added, so this has to be set afterwards.
void PhysicsObject::SetGravity(const Vector3& gravity)
{
    if (mpRigidBody)
        mpRigidBody->setGravity(ToBullet(gravity));
}

void PhysicsObject::GetGravity(Vector3& out) const
{
    out = mpRigidBody ? FromBullet(mpRigidBody->getGravity()) : Vector3(0.0f, 0.0f, 0.0f);
}

void PhysicsObject::SetAngularVelocity(const Vector3& velocity)
{
    if (mpRigidBody)
        mpRigidBody->setAngularVelocity(ToBullet(velocity));
}

void PhysicsObject::GetAngularVelocity(Vector3& out) const
{
    out = mpRigidBody ? FromBullet(mpRigidBody->getAngularVelocity()) : Vector3(0.0f, 0.0f, 0.0f);
}

} // namespace hxPhysics
