// The actor's physics body: how it is built, enters the world, moves and filters hits.
#include "Objects/Actor/Actor.h"

#include "Level/LevelServices.h"
#include "hxcore/Application.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/PhysicsObject.h"

#include <algorithm>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Sphere and capsule take their diameter from x alone. An unknown shape gives null, which
// CreateBody reports.
hxPhysics::CollisionPrimitive* MakePrimitive(int32_t shape, const Vector3& size)
{
    switch (shape) {
    case 0: return new hxPhysics::SpherePrimitive(size.x * 0.5f);
    case 1: return new hxPhysics::BoxPrimitive(size);
    // With x 1 and y 3 the radius is 0.5 and the second argument 2. With y 1.5 the difference is
    // only 0.5, so x is used and gives 1.
    case 2:
        // The primitive's height is its whole length: never shorter than its two caps.
        return new hxPhysics::CapsulePrimitive(size.x * 0.5f, std::max(size.y - size.x, size.x));
    default: return nullptr;
    }
}

} // namespace

// Scales the whole vector, so the direction stays: twice kMaxSpeed is multiplied by 0.5. A slow
// body is sped up to kMinSpeed, but one at rest has no direction and is left alone.
void Actor::ClampBodySpeed(hxPhysics::IPhysicsObject& body)
{
    Vector3 v(0.0f, 0.0f, 0.0f);
    body.GetLinearVelocity(v);
    const float s = Length(v);
    if (s > kMaxSpeed)
        body.SetLinearVelocity(v * (kMaxSpeed / s));
    else if (s > 0.0f && s < kMinSpeed)
        body.SetLinearVelocity(v * (kMinSpeed / s));
}

// Builds the body without entering it in the world, which AddBodyToWorld does. An unknown shape or
// kind is logged and makes no body, which is why the other methods test mBody.
void Actor::CreateBody()
{
    const bool knownKind = PhysicsMode >= hxPhysics::kKindStatic && PhysicsMode <= hxPhysics::kKindCharacter;
    hxPhysics::CollisionPrimitive* primitive = knownKind ? MakePrimitive(CollisionShape, CollisionWDH) : nullptr;
    if (primitive == nullptr) {
        hxCore::Print("%s: no physics body for CollisionShape %d and PhysicsMode %d\n", GetName(), CollisionShape,
                      PhysicsMode);
        return;
    }
    mBody = std::make_unique<hxPhysics::PhysicsObject>(primitive, PhysicsMass, PhysicsMode, true);
    mBody->SetUserObject(this);
    mBody->SetCollider(this);
    mBody->SetFriction(PhysicsFriction);
    mBody->SetRestitution(PhysicsRestitution);
    mBody->SetDamping(0.0f, 0.3f);
    mBody->SetLinearSleepingThreshold(2.0f);
    mBody->SetAngularSleepingThreshold(2.0f);
}

void Actor::DestroyBody() { mBody.reset(); }

void Actor::AddBodyToWorld()
{
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    if (mBody && world != nullptr)
        mBody->AddToWorld(world, kAxisLocks, mCollisionGroup, mCollisionMask, static_cast<int>(GetId()));
}

void Actor::RemoveBodyFromWorld()
{
    if (mBody)
        mBody->RemoveFromWorld();
}

void Actor::SetBodyKind(int32_t kind)
{
    // Kept in the field as well, so a body built later gets the same kind.
    PhysicsMode = kind;
    if (mBody)
        mBody->SetKind(kind);
}

void Actor::SetVelocity(const Vector3& velocity)
{
    if (!mBody || mBody->GetKind() != hxPhysics::kKindDynamic)
        return;
    // Clearing the old motion makes the impulse replace it. AddImpulse leaves this out and adds to
    // it.
    mBody->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
    mBody->ApplyImpulse(velocity);
    ClampBodySpeed(*mBody);
}

void Actor::AddImpulse(const Vector3& impulse)
{
    if (!mBody || mBody->GetKind() != hxPhysics::kKindDynamic)
        return;
    mBody->ApplyImpulse(impulse);
    ClampBodySpeed(*mBody);
}

// Works only for actors that ask for it. Unlike ClampBodySpeed it drops a body that is too fast to
// half of kMaxSpeed and has no lower limit. The fall limit comes last and acts on the reduced
// vector.
void Actor::ClampVelocity()
{
    if (!mBody || mClampVelocity == 0)
        return;
    Vector3 v(0.0f, 0.0f, 0.0f);
    mBody->GetLinearVelocity(v);
    if (LengthSquared(v) > kMaxSpeed * kMaxSpeed)
        v = Normalise(v) * (kMaxSpeed * 0.5f);
    if (v.y < -kFallSpeedLimit)
        v.y = -kFallSpeedLimit;
    mBody->SetLinearVelocity(v);
}

void Actor::PushTransformToBody()
{
    if (!mBody)
        return;
    // Only Rotation is in degrees; vecDefaultRot is added after the conversion and so is in
    // radians. Render builds its rotation the same way, which keeps model and body aligned.
    Matrix44 m = Matrix44::MakeRotationEuler(Rotation * kDegreesToRadians + vecDefaultRot);
    m.SetTranslation(Position);
    mBody->SetTransform(m);
}

// Treats the actor as an unrotated box in the plane z = 0, whatever its shape. At Position.x 10
// and width 2, a point at x 15 gives 11, while one inside keeps its x and y.
Vector3 Actor::GetClosestPoint(const Vector3& p) const
{
    const Vector3 half = CollisionWDH * 0.5f;
    return Vector3(std::clamp(p.x, Position.x - half.x, Position.x + half.x),
                   std::clamp(p.y, Position.y - half.y, Position.y + half.y), 0.0f);
}

Vector3 Actor::GetFootPosition() const
{
    Vector3 size(0.0f, 0.0f, 0.0f);
    if (mBody && mBody->GetPrimitive() != nullptr)
        mBody->GetPrimitive()->GetSize(size);
    // Without a body the size is zero and the result is Position itself.
    return Position - Vector3(0.0f, size.y * 0.5f, 0.0f);
}

// The group and mask reach the body only at the next AddBodyToWorld, while the kind changes at
// once.
void Actor::ClearCollisionFilter()
{
    mCollisionGroup = 0;
    mCollisionMask = 0;
    SetBodyKind(hxPhysics::kKindStatic);
}

// The mass and mode must be set before CreateBody, which reads them. The ambient effect is made
// again because it was created with a pointer to the old body.
void Actor::MakeStatic()
{
    RemoveBodyFromWorld();
    DestroyBody();
    PhysicsMass = 0.0f;
    PhysicsMode = hxPhysics::kKindStatic;
    ReleaseAmbientParticle();
    CreateBody();
    AddBodyToWorld();
    CreateAmbientParticle();
    StartAmbientParticle();
}

bool Actor::AcceptHit(const hxPhysics::HitResult& hit, hxPhysics::IPhysicsObject* hitBody)
{
    const uint32_t group = hitBody != nullptr ? hitBody->GetCollisionGroup() : hit.group;
    // A one-way platform counts only when hit from above: a normal.y of 0.7 allows a slope of
    // about 45 degrees. Other groups are always accepted.
    return !((group & kOneWayPlatformGroup) != 0 && hit.normal.y < 0.7f);
}

bool Actor::ExplosionSightFilter(hxPhysics::IPhysicsObject* body)
{
    if (body == nullptr || body->GetTag() != kBlockingTag)
        return false;
    // Only set here, so it must be 0 before a sight test starts.
    mExplosionBlocked = 1;
    return true;
}
