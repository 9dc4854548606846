// Axis locks (a 6-DOF constraint to the world's fixed anchor body) and the hinge of one-way hatches.
#include "hxphysics/PhysicsObject.h"

#include "hxcore/Application.h"
#include "hxphysics/BulletConvert.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace hxPhysics {

// Ties the body to the fixed anchor along six axes, each held to the range 0 to 0 or left free.
// Flags 28 (4 + 8 + 16) lock axes 2, 3 and 4, which are translation along z and rotation about x
// and y.
void PhysicsObject::LockAxes(int flags, btRigidBody* fixedBody)
{
    if (!fixedBody || !mpBulletWorld || !mpRigidBody || flags == 0)
        return;
    RemoveAxisLock();
    const btTransform identity = btTransform::getIdentity();
    // With identity frames on both ends, a z lock pulls the body to the anchor's z and does not
    // keep the z it had.
    mpAxisLock = new btGeneric6DofConstraint(*mpRigidBody, *fixedBody, identity, identity, false);
    for (int axis = 0; axis < 6; ++axis) {
        // A lower limit above the upper one leaves the axis free.
        const bool locked = (flags >> axis) & 1;
        mpAxisLock->setLimit(axis, locked ? 0.0f : 1.0f, 0.0f);
    }
    mpBulletWorld->addConstraint(mpAxisLock, false);
    // addConstraint with false leaves the constraint out of the body's own list, so it is entered
    // here; removeConstraint takes it out again.
    mpRigidBody->addConstraintRef(mpAxisLock);
}

void PhysicsObject::RemoveAxisLock()
{
    if (!mpBulletWorld || !mpAxisLock)
        return;
    mpBulletWorld->removeConstraint(mpAxisLock);
    delete mpAxisLock;
    mpAxisLock = nullptr;
}

// Replaces the translation limits from LockAxes, those of locked axes included; a lower limit
// above the upper one frees an axis.
void PhysicsObject::SetLinearLimits(const Vector3& lower, const Vector3& upper)
{
    if (!mpAxisLock) {
        hxCore::Print("ERROR!  PhysicsObject::SetLinearLimits: the body has no axis lock\n");
        return;
    }
    mpAxisLock->setLimit(0, lower.x, upper.x);
    mpAxisLock->setLimit(1, lower.y, upper.y);
    mpAxisLock->setLimit(2, lower.z, upper.z);
}

void PhysicsObject::SetLinearMotor(const Vector3& targetVelocity, const Vector3& maxForce)
{
    if (!mpAxisLock) {
        hxCore::Print("ERROR!  PhysicsObject::SetLinearMotor: the body has no axis lock\n");
        return;
    }
    btTranslationalLimitMotor* motor = mpAxisLock->getTranslationalLimitMotor();
    // Only x is driven, so the y and z parts of the target velocity have no effect.
    motor->m_enableMotor[0] = true;
    motor->m_enableMotor[1] = false;
    motor->m_enableMotor[2] = false;
    motor->m_targetVelocity = ToBullet(targetVelocity);
    motor->m_maxMotorForce = ToBullet(maxForce);
    motor->m_limitSoftness = 1.0f;
    motor->m_damping = 0.0f;
}

void PhysicsObject::AddHinge(const Vector3& axis, const Vector3& pivot)
{
    if (!mpRigidBody || !mpBulletWorld || mpHinge) {
        hxCore::Print("ERROR!  PhysicsObject::AddHinge: needs a rigid body in a world without a hinge\n");
        return;
    }
    // Joins the body to the world itself, with pivot and axis given in the body's own space. Being
    // angular only, the hinge restricts rotation but does not hold the pivot in place.
    mpHinge = new btHingeConstraint(*mpRigidBody, ToBullet(pivot), ToBullet(axis), false);
    mpHinge->setAngularOnly(true);
    mpBulletWorld->addConstraint(mpHinge, false);
}

void PhysicsObject::SetHingeLimits(float low, float high)
{
    if (!mpHinge) {
        hxCore::Print("ERROR!  PhysicsObject::SetHingeLimits: the body has no hinge\n");
        return;
    }
    // Angles are in radians, and low above high removes the limit.
    mpHinge->setLimit(low, high, 0.9f, 0.3f, 1.0f);
}

void PhysicsObject::RemoveHinge()
{
    if (!mpHinge)
        return;
    if (mpBulletWorld)
        mpBulletWorld->removeConstraint(mpHinge);
    delete mpHinge;
    mpHinge = nullptr;
}

} // namespace hxPhysics
