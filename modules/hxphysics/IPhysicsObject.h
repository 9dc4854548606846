#pragma once

#include "hxcore/maths/Matrix44.h"

#include <cstdint>

namespace hxGame {
class Object;
}

namespace hxPhysics {

class CollisionFunctor;
class CollisionPrimitive;
class ICollider;
class PhysicsObject;
class PhysicsWorld;
struct HitResult;

// Body kinds; fixed at construction except among the rigid kinds.
enum BodyKind { kKindStatic = 0, kKindDynamic = 1, kKindKinematic = 2, kKindGhost = 3, kKindCharacter = 4 };

// One contact of a body with another after the last step.
struct ContactRecord {
    // World space, on this body.
    Vector3 point;
    // Unit, from this body towards the other.
    Vector3 normal;
    float impulse;
    PhysicsObject* other;
};

// The interface game objects move and query their bodies through.
class IPhysicsObject {
public:
    virtual ~IPhysicsObject() = default;

    virtual void SetTransform(const Matrix44& m) = 0;
    virtual void GetTransform(Matrix44& out) const = 0;
    virtual void AddToWorld(PhysicsWorld* world, int axisLockFlags, std::uint16_t group, std::uint16_t mask,
                            int userValue) = 0;
    virtual void RemoveFromWorld() = 0;
    // Group and mask 0 mean the body's own.
    virtual bool RayTest(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor,
                         std::uint16_t mask, std::uint16_t group) = 0;
    // With a reference direction, hits whose normal has a dot product with it of at least the
    // threshold are dropped and the functor is not used.
    virtual bool ConvexSweep(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor,
                             const Vector3* referenceDirection, float threshold, std::uint16_t mask,
                             std::uint16_t group) = 0;
    virtual bool GetContacts(int& count, ContactRecord* records, int capacity) const = 0;
    virtual void SetRestitution(float restitution) = 0;
    virtual float GetRestitution() const = 0;
    virtual void SetFriction(float friction) = 0;
    virtual float GetFriction() const = 0;
    virtual void SetDeactivationTime(float seconds) = 0;
    virtual float GetDeactivationTime() const = 0;
    virtual void SetLinearSleepingThreshold(float threshold) = 0;
    virtual float GetLinearSleepingThreshold() const = 0;
    virtual void SetAngularSleepingThreshold(float threshold) = 0;
    virtual float GetAngularSleepingThreshold() const = 0;
    virtual bool IsActive() const = 0;
    virtual void Activate() = 0;
    virtual bool WantsDeactivation() const = 0;
    virtual int GetActivationState() const = 0;
    virtual bool IsStatic() const = 0;
    virtual bool IsInWorld() const = 0;
    virtual void ApplyImpulse(const Vector3& impulse) = 0;
    virtual void SetLinearVelocity(const Vector3& velocity) = 0;
    virtual void GetLinearVelocity(Vector3& out) const = 0;
    virtual void SetUserObject(hxGame::Object* object) = 0;
    virtual hxGame::Object* GetUserObject() const = 0;
    virtual void SetCollider(ICollider* collider) = 0;
    virtual ICollider* GetCollider() const = 0;
    virtual void SetTag(int tag) = 0;
    virtual int GetTag() const = 0;
    virtual void SetKind(int kind) = 0;
    virtual int GetKind() const = 0;
    virtual void SetDamping(float linear, float angular) = 0;
    virtual float GetLinearDamping() const = 0;
    virtual float GetAngularDamping() const = 0;
    virtual std::uint16_t GetCollisionMask() const = 0;
    virtual std::uint16_t GetCollisionGroup() const = 0;
    virtual int GetUserValue() const = 0;
    virtual CollisionPrimitive* GetPrimitive() const = 0;
};

} // namespace hxPhysics
