#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace hxPhysics {

// Collision groups with a meaning of their own in the pair filter.
constexpr int kGroupOneWayPlatform = 2;
constexpr int kGroupAlwaysCollides = 32;

// The broadphase pair filter: groups and masks tested both ways, group 32 collides with everything
// its mask allows, and one-way platforms stop only movers that come down onto them from above.
class SoftCollisionFilterCallback : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

} // namespace hxPhysics
