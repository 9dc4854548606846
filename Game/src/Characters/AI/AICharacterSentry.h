#pragma once

#include "Characters/AI/AICharacter.h"
#include "Characters/Movement/BlockedMovementComponent.h"
#include "Characters/Movement/IMovement.h"
#include "Characters/Movement/PathFollower.h"
#include "Characters/Movement/PointMovementController.h"
#include "hxcore/StateMachine.h"

#include <cstdint>
#include <memory>
#include <vector>

class Path;
class WeaponTemplate;

// A hovering gun drone. It flies its patrol path (or hangs where it was placed), spots the hero
// within its vision range when nothing is in the way, keeps its distance while its turret follows
// the hero and its two guns fire in turn, and lays a trail on the way so that, once it has lost
// the hero, it can fly back round what it passed. A blast throws it; it recovers once slow.
class AICharacterSentry : public AICharacter, public IMovement {
    HX_CLASS(AICharacterSentry)

public:
    using StateMachine = hxGame::StateMachine<AICharacterSentry>;

    enum Animation : int32_t {
        kIdle = 0,
        kDown,
        kLeft,
        kRight,
        kUp,
        kHit,
        kHitOpposite,
        kAim,
        kShootLeft,
        kShootRight,
        kAnimationCount
    };
    static constexpr const char* kAnimationNames[kAnimationCount] = {"sentry_idle",
                                                                     "sentry_down",
                                                                     "sentry_left",
                                                                     "sentry_right",
                                                                     "sentry_up",
                                                                     "sentry_hit",
                                                                     "sentry_hit_opposite",
                                                                     "sentry_aim_360_add.aani",
                                                                     "sentry_shoot_l_add.aani",
                                                                     "sentry_shoot_r_add.aani"};

    // Entries of the level's positional sound table.
    static constexpr uint32_t kExplodeSound = 14;
    static constexpr uint32_t kHitSound = 15;
    static constexpr uint32_t kHoverSound = 16;
    static constexpr uint32_t kFireSound = 17;
    static constexpr uint32_t kSpotSound = 18;
    static constexpr uint32_t kSpotBlueSound = 19;

    static constexpr const char* kLeftGunJointName = "VSentLGunEnd";
    static constexpr const char* kRightGunJointName = "VSentRGunEnd";
    static constexpr uint16_t kCollisionGroup = 32;
    static constexpr uint16_t kCollisionMask = 19535;
    // What blocks the sentry's body on its way, and what blocks its wider sensor.
    static constexpr uint16_t kBodyBlockMask = 527;
    static constexpr uint16_t kSensorBlockMask = 4;
    // Within this band beyond its retreat range it holds its course.
    static constexpr float kRetreatBand = 1.5f;
    static constexpr int32_t kAimChannel = 3;
    static constexpr int32_t kShotChannel = 4;

    static void DeclareProperties(hxGame::Serialiser<AICharacterSentry>& table);

    // Object and actor operations.
    void Update(float dt) override;
    void DebugRender(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void AddBodyToWorld() override;
    void RemoveBodyFromWorld() override;
    void Explode(const Vector3& centre) override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    // Every hit counts: nothing a sentry meets is let through.
    bool AcceptHit(const hxPhysics::HitResult&, hxPhysics::IPhysicsObject*) override { return true; }
    // Flight in place of walking.
    void UpdateGroundMovement(float dt) override;

    // The mover the path walkers steer.
    void MoveTo(const Vector3& target) override { mMover.MoveTo(target); }
    bool HasArrived() const override { return mMover.HasArrived(); }
    Vector3 GetPosition() const override { return Position; }

    // Takes only a path (the dropship's and the generator's hand-over).
    void SetPatrolPath(const hxGame::ObjectRef<Path>& path);
    // The patrol path while it is one; logged once when the reference names another class.
    Path* GetPatrolPath();
    void SetMoveSpeed(float speed);
    void SetMoverState(int32_t state) { mMover.SetState(state); }
    // Whether the sentry's body, or else its wider sensor, meets something on the way to a point.
    bool IsPathBlocked(const Vector3& point);
    bool IsInVisionRange(const Vector3& point) const;
    // Just above the hero's feet: the point the sentry lines itself up with. False without a hero.
    bool GetTargetPoint(Vector3& out) const;
    // The hero's target point when it is in range and in clear view; never without a hero.
    bool IsPlayerVisible(Vector3& target);
    // A shot from the gun whose turn it is, when the weapon lets one go.
    void FireWeapon();
    void ResetWeapon();
    void StartTrail(const Vector3& point);
    void UpdateTrail();
    // Drops the newer way-points once an older one is in clear view; true when it did.
    bool ShortenTrail();
    void PlaySoundOnce(uint32_t sound) const;

    StateMachine& GetStateMachine() { return mStateMachine; }
    const std::vector<Vector3>& GetTrail() const { return mTrail; }
    const PointMovementController& GetMover() const { return mMover; }
    float GetTurretYaw() const { return mTurretYaw; }
    float GetTurretTargetYaw() const { return mTurretTargetYaw; }
    int32_t GetGunJoint(bool left) const { return left ? mLeftGunJoint : mRightGunJoint; }

protected:
    ~AICharacterSentry() override;

private:
    friend class SentryStatePatrolling;
    friend class SentryStatePlayerSpotted;
    friend class SentryStatePlayerLost;
    friend class SentryStateHitByExplosion;
    friend class SentryStateReturnToPatrolPath;

    // A patrol path with nodes to fly to.
    bool HasPatrolRoute();
    void UpdateTurretTarget();
    void UpdateTurret(float dt);
    void UpdateMovementAnimation();
    float Speed() const;

    StateMachine mStateMachine;
    PathFollower mPathFollower;
    hxGame::ObjectRef<Path> mPatrolPath;
    float mPatrolMovementSpeed = 0.0f;
    float mPursueMovementSpeed = 0.0f;
    float mMoveSpeed = 0.0f;
    PointMovementController mMover;
    BlockedMovementComponent mBlockTest;
    float mRetreatRange = 0.0f;
    uint32_t mWeaponType = 0;
    hxGame::ObjectRef<WeaponTemplate> mWeapon;
    Vector3 mLastKnownTarget{0.0f, 0.0f, 0.0f};
    // Newest first; the last is where the sentry left its patrol.
    std::vector<Vector3> mTrail;
    Vector3 mTrailLastClear{0.0f, 0.0f, 0.0f};
    float mHitVelocityDamping = 0.5f;
    float mHitMinSpeed = 0.0f;
    int32_t mRightGunJoint = 0;
    int32_t mLeftGunJoint = 0;
    float mTurretYaw = 0.0f;
    float mTurretTargetYaw = 0.0f;
    float mTurretMinRotationSpeed = 1.0f;
    float mTurretMaxRotationSpeed = 6.0f;
    float mTurretAimBuffer = 0.1f;
    bool mFireLeftGun = false;
    int32_t mTurretSide = 1;
    uint32_t mTurretSwingCount = 0;
    int32_t mPendingHitAnimation = 0;
    std::unique_ptr<hxPhysics::IPhysicsObject> mBlockSensor;
    int32_t mHoverSoundChannel = -1;
    bool mPathClassLogged = false;
};
