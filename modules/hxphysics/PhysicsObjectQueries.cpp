// A body's own ray test and convex sweep, and the contacts of its last step.
#include "hxphysics/PhysicsObject.h"

#include "hxcore/Application.h"
#include "hxphysics/BulletConvert.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/ICollider.h"
#include "hxphysics/QueryCallbacks.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btDefaultMotionState.h>

namespace hxPhysics {
namespace {

// The game's probe that sweeps with this mask never reports bodies of that group.
constexpr std::uint16_t kProbeSweepMask = 0x747D;
constexpr std::uint16_t kProbeIgnoredGroup = 0x747F;

// Group and mask 0 mean the body's own; the body itself is never a candidate.
template <typename Callback>
void SetQueryFilter(Callback& callback, const btCollisionObject* self, std::uint16_t mask, std::uint16_t group)
{
    // The proxy exists only while the body is in a world, which both callers check first. Since 0
    // stands for the body's own value, a query cannot ask for an empty filter.
    const btBroadphaseProxy* proxy = self->getBroadphaseHandle();
    callback.m_collisionFilterGroup = group ? group : proxy->m_collisionFilterGroup;
    callback.m_collisionFilterMask = mask ? mask : proxy->m_collisionFilterMask;
    callback.mExcludedProxyId = proxy->m_uniqueId;
}

} // namespace

// The collider judges only the one hit that the callback settled on; if it refuses, the ray is not
// searched for another.
bool PhysicsObject::RayTest(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor,
                            std::uint16_t mask, std::uint16_t group)
{
    if (!mpBulletWorld)
        return false;
    ClosestRayCallback callback(mpCollisionObject, functor);
    callback.m_rayFromWorld = ToBullet(from);
    callback.m_rayToWorld = ToBullet(to);
    SetQueryFilter(callback, mpCollisionObject, mask, group);
    mpBulletWorld->rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
    if (!callback.hasHit())
        return false;

    // The collider is asked with a filled record whether or not the caller wants one.
    HitResult record;
    FillHit(record, from, to, callback.m_closestHitFraction, callback.m_hitPointWorld, callback.m_hitNormalWorld,
            callback.m_collisionObject);
    record.group = record.object->GetCollisionGroup();
    // Copied before the collider decides, so a refused hit still fills the caller's record while
    // the result is false.
    if (hit)
        *hit = record;
    return !mpCollider || mpCollider->AcceptHit(record, record.object);
}

bool PhysicsObject::ConvexSweep(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor,
                                const Vector3* referenceDirection, float threshold, std::uint16_t mask,
                                std::uint16_t group)
{
    if (!mpBulletWorld)
        return false;
    const btCollisionShape* shape = mpCollisionObject->getCollisionShape();
    // The cast to btConvexShape below depends on this check.
    if (!shape->isConvex()) {
        hxCore::Print("ERROR!  PhysicsObject::ConvexSweep: only sphere, box and capsule bodies can sweep\n");
        return false;
    }

    HitResult record;
    record.direction = QueryDirection(from, to);
    record.distance = Length(to - from);
    // Given out before the sweep, so the caller has them on a miss too: from (0, 0, 0) to (3, 4,
    // 0) leaves distance 5.
    if (hit) {
        hit->direction = record.direction;
        hit->distance = record.distance;
    }

    // Both callbacks are built but one is used: the filtered one when there is a reference
    // direction, and it takes no functor. The zero vector only fills the argument when no
    // direction is given.
    ClosestConvexCallback closest(functor);
    FilteredNormalConvexCallback filtered(referenceDirection ? *referenceDirection : Vector3(0.0f, 0.0f, 0.0f),
                                          threshold);
    ConvexQueryCallback& callback = referenceDirection ? static_cast<ConvexQueryCallback&>(filtered) : closest;
    callback.m_convexFromWorld = ToBullet(from);
    callback.m_convexToWorld = ToBullet(to);
    SetQueryFilter(callback, mpCollisionObject, mask, group);

    // Both ends keep the body's rotation and take only their origins from the query, so the sweep
    // starts at from, wherever the body stands.
    btTransform start;
    mpMotionState->getWorldTransform(start);
    btTransform end = start;
    start.setOrigin(callback.m_convexFromWorld);
    end.setOrigin(callback.m_convexToWorld);
    mpBulletWorld->convexSweepTest(static_cast<const btConvexShape*>(shape), start, end, callback, 0.0f);
    if (!callback.hasHit())
        return false;

    FillHit(record, from, to, callback.m_closestHitFraction, callback.m_hitPointWorld, callback.m_hitNormalWorld,
            callback.m_hitCollisionObject);
    record.group = record.object->GetCollisionGroup();
    if (hit)
        *hit = record;
    // Compares the mask as passed, so a 0 standing for the body's own mask does not match. The
    // caller's record is already filled, and the collider is not asked.
    if (mask == kProbeSweepMask && record.group == kProbeIgnoredGroup)
        return false;
    return !mpCollider || mpCollider->AcceptHit(record, record.object);
}

// Goes through the contact manifolds of the whole world and keeps those that include this body.
// records must have room for capacity entries; further contacts are dropped, and a capacity of 0
// gives false even when the body touches something.
bool PhysicsObject::GetContacts(int& count, ContactRecord* records, int capacity) const
{
    count = 0;
    // Ghost and character bodies have no contacts of their own.
    if (!mpBulletWorld || !mpRigidBody)
        return false;
    btDispatcher* dispatcher = mpBulletWorld->getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        // Bullet may list the body on either side, and the point and normal to report depend on
        // which.
        const bool first = manifold->getBody0() == mpCollisionObject;
        if (!first && manifold->getBody1() != mpCollisionObject)
            continue;
        const btCollisionObject* other = first ? manifold->getBody1() : manifold->getBody0();
        for (int j = 0; j < manifold->getNumContacts() && count < capacity; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            ContactRecord& record = records[count++];
            record.point = FromBullet(first ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
            // Bullet's normal points from B to A, so the record's normal points from this body
            // toward the other. For a ball listed first and resting on a floor, (0, 1, 0) becomes
            // (0, -1, 0).
            record.normal = FromBullet(first ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            record.impulse = point.getAppliedImpulse();
            record.other = static_cast<PhysicsObject*>(other->getUserPointer());
        }
    }
    return count > 0;
}

} // namespace hxPhysics
