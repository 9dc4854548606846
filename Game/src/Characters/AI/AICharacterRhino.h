#pragma once

#include "Characters/AI/AIWalker.h"
#include "Settings/TuningConstants.h"
#include "hxcore/StateMachine.h"

#include <cstdint>

// A heavy walker with an armoured front: it patrols like the mite, and when it sees the hero
// straight ahead it charges, smashing what is in its way, until it hits a wall, leaves the ground or
// has not seen the hero for a while. Blasts in front of it only push it, a boost into its face does
// nothing, and a hero sliding into its face is thrown back.
class AICharacterRhino : public AIWalker {
    HX_CLASS(AICharacterRhino)

public:
    using StateMachine = hxGame::StateMachine<AICharacterRhino>;

    static void DeclareProperties(hxGame::Serialiser<AICharacterRhino>& table);

    static constexpr float kWalkSpeed = gcRhinoPatrolSpeed;
    static constexpr float kSightRange = gcRhinoDistance;
    // The sight ray's group and mask, and the group of the body it looks for.
    static constexpr uint16_t kSightGroup = CollisionGroups::kMovable;
    static constexpr uint16_t kSightMask = 29823;
    // A charge into the hero's face hurts this much.
    static constexpr float kChargeContactDamage = 50.0f;
    // A hero met head-on is hit and knocked back at this speed.
    static constexpr float kHeadOnKnockBack = 10.0f;
    // A blast in front pushes it up only a quarter as hard.
    static constexpr float kFrontBlastLift = 0.25f;

    enum Animation : int32_t { kAnimWalk, kAnimTurn, kAnimRun, kAnimSpot, kAnimCollide, kAnimationCount };
    static const char* const kAnimationNames[kAnimationCount];

    // Entries of the level's positional sound table.
    static constexpr uint32_t kChargeSound = 59;
    static constexpr uint32_t kDeathSound = 60;
    static constexpr uint32_t kWallSound = 61;
    static constexpr uint32_t kSpotSound = 62;
    static constexpr uint32_t kBigSpotSound = 63;
    static constexpr uint32_t kWalkSound = 64;

    AICharacterRhino();

    // Object and actor operations.
    void Update(float dt) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;
    bool CheckPlayerContact() override;
    float GetContactDamage() const override;

    // The rhino's own operations.
    // Ahead of the rhino along its facing; only x counts.
    bool IsInFront(const Vector3& point) const;
    // The hero is the first thing along the sight ray ahead; false without a hero.
    bool CanSeePlayer();

    float GetChargeSpeed() const { return mChargeSpeed; }
    float GetChargeDuration() const { return mChargeDuration; }
    const char* GetStateName() const override;
    bool IsInState(const char* name) const { return mStateMachine.IsInState(name); }
    void ChangeState(const char* name) { mStateMachine.ChangeState(name); }

protected:
    ~AICharacterRhino() override;

private:
    // The hero, when there is one and it stands in front.
    bool IsPlayerInFront() const;

    StateMachine mStateMachine;
    float mChargeSpeed = 7.5f;
    float mChargeDuration = 1.0f;
    int32_t mDeathSoundChannel = -1;
    bool mDeathSoundPlayed = false;
};
