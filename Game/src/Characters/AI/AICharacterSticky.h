#pragma once

#include "Characters/AI/AICharacter.h"
#include "hxcore/StateMachine.h"

#include <cstdint>

class StickyStateBase;

// A small enemy that rolls toward the hero, hops after it once close and sticks to it. While stuck it
// drains the hero's explosion gauge; it lets go after a while and cannot stick again for a few
// seconds. Any blast or push knocks it off and sends it flying. Its states run in the frame update,
// and each also steers the body in every physics step.
class AICharacterSticky : public AICharacter {
    HX_CLASS(AICharacterSticky)

public:
    using StateMachine = hxGame::StateMachine<AICharacterSticky>;

    enum Animation : int32_t { kAnimIdle = 0, kAnimBounce = 1, kAnimLook = 2, kAnimRoll = 3, kAnimRollRight = 4 };
    static constexpr int32_t kAnimationCount = 5;
    static const char* const kAnimationNames[kAnimationCount];

    // Entries of the level's positional sound table.
    static constexpr uint32_t kSoundAttachedLoop = 65;
    static constexpr uint32_t kSoundAttach = 66;
    static constexpr uint32_t kSoundDeath = 67;
    static constexpr uint32_t kSoundBlownOff = 68;
    static constexpr uint32_t kSoundIdle = 69;
    static constexpr uint32_t kSoundHop = 70;
    static constexpr uint32_t kSoundPursuitLoop = 71;
    static constexpr uint32_t kSoundCloseIn = 72;

    static void DeclareProperties(hxGame::Serialiser<AICharacterSticky>& table);

    // Object and actor operations.
    void Update(float dt) override;
    void DebugRender(float seconds) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void ApplyForce(const Vector3& force) override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    void OnPhysicsStep(float dt) override;

    bool IsInState(const char* name) const { return mStateMachine.IsInState(name); }
    // The current state's name; empty between states.
    const char* GetStateName() const;

private:
    friend class StickyStateIdle;
    friend class StickyStateInRange;
    friend class StickyStateInPursuit;
    friend class StickyStateAttached;
    friend class StickyStateHitWithExplosion;

    StickyStateBase* CurrentState() const;
    // A sound of the positional table at the enemy, once or looping; its channel, or -1.
    int32_t PlaySound(uint32_t index, bool loop) const;
    // Plays the animation looping unless it already plays.
    void KeepPlaying(int32_t animation);
    // The body's speed along x toward the hero: the roll while the hero is further away than the
    // dead zone and the way there is open, else still; the roll's animation with it.
    float RollTowardHero(const Vector3& heroPosition, int32_t& animation);
    Vector3 GetBodyVelocity() const;
    void SetBodyVelocity(const Vector3& velocity);
    // The squared distance to the hero.
    float DistanceSquaredTo(const Vector3& heroPosition) const;

    StateMachine mStateMachine;
    float MinPeriodBeforeLookAround = 5.0f;
    float MaxPeriodBeforeLookAround = 10.0f;
    float RollSpeed = 1.0f;
    float PursuitSpeed = 3.0f;
    float MinJumpSpeed = 5.0f;
    float MaxJumpSpeed = 12.0f;
    float IdleMovementBuffer = 0.2f;
    float AttachPeriod = 3.0f;
    float StickyDrainRate = 0.2f;
    float ReattachPeriod = 5.0f;
    float mTimeSinceDetach = 0.0f;
    bool mDeathSoundPlayed = false;
};
