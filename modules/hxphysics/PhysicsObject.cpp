/*
 * Builds a Bullet body around a collision primitive, keeps its pose, and moves it in and out of
 * physics worlds. The kind picks the Bullet object: a rigid body, or a ghost that a character
 * controller may drive. mpBulletWorld alone tells whether the body is in a world; mpWorld and the
 * stored lock flags, filter and user value outlive a removal, so a kind or filter change can add
 * the body back with the same arguments.
 */
#include "hxphysics/PhysicsObject.h"

#include "hxcore/Application.h"
#include "hxphysics/BulletConvert.h"
#include "hxphysics/CollisionPrimitive.h"
#include "hxphysics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btDefaultMotionState.h>

namespace hxPhysics {
namespace {

constexpr float kCharacterStepHeight = 0.05f;

bool IsRigidKind(int kind) { return kind >= kKindStatic && kind <= kKindKinematic; }

bool IsMesh(const CollisionPrimitive* primitive) { return primitive && primitive->GetType() == kPrimitiveMesh; }

// The kind a body is built as: unknown kinds and meshes (static geometry only) become static.
int BuildKind(const CollisionPrimitive* primitive, int kind)
{
    if (kind < kKindStatic || kind > kKindCharacter) {
        hxCore::Print("ERROR!  PhysicsObject: unknown body kind %d, built as a static body\n", kind);
        return kKindStatic;
    }
    if (IsMesh(primitive) && kind != kKindStatic) {
        hxCore::Print("ERROR!  PhysicsObject: a mesh serves static bodies only, kind %d built as static\n", kind);
        return kKindStatic;
    }
    return kind;
}

} // namespace

PhysicsObject::PhysicsObject(CollisionPrimitive* primitive, float mass, int kind, bool ownsPrimitive)
    : mKind(BuildKind(primitive, kind)),
      mpPrimitive(primitive),
      mOwnsPrimitive(ownsPrimitive),
      mMass(mass),
      mGivenMass(mass)
{
    btCollisionShape* shape = primitive ? primitive->GetShape() : nullptr;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mKind == kKindStatic)
        mMass = 0.0f;
    else if (shape)
        shape->calculateLocalInertia(mMass, inertia);

    // Made before the body, whose constructor reads its starting pose from here. Ghosts get one as
    // well, since ConvexSweep takes the rotation from it.
    mpMotionState = new btDefaultMotionState(btTransform::getIdentity());

    btVector3 centre;
    btScalar radius = 0.0f;
    if (shape)
        shape->getBoundingSphere(centre, radius);

    if (IsRigidKind(mKind)) {
        mpRigidBody = new btRigidBody(mMass, mpMotionState, shape, inertia);
        // Continuous collision starts once a substep moves the body further than its bounding
        // radius. With radius 0.5 that means above 60 units per second, and the swept sphere has
        // radius 0.1.
        mpRigidBody->setCcdMotionThreshold(radius);
        mpRigidBody->setCcdSweptSphereRadius(0.2f * radius);
        mpCollisionObject = mpRigidBody;
    } else {
        mpGhost = new btPairCachingGhostObject();
        mpGhost->setCollisionShape(shape);
        mpCollisionObject = mpGhost;
        // The controller needs a convex shape; a character over another shape stays a plain ghost,
        // and ApplyImpulse does nothing to it.
        if (mKind == kKindCharacter && shape && shape->isConvex())
            mpController = new btKinematicCharacterController(mpGhost, static_cast<btConvexShape*>(shape),
                                                              kCharacterStepHeight, btVector3(0.0f, 1.0f, 0.0f));
    }
    mpCollisionObject->setWorldTransform(btTransform::getIdentity());
    // GetContacts and the world's destructor get from a Bullet object back to its PhysicsObject
    // through this pointer.
    mpCollisionObject->setUserPointer(this);
    ApplyKindFlags();
}

PhysicsObject::~PhysicsObject()
{
    // Must come before the deletes, while Bullet still refers to these objects. It also deletes
    // the axis lock, which exists only inside a world.
    RemoveFromWorld();
    delete mpController;
    delete mpRigidBody;
    delete mpGhost;
    delete mpHinge;
    delete mpMotionState;
    if (mOwnsPrimitive)
        delete mpPrimitive;
}

void PhysicsObject::ApplyKindFlags()
{
    // Indexed by mKind, so the order of the entries must follow the numbering of the kinds.
    static constexpr int kFlags[] = {btCollisionObject::CF_STATIC_OBJECT, 0, btCollisionObject::CF_KINEMATIC_OBJECT,
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE, btCollisionObject::CF_CHARACTER_OBJECT};
    mpCollisionObject->setCollisionFlags(kFlags[mKind]);
}

void PhysicsObject::SetTransform(const Matrix44& m)
{
    const btTransform transform = ToBullet(m);
    mpCollisionObject->setWorldTransform(transform);
    // Also the interpolation start, or a step without a substep would report the old pose.
    mpCollisionObject->setInterpolationWorldTransform(transform);
    // GetTransform reads a rigid body's pose from the motion state, and Bullet takes a kinematic
    // body's next pose from it.
    mpMotionState->setWorldTransform(transform);
    SetActivation(ACTIVE_TAG);
}

void PhysicsObject::GetTransform(Matrix44& out) const
{
    if (mpGhost) {
        out = FromBullet(mpGhost->getWorldTransform());
        return;
    }
    btTransform transform;
    mpMotionState->getWorldTransform(transform);
    out = FromBullet(transform);
}

void PhysicsObject::AddToWorld(PhysicsWorld* world, int axisLockFlags, std::uint16_t group, std::uint16_t mask,
                               int userValue)
{
    // Out of the previous world first, so its body count is the one that drops.
    RemoveFromWorld();
    mpWorld = world;
    mAxisLockFlags = axisLockFlags;
    mGroup = group;
    mMask = mask;
    mUserValue = userValue;
    if (!world)
        return;
    if (!mpCollisionObject->getCollisionShape()) {
        hxCore::Print("ERROR!  PhysicsObject::AddToWorld: a body without a shape stays out of the world\n");
        return;
    }

    mpBulletWorld = world->GetDynamicsWorld();
    if (mpRigidBody) {
        mpBulletWorld->addRigidBody(mpRigidBody, group, mask);
        // A zero z factor keeps forces and impulses from moving the body out of the x-y plane.
        // Each add sets it anew, replacing a factor given through SetLinearFactor.
        mpRigidBody->setLinearFactor(btVector3(1.0f, 1.0f, 0.0f));
    } else {
        mpBulletWorld->addCollisionObject(mpGhost, group, mask);
        if (mpController) {
            mpBulletWorld->addAction(mpController);
            mpController->setFallSpeed(0.0f);
        }
    }
    ++world->mBodyCount;
    // Builds a fresh lock, so limits and motors set on an earlier one are gone. The hinge below is
    // the old one put back.
    LockAxes(axisLockFlags, world->GetFixedBody());
    if (mpHinge)
        mpBulletWorld->addConstraint(mpHinge, false);
}

void PhysicsObject::RemoveFromWorld()
{
    if (!mpBulletWorld)
        return;
    RemoveAxisLock();
    // A constraint must not stay in a world its body has left.
    if (mpHinge)
        mpBulletWorld->removeConstraint(mpHinge);
    if (mpRigidBody) {
        mpBulletWorld->removeRigidBody(mpRigidBody);
    } else {
        if (mpController)
            mpBulletWorld->removeAction(mpController);
        mpBulletWorld->removeCollisionObject(mpGhost);
    }
    --mpWorld->mBodyCount;
    // Cleared last, since RemoveAxisLock does nothing without it. mpWorld stays, so that SetKind
    // can add the body back.
    mpBulletWorld = nullptr;
}

void PhysicsObject::ReAdd()
{
    if (IsInWorld())
        AddToWorld(mpWorld, mAxisLockFlags, mGroup, mMask, mUserValue);
}

// A body built static with mass 5 has mMass 0 and mGivenMass 5; made dynamic, it gets mass 5 and
// an inertia worked out from its shape.
void PhysicsObject::SetKind(int kind)
{
    if (kind == mKind)
        return;
    if (!IsRigidKind(kind) || !mpRigidBody || IsMesh(mpPrimitive)) {
        hxCore::Print("ERROR!  PhysicsObject::SetKind: a body of kind %d cannot become kind %d\n", mKind, kind);
        return;
    }
    const bool inWorld = IsInWorld();
    // Bullet sorts static bodies from moving ones when they are added, so the body is out of the
    // world during the change.
    RemoveFromWorld();
    mKind = kind;
    // The mass a body of this kind is built with: a static body is immovable, the others move.
    mMass = mKind == kKindStatic ? 0.0f : mGivenMass;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (btCollisionShape* shape = mpRigidBody->getCollisionShape(); shape && mKind != kKindStatic)
        shape->calculateLocalInertia(mMass, inertia);
    mpRigidBody->setMassProps(mMass, inertia);
    mpRigidBody->updateInertiaTensor();
    // After the mass: Bullet marks a body of mass 0 static.
    ApplyKindFlags();
    if (inWorld)
        AddToWorld(mpWorld, mAxisLockFlags, mGroup, mMask, mUserValue);
    // The world puts a static body to sleep; a body made dynamic starts awake, as one built so.
    if (mKind == kKindDynamic)
        Activate();
}

// Takes mask before group, the reverse of AddToWorld. Outside a world the values are only stored,
// and the next AddToWorld replaces them with its own arguments.
void PhysicsObject::SetCollisionFilter(std::uint16_t mask, std::uint16_t group)
{
    mMask = mask;
    mGroup = group;
    ReAdd();
}

PhysicsObject* PhysicsObject::Clone() const
{
    CollisionPrimitive* primitive = mpPrimitive ? mpPrimitive->Clone() : nullptr;
    if (!primitive) {
        hxCore::Print("ERROR!  PhysicsObject::Clone: the body's primitive cannot be cloned\n");
        return nullptr;
    }
    // Built with the given mass, so the clone of a static body can still become dynamic with it.
    // Pose, filter, hinge, tag, user object and collider are not carried over.
    PhysicsObject* clone = new PhysicsObject(primitive, mGivenMass, mKind, true);
    if (mpRigidBody) {
        clone->SetFriction(GetFriction());
        clone->SetRestitution(GetRestitution());
        clone->SetDamping(GetLinearDamping(), GetAngularDamping());
    }
    return clone;
}

} // namespace hxPhysics
