/*
 * Casts up to two rays through the physics world with the viewer's own collision group and mask,
 * and records the last hit and the sight point. Without a world the answer is false and the sight
 * point stays at the viewer's end.
 */
#include "Characters/Movement/LineOfSight.h"

#include "Level/LevelServices.h"
#include "hxphysics/CollisionPrimitive.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsWorld.h"

namespace {

Vector3 Translation(const hxPhysics::IPhysicsObject& body)
{
    Matrix44 m;
    body.GetTransform(m);
    return m.GetTranslation();
}

float Height(const hxPhysics::IPhysicsObject& body)
{
    const hxPhysics::CollisionPrimitive* primitive = body.GetPrimitive();
    if (primitive == nullptr)
        return 0.0f;
    Vector3 size(0.0f, 0.0f, 0.0f);
    primitive->GetSize(size);
    return size.y;
}

} // namespace

bool LineOfSight::Test(const hxPhysics::IPhysicsObject& viewer, const hxPhysics::IPhysicsObject& target,
                       const Vector3& offset)
{
    const Vector3 from = Translation(viewer) + offset;
    Vector3 to = Translation(target);
    mSightPoint = from;
    mHit = hxPhysics::HitResult();
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    // Without a world there is nothing to look through.
    if (world == nullptr)
        return false;
    const uint16_t group = viewer.GetCollisionGroup();
    const uint16_t mask = viewer.GetCollisionMask();
    bool hit = world->RayTest(from, to, &mHit, nullptr, group, mask);
    if (hit) {
        // A viewer 2 high raises the target point by 0.6. A viewer without a primitive has height
        // 0, so the second ray repeats the first.
        to.y += kRaiseShare * Height(viewer);
        mHit = hxPhysics::HitResult();
        hit = world->RayTest(from, to, &mHit, nullptr, group, mask);
    }
    if (!hit)
        mSightPoint = to;
    return !hit;
}
