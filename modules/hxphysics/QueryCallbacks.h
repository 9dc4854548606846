#pragma once

#include "hxcore/maths/Vector3.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cstdint>

namespace hxPhysics {

class CollisionFunctor;
class PhysicsObject;
struct HitResult;

// The filter every query applies to a candidate: 16-bit group and mask tested both ways, and the
// querying body's own proxy left out (Bullet's callbacks carry no excluded id of their own).
bool QueryNeedsCollision(int group, int mask, int excludedProxyId, const btBroadphaseProxy* proxy);

// Writes a hit into a record: position, direction and distance along the line from `from` to `to`.
void FillHit(HitResult& hit, const Vector3& from, const Vector3& to, float fraction, const btVector3& point,
             const btVector3& normal, const btCollisionObject* object);

// Unit vector from `from` towards `to`; zero when they coincide.
Vector3 QueryDirection(const Vector3& from, const Vector3& to);

// Closest ray hit that skips one collision object and the bodies the functor refuses.
class ClosestRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    ClosestRayCallback(const btCollisionObject* ignored, CollisionFunctor* functor);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    int mExcludedProxyId = -1;

private:
    const btCollisionObject* mpIgnored;
    CollisionFunctor* mpFunctor;
};

// The shared base of the sweep callbacks: the filter and the excluded proxy.
class ConvexQueryCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    ConvexQueryCallback();

    bool needsCollision(btBroadphaseProxy* proxy) const override;

    int mExcludedProxyId = -1;
};

// Closest sweep hit among the bodies the functor accepts.
class ClosestConvexCallback : public ConvexQueryCallback {
public:
    explicit ClosestConvexCallback(CollisionFunctor* functor) : mpFunctor(functor) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

private:
    CollisionFunctor* mpFunctor;
};

// Closest sweep hit whose normal has a dot product with the reference direction below the
// threshold; with (0, 1, 0) and 0.5 a sweep sees walls but not floors.
class FilteredNormalConvexCallback : public ConvexQueryCallback {
public:
    FilteredNormalConvexCallback(const Vector3& referenceDirection, float threshold)
        : mReferenceDirection(referenceDirection.x, referenceDirection.y, referenceDirection.z), mThreshold(threshold)
    {
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

private:
    btVector3 mReferenceDirection;
    float mThreshold;
};

} // namespace hxPhysics
