#pragma once

// Moving and reading the bodies of actors in game tests.
#include "Objects/Actor/Actor.h"
#include "hxphysics/IPhysicsObject.h"

namespace hxTest {

// The linear velocity of an actor's body.
inline Vector3 Velocity(const Actor& actor)
{
    Vector3 v(0.0f, 0.0f, 0.0f);
    actor.GetPhysicsObject()->GetLinearVelocity(v);
    return v;
}

// Puts an actor and its body at a point.
inline void MoveTo(Actor& actor, const Vector3& at)
{
    actor.SetPosition(at);
    actor.PushTransformToBody();
}

} // namespace hxTest
