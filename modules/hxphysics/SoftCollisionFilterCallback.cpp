#include "hxphysics/SoftCollisionFilterCallback.h"

#include "hxphysics/PhysicsObject.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace hxPhysics {
namespace {

// How far below a platform's top a falling mover may start and still land on it.
constexpr float kLandingTolerance = 0.05f;

const btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy)
{
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

// Ghosts have no velocity of their own; a character moves by its controller's walk and fall.
btVector3 MoverVelocity(const btCollisionObject* mover)
{
    if (const btRigidBody* body = btRigidBody::upcast(mover))
        return body->getLinearVelocity();
    const PhysicsObject* owner = static_cast<const PhysicsObject*>(mover->getUserPointer());
    if (owner && owner->GetController())
        return owner->GetController()->getLinearVelocity();
    return btVector3(0.0f, 0.0f, 0.0f);
}

void WorldBox(const btCollisionObject* object, btVector3& min, btVector3& max)
{
    object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
}

} // namespace

bool SoftCollisionFilterCallback::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    // Bullet keeps groups and masks in ints; the engine's are the low 16 bits.
    const int group0 = proxy0->m_collisionFilterGroup & 0xFFFF;
    const int group1 = proxy1->m_collisionFilterGroup & 0xFFFF;
    if ((group0 & proxy1->m_collisionFilterMask & 0xFFFF) == 0 ||
        (group1 & proxy0->m_collisionFilterMask & 0xFFFF) == 0)
        return false;
    if (group0 == kGroupAlwaysCollides || group1 == kGroupAlwaysCollides)
        return true;

    const btBroadphaseProxy* platform;
    const btBroadphaseProxy* mover;
    if (group0 & kGroupOneWayPlatform) {
        platform = proxy0;
        mover = proxy1;
    } else if (group1 & kGroupOneWayPlatform) {
        platform = proxy1;
        mover = proxy0;
    } else {
        return true;
    }

    // Only a mover on its way down lands, unless it already sank past the platform's top.
    const btVector3 velocity = MoverVelocity(ObjectOf(mover));
    if (velocity.y() >= 0.0f)
        return false;
    btVector3 platformMin, platformMax, moverMin, moverMax;
    WorldBox(ObjectOf(platform), platformMin, platformMax);
    WorldBox(ObjectOf(mover), moverMin, moverMax);
    return moverMin.y() >= platformMax.y() - kLandingTolerance;
}

} // namespace hxPhysics
