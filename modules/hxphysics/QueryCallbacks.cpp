/*
 * Filters and records the hits of ray casts and shape sweeps in a Bullet world. Bullet first asks
 * needsCollision about a candidate's proxy, which rays and sweeps both answer through
 * QueryNeedsCollision, then hands the hits it finds to addSingleResult, where the functor, the
 * ignored object or the hit normal can still refuse them. FillHit turns a result into the engine's
 * own record, finding the body through the collision object's user pointer.
 */
#include "hxphysics/QueryCallbacks.h"

#include "hxphysics/BulletConvert.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/PhysicsObject.h"

namespace hxPhysics {
namespace {

PhysicsObject* BodyOf(const btCollisionObject* object) { return static_cast<PhysicsObject*>(object->getUserPointer()); }

bool FunctorAccepts(CollisionFunctor* functor, const btCollisionObject* object)
{
    return !functor || (*functor)(BodyOf(object));
}

} // namespace

bool QueryNeedsCollision(int group, int mask, int excludedProxyId, const btBroadphaseProxy* proxy)
{
    // Bullet keeps groups and masks in ints; the engine's are the low 16 bits.
    const int proxyGroup = proxy->m_collisionFilterGroup & 0xFFFF;
    const int proxyMask = proxy->m_collisionFilterMask & 0xFFFF;
    // Both tests must pass: for a query of group 1 and mask 2, a proxy of group 2 and mask 4 is
    // refused, because 1 & 4 is 0.
    if ((proxyGroup & mask) == 0 || (group & proxyMask) == 0)
        return false;
    return excludedProxyId == -1 || proxy->m_uniqueId == -1 || proxy->m_uniqueId != excludedProxyId;
}

Vector3 QueryDirection(const Vector3& from, const Vector3& to)
{
    const Vector3 delta = to - from;
    return LengthSquared(delta) > 0.0f ? Normalise(delta) : Vector3(0.0f, 0.0f, 0.0f);
}

void FillHit(HitResult& hit, const Vector3& from, const Vector3& to, float fraction, const btVector3& point,
             const btVector3& normal, const btCollisionObject* object)
{
    const Vector3 delta = to - from;
    hit.point = FromBullet(point);
    hit.normal = FromBullet(normal);
    // The position lies on the query line, which the contact point of a sweep need not do. From x
    // = 0 to x = 10 at fraction 0.25, it is x = 2.5 and the distance is 2.5.
    hit.position = from + delta * fraction;
    hit.direction = QueryDirection(from, to);
    hit.distance = Length(delta) * fraction;
    hit.object = BodyOf(object);
}

// The base works out m_hitPointWorld from its two ray ends, both zero here, so they must be set
// before the ray test if that point is to be used.
ClosestRayCallback::ClosestRayCallback(const btCollisionObject* ignored, CollisionFunctor* functor)
    : ClosestRayResultCallback(btVector3(0.0f, 0.0f, 0.0f), btVector3(0.0f, 0.0f, 0.0f)),
      mpIgnored(ignored),
      mpFunctor(functor)
{
}

bool ClosestRayCallback::needsCollision(btBroadphaseProxy* proxy) const
{
    return QueryNeedsCollision(m_collisionFilterGroup, m_collisionFilterMask, mExcludedProxyId, proxy);
}

btScalar ClosestRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace)
{
    // Returning the fraction unchanged keeps the ray's reach as it was, so a body behind a refused
    // one can still be hit.
    if (result.m_collisionObject == mpIgnored || !FunctorAccepts(mpFunctor, result.m_collisionObject))
        return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

ConvexQueryCallback::ConvexQueryCallback()
    : ClosestConvexResultCallback(btVector3(0.0f, 0.0f, 0.0f), btVector3(0.0f, 0.0f, 0.0f))
{
}

bool ConvexQueryCallback::needsCollision(btBroadphaseProxy* proxy) const
{
    return QueryNeedsCollision(m_collisionFilterGroup, m_collisionFilterMask, mExcludedProxyId, proxy);
}

btScalar ClosestConvexCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace)
{
    if (!FunctorAccepts(mpFunctor, result.m_hitCollisionObject))
        return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
}

btScalar FilteredNormalConvexCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                                       bool normalInWorldSpace)
{
    // A dot product equal to the threshold is refused too. With (0, 1, 0) and 0.5, a ceiling
    // normal scores -1 and counts as a hit.
    if (!(mThreshold > mReferenceDirection.dot(result.m_hitNormalLocal)))
        return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
}

} // namespace hxPhysics
