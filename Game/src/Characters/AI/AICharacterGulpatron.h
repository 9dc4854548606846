#pragma once

#include "Characters/AI/AICharacter.h"
#include "Characters/AI/GulpatronParts.h"
#include "Objects/Actor/GameObjects.h"
#include "hxcore/StateMachine.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseTrigger;
class ConversationTrigger;
class Path;
class PathNode;
class PlayerCharacter;
class TriggerZone;
namespace hxAudio {
class AudioResource;
}

// The boss: a floating enemy that only stunning hurts. It eats what comes near, takes the charge orbs
// meant for the hero, drains the hero's gauge when he stands close, and attacks with a pull, a
// rotating beam and a close blade strike, teleporting between the nodes of a path. Counted hits
// knock it down; only while it lies stunned do the hero's hits take its health, and once that is
// far enough below 0 it is defeated. Its states decide the fight; the boss holds what they share.
class AICharacterGulpatron : public AICharacter {
    HX_CLASS(AICharacterGulpatron)

public:
    using StateMachine = hxGame::StateMachine<AICharacterGulpatron>;

    enum Animation : int32_t {
        kAnimAttract = 0,
        kAnimAttractCycle = 1,
        kAnimBladeStrike = 2,
        kAnimFireBeam = 3,
        kAnimFireBeamLeft = 4,
        kAnimFireBeam360 = 5,
        kAnimHitA = 6,
        kAnimHitB = 7,
        kAnimHitC = 8,
        kAnimFall = 9,
        kAnimFallCycle = 10,
        kAnimFallLand = 11,
        kAnimIdle = 12,
        kAnimLaugh = 13,
        kAnimStunnedCycle = 15,
        kAnimGetUp = 16,
        kAnimTeleportArrive = 18,
        kAnimTeleportInitiate = 19,
        kAnimationCount = 20
    };
    static const char* const kAnimationNames[kAnimationCount];

    // Entries of the level's plain sound table.
    enum Sound : uint32_t {
        kSoundHover = 30,
        kSoundLaugh1 = 31,
        kSoundLaugh2 = 32,
        kSoundAttract = 33,
        kSoundBeam = 34,
        kSoundBlade = 35,
        kSoundStunned = 36,
        kSoundHit1 = 39,
        kSoundHit2 = 40,
        kSoundTeleport = 41
    };

    // The attacks ChooseNextAttack weighs, in the order of their weights.
    enum Attack : int32_t { kAttackAttract = 0, kAttackBeam = 1, kAttackTeleport = 2, kAttackCount = 3 };

    static constexpr uint32_t kStartMessage = CRC32String("GULPATRON_START");
    static constexpr const char* kBladeType = "Gulpatron_blade";
    static constexpr const char* kThemeMusic = "vexaroon_bosstheme.mus";
    static constexpr const char* kCloseExplosionParticle = "close_explosion_effect.ptl";
    static constexpr const char* kTeleportOutParticle = "teleport_out.ptl";
    static constexpr const char* kTeleportInParticle = "teleport_in.ptl";
    static constexpr uint16_t kGroup = 4096;
    static constexpr uint16_t kMask = 1039;
    static constexpr float kYawLeft = kTwoPi;
    static constexpr float kYawRight = kPi * 0.5f;
    // Where a defeated boss goes: far out of the play area.
    static constexpr float kFarAway = 500.0f;
    // The level whose boss ends the game with the final cutscene, and that cutscene's number.
    static constexpr int32_t kFinalLevel = 11;
    static constexpr int32_t kFinalCutscene = 4;
    static constexpr int32_t kAfterFinalCutscene = 5;

    static void DeclareProperties(hxGame::Serialiser<AICharacterGulpatron>& table);

    AICharacterGulpatron();

    // Object and actor operations.
    void Update(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void ReceiveMessage(uint32_t messageId) override;
    void SetVelocity(const Vector3& velocity) override;
    void AddBodyToWorld() override;
    void RemoveBodyFromWorld() override;
    void Explode(const Vector3& centre) override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;
    bool CheckPlayerContact() override { return false; }
    void AddCharge(float amount) override;
    void CreateBody() override;
    void DestroyBody() override;
    void UpdateModelEffects(float dt) override;

    // What the states ask of the boss.
    void ChangeState(const char* name) { mStateMachine.ChangeState(name); }
    bool IsInState(const char* name) const { return mStateMachine.IsInState(name); }
    const char* GetStateName() const;
    const StateMachine& GetStateMachine() const { return mStateMachine; }
    void FaceTowards(const Vector3& target, bool timed);
    void MoveTo(const Vector3& position);
    void TeleportOut();
    bool IsTeleportOutDone() const { return !IsAnimationPlaying(kAnimTeleportInitiate); }
    void TeleportIn(const Vector3& position);
    Vector3 PickTeleportPosition();
    Vector3 GetDefeatTeleportPosition();
    void UseUprightBody();
    void UseFallenBody();
    void SetBladeActive(bool active);
    void SetBladeVisible(bool visible);
    void SetBladeYaw(float yaw);
    void PlayCloseExplosion(const Vector3& at);
    bool IsPlayerClose() const;
    bool IsDefeated() const { return Health < mDangerMinusHealthToKill; }
    // Asks for the next attack by weight; each choice quarters its own weight for good.
    void ChooseNextAttack();
    // Eats what is within its height: dead enemies and deflected shots count a hit, the rest heals.
    void AbsorbNearbyActors();
    // The ability pick-up of "AbilityDropType", made, placed and activated; 0 when none is made.
    uint32_t SpawnAbilityPickUp();
    void StartDefeatConversation();
    void StartDefeatAbilityConversation();
    void ReleaseDefeatDoors();
    void StopThemeMusic();
    // Charge orbs fly to the boss, or back to the hero once no other collector is left.
    void CollectOrbs();
    void ReturnOrbsToPlayer();
    // Heals by eaten objects and collected orbs, never above "MaxHealth".
    void Heal(float amount);
    // Stops a sound the states play on a channel of their own, and forgets the channel.
    static void StopSound(int32_t& channel);

    GulpatronAbsorbField& GetAbsorbField() { return mAbsorbField; }
    GulpatronMeter& GetMeter() { return mMeter; }
    const std::vector<float>& GetAttackWeights() const { return mAttackWeights; }
    void SetAttackWeights(const std::vector<float>& weights) { mAttackWeights = weights; }
    int32_t GetHitCount() const { return mHitCount; }
    bool IsHitPending() const { return mHitPending != 0; }
    bool HasStarted() const { return mStarted != 0; }
    bool IsThemePlaying() const { return mThemeChannel >= 0; }
    hxGame::Object* GetBlade() const;

    // The fight's state, read and written by the states.
    int32_t mHitCount = 0;
    int32_t mHitPending = 0;
    int32_t mAcceptsExplosionHits = 0;
    int32_t mAcceptsBoostHits = 0;
    int32_t mTeleportNext = 0;
    int32_t mStarted = 0;

    // Tuning the states read ("Properties").
    int32_t mHitsToStun = 3;
    float mLaughStateRandomFactor = 0.3f;
    float mHoverMinPeriod = 2.0f;
    float mHoverMaxPeriod = 4.0f;
    float mStunnedMinPeriod = 10.0f;
    float mStunnedMaxPeriod = 10.0f;
    float mAttractionRadius = 7.0f;
    float mAttractionAcceleration = 40.0f;
    float mAttractionMaxSpeed = 8.0f;
    float mAttractMinPeriod = 4.0f;
    float mAttractMaxPeriod = 6.0f;
    float mBeamMinPeriod = 4.0f;
    float mBeamMaxPeriod = 8.0f;
    float mBeamDamagePlayer = 10.0f;
    float mBeamDamage = 1000.0f;
    float mBeamMinTurnRate = 0.2f;
    float mBeamMaxTurnRate = 6.0f;
    int32_t mBeamOrbsPerDamage = 1;
    float mBladePlayerDamage = 10.0f;
    float mBladePlayerHitSpeed = 60.0f;
    float mDefeatRemovePlayerControlTime = 0.0f;

protected:
    ~AICharacterGulpatron() override;

private:
    // The object a record's reference names while it lives and is a T; another class is logged once.
    template <class T>
    T* Resolved(hxGame::ObjectRef<T>& reference, const char* property, bool& logged);
    void CreateBlade();
    void UpdateHealth(float dt);
    void UpdateTheme();
    void StopTheme();
    void SetLevelMusicPaused(bool paused) const;
    void SpawnOrbs(int32_t count) const;
    int OnReloadMeter(uint32_t, uintptr_t, uintptr_t);

    StateMachine mStateMachine;
    hxGame::ObjectRef<Path> mTeleportPositions;
    int32_t mLastTeleportIndex = -1;
    float mMaxHealth = 100.0f;
    float mMaxMeterHealth = 100.0f;
    float mDangerMinusHealthToKill = -100.0f;
    float mDangerHealthRecoveryRate = 1.0f;
    GulpatronAbsorbField mAbsorbField;
    float mAttractStateRandomFactor = 1.0f;
    float mBeamStateRandomFactor = 1.0f;
    float mTeleportStateRandomFactor = 1.0f;
    std::vector<float> mAttackWeights;
    // Actor's body owns the current one of the two bodies and this the other.
    std::unique_ptr<hxPhysics::IPhysicsObject> mpSpareBody;
    hxPhysics::IPhysicsObject* mpUprightBody = nullptr;
    hxPhysics::IPhysicsObject* mpFallenBody = nullptr;
    Vector3 mUprightBodySize{0.6f, 2.2f, 1.0f};
    Vector3 mFallenBodySize{1.5f, 0.8f, 1.0f};
    float mPlayerToGulpatronExplodeDamage = 20.0f;
    float mPlayerToGulpatronBoostDamage = 4.0f;
    float mNonPlayerToGulpatronDamage = 20.0f;
    float mHitTimer = 0.0f;
    float mHitCooldown = 1.0f;
    uint32_t mBladeId = 0;
    uint32_t mCloseExplosionEffect = 0;
    GulpatronMeter mMeter;
    hxGame::ObjectRef<BaseTrigger> mStartTrigger;
    int32_t mStartTriggerOnActivate = 1;
    int32_t mAbilityDropType = 0;
    hxGame::ObjectRef<PathNode> mDefeatTeleportPosition;
    hxGame::ObjectRef<PathNode> mDefeatAbilitySpawnPoint;
    hxGame::ObjectRef<ConversationTrigger> mDefeatConversation;
    hxGame::ObjectRef<ConversationTrigger> mDefeatAbilityConversation;
    hxGame::ObjectRef<TriggerZone> mDefeatDoorsRelease;
    hxAudio::AudioResource* mpThemeMusic = nullptr;
    int32_t mThemeChannel = -1;
    int32_t mThemeStopped = 0;
    int32_t mGlowTrigger = 0;
    float mGlowTimer = 0.0f;
    float mGlowTarget[6] = {};
    float mGlowValue[6] = {};
    int32_t mMeterShown = 0;
    // Each refused reference or made object is logged once.
    bool mTeleportPathLogged = false;
    bool mDefeatPositionLogged = false;
    bool mSpawnPointLogged = false;
    bool mConversationLogged = false;
    bool mAbilityConversationLogged = false;
    bool mDoorsLogged = false;
    bool mBladeLogged = false;
    bool mPickUpLogged = false;
};

template <class T>
T* AICharacterGulpatron::Resolved(hxGame::ObjectRef<T>& reference, const char* property, bool& logged)
{
    reference.Resolve();
    hxGame::Object* object = reference.GetPointer();
    if (object == nullptr || object->IsDead())
        return nullptr;
    return GameObjects::CheckedAs<T>(object, *this, property, logged);
}
