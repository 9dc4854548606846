#pragma once

#include "Characters/AI/AICharacter.h"
#include "Characters/Movement/LineOfSight.h"
#include "Settings/TuningConstants.h"
#include "hxcore/StateMachine.h"

#include <cstdint>

class WeaponTemplate;

// An armed walker. It patrols its platform, now and then stops to idle over its radio, and watches
// the side it faces: a hero in range and in sight there is chased on foot until within shooting
// range, then aimed at and fired on from either arm in turn. A lost hero is looked for where he was
// last seen. Soldiers keep out of each other's way and flinch at hits, front or back.
class AICharacterSoldier : public AICharacter {
    HX_CLASS(AICharacterSoldier)

public:
    using StateMachine = hxGame::StateMachine<AICharacterSoldier>;

    enum Animation : int32_t {
        kWalk = 0,
        kTurn,
        kIdle,
        kAim,
        kShootLeft,
        kShootRight,
        kHitFront,
        kHitBack,
        kAnimationCount
    };
    static constexpr const char* kAnimationNames[kAnimationCount] = {"soldier_walk_01",
                                                                     "soldier_turn",
                                                                     "soldier_idle",
                                                                     "soldier_aim_180",
                                                                     "soldier_shoot_left_add.aani",
                                                                     "soldier_shoot_right_add.aani",
                                                                     "soldier_hit_front",
                                                                     "soldier_hit_back"};

    // Entries of the level's positional sound table.
    static constexpr uint32_t kWalkSound = 3;
    static constexpr uint32_t kFireSound = 4;
    static constexpr uint32_t kDieSound = 5;
    static constexpr uint32_t kSpotSound = 7;
    static constexpr uint32_t kSpotBlueSound = 8;
    static constexpr uint32_t kSquawkSound = 9;
    static constexpr uint32_t kHitSound = 15;

    static constexpr const char* kMeshName = "soldier_mesh.mdl";
    static constexpr const char* kRightArmJointName = "CAT_Duveze_SoldierRArm2";
    static constexpr const char* kLeftArmJointName = "CAT_Duveze_SoldierLArm2";
    static constexpr float kPatrolSpeed = ConvertTuningValue(1.0f);
    static constexpr float kPursueSpeed = ConvertTuningValue(1.2f);

    static void DeclareProperties(hxGame::Serialiser<AICharacterSoldier>& table);

    AICharacterSoldier();

    // Object and actor operations.
    void Update(float dt) override;
    void DebugRender(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void Explode(const Vector3& centre) override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;

    bool IsPlayerInVisionRange() const;
    bool IsPlayerInShootRadius() const;
    // In sight, in range and on the side faced (unless a hit has just turned the soldier about).
    bool CanSeePlayer();
    void RememberPlayerPosition();
    // Another soldier within the look-ahead on the side faced; notes which way it faces.
    bool IsBlockedBySoldier();
    // No ground or a wall ahead on the side faced.
    bool IsWayAheadBlocked();
    // A timed turn to the other side, standing.
    void TurnBack();
    // A line of sight from the soldier to the hero; false without a hero.
    bool LookAtPlayer(LineOfSight& sight) const;
    // Where the aim starts on "soldier_aim_180" for a line of sight: 0 straight down, 1 straight up,
    // 0.5 when the sight ends at the soldier himself.
    float AimFraction(const LineOfSight& sight) const;
    // The muzzle in front of an arm joint; false for a joint the model lacks.
    bool GetMuzzlePoint(int32_t joint, Vector3& out) const;
    // True when the weapon let a shot go.
    bool FireWeapon(const Vector3& from, const Vector3& towards);
    void ResetWeapon();
    void PlaySoundOnce(uint32_t sound, float volumeFactor = 1.0f) const;

    StateMachine& GetStateMachine() { return mStateMachine; }
    const Vector3& GetLastPlayerPosition() const { return mLastPlayerPosition; }
    int32_t GetArmJoint(bool left) const { return left ? mLeftArmJoint : mRightArmJoint; }
    int32_t GetBlockingSoldierFacing() const { return mBlockingSoldierFacing; }
    float GetIdealShootRadius() const { return mIdealShootRadius; }
    int32_t GetPendingHitAnimation() const { return mPendingHitAnimation; }
    void ClearPendingHitAnimation() { mPendingHitAnimation = 0; }
    void IgnoreFacingOnce() { mIgnoreFacingOnce = true; }

protected:
    ~AICharacterSoldier() override;

private:
    bool AcceptBlockingSoldier(hxPhysics::IPhysicsObject* body);

    StateMachine mStateMachine;
    uint32_t mWeaponType = 0;
    hxGame::ObjectRef<WeaponTemplate> mWeapon;
    Vector3 mLastPlayerPosition{0.0f, 0.0f, 0.0f};
    LineOfSight mLineOfSight;
    int32_t mRightArmJoint = kNoJoint;
    int32_t mLeftArmJoint = kNoJoint;
    int32_t mBlockingSoldierFacing = 0;
    float mIdealShootRadius = 7.0f;
    float mLookAhead = 1.0f;
    Vector3 mLastHitSource{0.0f, 0.0f, 0.0f};
    int32_t mPendingHitAnimation = 0;
    bool mIgnoreFacingOnce = false;
};
