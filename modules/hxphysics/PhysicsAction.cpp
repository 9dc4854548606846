/*
 * Passes Bullet's substep callback on to an action, and takes an action out of its world when it
 * is destroyed.
 */
#include "hxphysics/PhysicsAction.h"

#include "hxphysics/PhysicsWorld.h"

namespace hxPhysics {

PhysicsAction::~PhysicsAction()
{
    if (mpWrapper)
        mpWrapper->GetWorld()->RemoveAction(this);
}

void PhysicsActionWrapper::updateAction(btCollisionWorld*, btScalar dt) { mpAction->Update(dt); }

void PhysicsActionWrapper::debugDraw(btIDebugDraw*) {}

} // namespace hxPhysics
