#pragma once

#include "hxphysics/IPhysicsObject.h"

class btCollisionObject;
class btDefaultMotionState;
class btDiscreteDynamicsWorld;
class btGeneric6DofConstraint;
class btHingeConstraint;
class btKinematicCharacterController;
class btPairCachingGhostObject;
class btRigidBody;

namespace hxPhysics {

// Axis-lock flag bits: translation along x, y, z, then rotation about x, y, z.
enum AxisLock {
    kLockTranslateX = 1 << 0,
    kLockTranslateY = 1 << 1,
    kLockTranslateZ = 1 << 2,
    kLockRotateX = 1 << 3,
    kLockRotateY = 1 << 4,
    kLockRotateZ = 1 << 5,
};

// One body over a collision primitive: a rigid body, a ghost, or a ghost driven by a kinematic
// character controller. Rigid bodies stay in the x-y plane once in a world.
class PhysicsObject : public IPhysicsObject {
public:
    // A mesh primitive serves static bodies only: any other kind over a mesh is built static.
    PhysicsObject(CollisionPrimitive* primitive, float mass, int kind, bool ownsPrimitive);
    ~PhysicsObject() override;
    PhysicsObject(const PhysicsObject&) = delete;
    PhysicsObject& operator=(const PhysicsObject&) = delete;

    void SetTransform(const Matrix44& m) override;
    void GetTransform(Matrix44& out) const override;
    void AddToWorld(PhysicsWorld* world, int axisLockFlags, std::uint16_t group, std::uint16_t mask,
                    int userValue) override;
    void RemoveFromWorld() override;
    bool RayTest(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor, std::uint16_t mask,
                 std::uint16_t group) override;
    bool ConvexSweep(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor,
                     const Vector3* referenceDirection, float threshold, std::uint16_t mask,
                     std::uint16_t group) override;
    bool GetContacts(int& count, ContactRecord* records, int capacity) const override;
    void SetRestitution(float restitution) override;
    float GetRestitution() const override;
    void SetFriction(float friction) override;
    float GetFriction() const override;
    void SetDeactivationTime(float seconds) override;
    float GetDeactivationTime() const override;
    void SetLinearSleepingThreshold(float threshold) override;
    float GetLinearSleepingThreshold() const override;
    void SetAngularSleepingThreshold(float threshold) override;
    float GetAngularSleepingThreshold() const override;
    bool IsActive() const override;
    void Activate() override;
    bool WantsDeactivation() const override;
    int GetActivationState() const override;
    bool IsStatic() const override;
    bool IsInWorld() const override { return mpBulletWorld != nullptr; }
    // A character walks by the vector each substep; a rigid body takes it as a central impulse.
    void ApplyImpulse(const Vector3& impulse) override;
    void SetLinearVelocity(const Vector3& velocity) override;
    void GetLinearVelocity(Vector3& out) const override;
    void SetUserObject(hxGame::Object* object) override { mpUserObject = object; }
    hxGame::Object* GetUserObject() const override { return mpUserObject; }
    void SetCollider(ICollider* collider) override { mpCollider = collider; }
    ICollider* GetCollider() const override { return mpCollider; }
    void SetTag(int tag) override { mTag = tag; }
    int GetTag() const override { return mTag; }
    // Only among the rigid kinds (static, dynamic, kinematic): a body keeps its Bullet object.
    void SetKind(int kind) override;
    int GetKind() const override { return mKind; }
    void SetDamping(float linear, float angular) override;
    float GetLinearDamping() const override;
    float GetAngularDamping() const override;
    std::uint16_t GetCollisionMask() const override { return mMask; }
    std::uint16_t GetCollisionGroup() const override { return mGroup; }
    int GetUserValue() const override { return mUserValue; }
    CollisionPrimitive* GetPrimitive() const override { return mpPrimitive; }

    // Re-adds the body when it is in a world, so the broadphase sees the new filter.
    void SetCollisionFilter(std::uint16_t mask, std::uint16_t group);

    void LockAxes(int flags, btRigidBody* fixedBody);
    void RemoveAxisLock();
    // These two need the axis lock that AddToWorld makes for non-zero flags.
    void SetLinearLimits(const Vector3& lower, const Vector3& upper);
    void SetLinearMotor(const Vector3& targetVelocity, const Vector3& maxForce);

    // Rigid bodies only.
    void SetLinearFactor(const Vector3& factor);
    void SetAngularFactor(const Vector3& factor);
    void SetGravity(const Vector3& gravity);
    void GetGravity(Vector3& out) const;
    void SetAngularVelocity(const Vector3& velocity);
    void GetAngularVelocity(Vector3& out) const;

    void DisableDeactivation();
    void RequestDeactivation();

    // One hinge per rigid body in a world; it follows the body out of and back into worlds.
    void AddHinge(const Vector3& axis, const Vector3& pivot);
    void SetHingeLimits(float low, float high);
    void RemoveHinge();

    // A body of the same kind and mass over a clone of the primitive, out of any world; null for
    // primitives that cannot be cloned (meshes).
    PhysicsObject* Clone() const;

    float GetMass() const { return mMass; }
    // Null for ghost kinds.
    btRigidBody* GetRigidBody() const { return mpRigidBody; }
    btCollisionObject* GetCollisionObject() const { return mpCollisionObject; }
    // Null unless the body is a character.
    const btKinematicCharacterController* GetController() const { return mpController; }

private:
    void SetActivation(int state);
    void ApplyKindFlags();
    // Remove and add again with the stored world, flags, group, mask and user value.
    void ReAdd();

    int mKind;
    CollisionPrimitive* mpPrimitive;
    btDiscreteDynamicsWorld* mpBulletWorld = nullptr;
    btDefaultMotionState* mpMotionState = nullptr;
    btGeneric6DofConstraint* mpAxisLock = nullptr;
    btHingeConstraint* mpHinge = nullptr;
    bool mOwnsPrimitive;
    PhysicsWorld* mpWorld = nullptr;
    int mAxisLockFlags = 0;
    std::uint16_t mGroup = 0;
    std::uint16_t mMask = 0;
    int mUserValue = 0;
    float mMass;
    // The mass given at construction, which SetKind restores when a static body starts to move.
    float mGivenMass;
    btRigidBody* mpRigidBody = nullptr;
    btPairCachingGhostObject* mpGhost = nullptr;
    btCollisionObject* mpCollisionObject = nullptr;
    btKinematicCharacterController* mpController = nullptr;
    int mTag = 0;
    hxGame::Object* mpUserObject = nullptr;
    ICollider* mpCollider = nullptr;
};

} // namespace hxPhysics
