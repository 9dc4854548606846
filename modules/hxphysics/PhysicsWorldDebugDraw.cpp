// Debug outlines of the bodies in the x-y plane of the game.
#include "hxphysics/PhysicsWorld.h"

#include "hxcore/maths/Colour.h"
#include "hxphysics/BulletConvert.h"
#include "hxphysics/CollisionPrimitive.h"
#include "hxphysics/PhysicsObject.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btIDebugDraw.h>

#include <cmath>

namespace hxPhysics {
namespace {

constexpr float kCircleStepDegrees = 36.0f; // 10 segments

// A state outside the cases below keeps the default-constructed colour. Alpha is dropped at the
// end, since Bullet's debug drawer takes a colour as three channels.
btVector3 ActivationColour(int state)
{
    Colour colour;
    switch (state) {
    case ACTIVE_TAG: colour = Colour(0, 255, 0, 255); break;
    case ISLAND_SLEEPING: colour = Colour(127, 127, 127, 255); break;
    case WANTS_DEACTIVATION: colour = Colour(255, 0, 255, 255); break;
    case DISABLE_DEACTIVATION: colour = Colour(255, 0, 0, 255); break;
    case DISABLE_SIMULATION: colour = Colour(255, 255, 0, 255); break;
    default: break;
    }
    Vector4 channels;
    colour.ToVector4(channels);
    return btVector3(channels.x, channels.y, channels.z);
}

btTransform RotatedAboutZ(const btVector3& position, float angle)
{
    return btTransform(btQuaternion(btVector3(0.0f, 0.0f, 1.0f), angle), position);
}

} // namespace

void PhysicsWorld::DebugDraw(btIDebugDraw* drawer)
{
    if (!drawer)
        return;
    // A copy, as the engine's drawing may not see Bullet's array change under it.
    const btCollisionObjectArray objects = mpDynamicsWorld->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        // Each object in the world must carry its PhysicsObject as user pointer, as the pointer is
        // used at once.
        const PhysicsObject* body = static_cast<const PhysicsObject*>(objects[i]->getUserPointer());
        Matrix44 transform;
        body->GetTransform(transform);
        const btVector3 position = ToBullet(transform.GetTranslation());
        const btVector3 colour = ActivationColour(body->GetActivationState());
        Vector3 size;
        body->GetPrimitive()->GetSize(size);

        switch (objects[i]->getCollisionShape()->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const Vector4 column = transform.GetColumn(0);
            // For an unrotated body column 0 is (1, 0), atan2(1, 0) gives pi/2 and the sum is pi.
            // That half turn does not show, because the box is symmetric about its centre.
            const float angle = std::atan2(column.x, column.y) + 1.5707964f;
            // The zero depth flattens the box to an outline in its own x-y plane.
            const btVector3 half(size.x * 0.5f, size.y * 0.5f, 0.0f);
            drawer->drawBox(-half, half, RotatedAboutZ(position, angle), colour);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float radius = size.x * 0.5f;
            // The false leaves out the lines to the centre that would make the circle a pie slice.
            drawer->drawArc(position, btVector3(0.0f, 0.0f, 1.0f), btVector3(1.0f, 0.0f, 0.0f), radius, radius, 0.0f,
                            SIMD_2_PI, colour, false, kCircleStepDegrees);
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE:
            // Bullet wants half the height of the straight part, without the caps: a 1 by 3
            // capsule gets radius 0.5 and half height 1, and 2 * (1 + 0.5) is 3 again. Axis 1 is
            // y, and the angle of 0 draws it upright whatever the body's rotation.
            drawer->drawCapsule(size.x * 0.5f, (size.y - size.x) * 0.5f, 1, RotatedAboutZ(position, 0.0f), colour);
            break;
        default: break; // triangle meshes are not drawn
        }
    }
}

} // namespace hxPhysics
