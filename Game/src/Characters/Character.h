#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Actor/Actor.h"
#include "hxcore/maths/Vector4.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hxCollision {
class RayTest;
class SweepTest;
} // namespace hxCollision

// A sphere relative to a character's position, for overlaps between characters and the closest
// point of a blast.
struct CollisionSphere {
    float radius = 0.0f;
    Vector3 offset{0.0f, 0.0f, 0.0f};
};

struct Sphere {
    Vector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

// The base of every walking figure: a facing with a timed turn between left and right, a ghost
// sensor that follows the body, ray and sweep probes, collision spheres and an animator. Played in
// the plane z = 0.
class Character : public Actor, public CharacterAnimator {
    HX_CLASS(Character)

public:
    static void DeclareProperties(hxGame::Serialiser<Character>& table);

    static constexpr int32_t kNoJoint = 666;
    static constexpr float kPi = 3.14159265f;
    static constexpr float kTwoPi = 6.2831855f;

    Character();

    // The object's update; the animator's is called by name.
    using Actor::Update;
    // Actor operations.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void AddBodyToWorld() override;
    void RemoveBodyFromWorld() override;
    Vector3 GetClosestPoint(const Vector3& point) const override;
    void CreateBody() override;
    void DestroyBody() override;
    bool AcceptHit(const hxPhysics::HitResult& hit, hxPhysics::IPhysicsObject* hitBody) override;

    // The character's own operations.
    virtual void CreateSweepProbes();
    virtual void UpdateSweepProbes();
    virtual void DrawDebugSweepProbes();

    void SetFacing(int32_t facing, bool timed, float leftYaw, float rightYaw);
    void UpdateTurn(float dt);
    int32_t GetFacing() const { return mFacing; }
    int32_t GetTargetFacing() const { return mTargetFacing; }
    bool IsTurning() const { return mTurning; }
    float GetModelYaw() const { return mModelYaw; }
    bool IsOnGround() const { return mOnGround; }
    void SetOnGround(bool onGround) { mOnGround = onGround; }
    void SetInputEnabled(bool enabled) { mInputEnabled = enabled; }
    bool IsInputEnabled() const { return mInputEnabled; }
    bool GetWallCollision() const { return mWallCollision; }
    void SetWallCollision(bool on) { mWallCollision = on; }

    hxCollision::SweepTest* AddSweepProbe(int32_t index, const Vector3& motion, hxPhysics::IPhysicsObject* const* body,
                                          const Vector3& filterDirection, float filterThreshold, uint16_t mask);
    hxCollision::RayTest* AddRayProbe(int32_t index, const Vector4& segment);
    // Callers pass only indices of probes they created.
    hxCollision::SweepTest* GetSweepProbe(int32_t i) const { return mSweepProbes[static_cast<size_t>(i)].get(); }
    hxCollision::RayTest* GetRayProbe(int32_t i) const { return mRayProbes[static_cast<size_t>(i)].get(); }
    size_t GetSweepProbeCount() const { return mSweepProbes.size(); }
    size_t GetRayProbeCount() const { return mRayProbes.size(); }
    void UpdateRayProbeOrigins();
    void DeleteSweepProbes();
    void DeleteRayProbes();
    bool IsAnySweepProbeHit();
    bool IsAnySweepProbeHitInGroup(uint16_t mask);

    std::vector<CollisionSphere>& GetCollisionSpheres() { return mCollisionSpheres; }
    const std::vector<CollisionSphere>& GetCollisionSpheres() const { return mCollisionSpheres; }
    bool SphereOverlapsCollisionSpheres(Sphere s) const;
    bool IntersectsBox(const AABB& box) const;

    int32_t FindJoint(const char* name) const;
    // The joint's matrix in the world; the character's own transform for a joint the skeleton lacks.
    Matrix44 GetJointTransform(int32_t joint) const;
    void DrawDebugText(const char* stateName) const;

    hxPhysics::IPhysicsObject* GetSensor() const { return mpSensor; }

protected:
    ~Character() override;
    Matrix44 GetOwnTransform() const;

    hxPhysics::IPhysicsObject* mpSensor = nullptr; // owned
    int32_t mFacing = 1;
    int32_t mTargetFacing = 1;
    float mTurnSpeed = kPi;
    float mYawLeft = kPi * 0.5f;
    float mYawRight = kPi * 0.5f;
    std::vector<std::unique_ptr<hxCollision::SweepTest>> mSweepProbes;
    std::vector<std::unique_ptr<hxCollision::RayTest>> mRayProbes;
    bool mOnGround = false;
    bool mTurning = false;
    bool mInputEnabled = true;
    bool mWallCollision = true;
    std::vector<CollisionSphere> mCollisionSpheres;
};

// True when some sphere of a and some sphere of b overlap (touching counts).
bool CollisionSpheresOverlap(const Character& a, const Character& b);
