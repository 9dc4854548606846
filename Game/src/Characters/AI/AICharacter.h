#pragma once

#include "Characters/Character.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>

class Effect;
class EffectParameter;
class PickUp;
class Texture;

// The base of every enemy: walking on the ground and flying free after an impulse, damage from
// blasts with the charge orbs it will give back, death with a rest before the explosion, the
// pick-ups it drops, the damage its touch does to the hero and the enemy shader over its texture.
// It has no behaviour of its own: a subclass drives the walking speed, the facing and the
// animations from its states, and its Update calls this Update and then Actor::UpdateDeath.
class AICharacter : public Character {
    HX_CLASS(AICharacter)

public:
    // What the death explosion released.
    enum DroppedPickUp : int32_t {
        kDroppedNothing = 0,
        kDroppedCoins = 1,
        kDroppedSmallCharger = 2,
        kDroppedLargeCharger = 3
    };

    static constexpr int32_t kCoinCount = 3;
    static constexpr const char* kCoinType = "PickUpCoin";
    static constexpr const char* kSmallChargerType = "PickUpChargerSmall";
    static constexpr const char* kLargeChargerType = "PickUpChargerLarge";
    static constexpr const char* kEffectName = "enemy.kfx";
    static constexpr const char* kColorSamplerName = "ColorSampler";
    // Collision groups a body stands on.
    static constexpr uint16_t kGroundMask = 16399;
    // Slower than this, a body is at rest.
    static constexpr float kRestSpeed = 0.1f;
    // A dead enemy lies at rest this long before it explodes.
    static constexpr float kRestTime = 0.2f;
    // The delay every blast of the game waits before it goes off.
    static constexpr float kImpactDelay = 5.0f / 60.0f;
    // Walking this long without getting anywhere makes the enemy hop with this impulse.
    static constexpr float kStuckTime = 0.1f;
    static constexpr float kStuckDistance = 0.01f;
    static constexpr float kWalkingSpeed = 0.1f;
    static constexpr float kHopImpulse = 5.0f;
    static constexpr float kHitFlashDuration = 2.0f;
    static constexpr float kOrbSpread = 0.5f;
    static constexpr float kPickUpThrow = 25.0f;
    static constexpr float kFreeLinearDamping = 0.2f;
    static constexpr float kFreeAngularDamping = 0.7f;
    static constexpr float kYawLeft = 3.0f * kPi * 0.5f;
    static constexpr float kYawRight = kPi * 0.5f;

    static void DeclareProperties(hxGame::Serialiser<AICharacter>& table);

    // The kind of pick-up a draw in [0, 1) releases at the hero's explosion level.
    static DroppedPickUp ChoosePickUpKind(int32_t explosionLevel, float draw);

    AICharacter();

    // Object and actor operations.
    void Update(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void SetVelocity(const Vector3& velocity) override;
    void Explode(const Vector3& centre) override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;
    bool IsReadyToExplode() override;
    void UpdateSweepProbes() override;

    // The enemy's own operations.
    // Every physics step; by default the touch test against the hero.
    virtual void OnPhysicsStep(float dt);
    // Walking along x while on the ground and in control, and the hop out of a place it is stuck in.
    virtual void UpdateGroundMovement(float dt);
    // What touching this enemy costs the hero.
    virtual float GetContactDamage() const { return mPlayerContactDamage; }

    // Hands this enemy to the hero as touching when their spheres meet; false without a hero.
    bool TouchPlayerCheck();
    // True when already facing the target's side; otherwise starts a timed turn there, stops
    // walking, plays the animation once and answers false.
    bool TurnToFace(const Vector3& target, int32_t animation);
    bool IsFacing(const Vector3& target) const;
    bool IsAtRest() const;
    // Dies at no health; starts the hit flash unless one is running.
    void CheckDeath();

    void SetWalkSpeed(float speed) { mWalkSpeed = speed; }
    float GetWalkSpeed() const { return mWalkSpeed; }
    void SetContactDamage(float damage) { mPlayerContactDamage = damage; }
    float GetVisionRange() const { return mVisionRange; }
    float GetCloseRange() const { return mCloseRange; }
    void SetExplodeImmediately(bool on) { mExplodeImmediately = on ? 1 : 0; }
    bool IsDamagedByAcid() const { return mDamagedByAcid != 0; }
    bool HasGroundControl() const { return mGroundControl != 0; }
    int32_t GetOrbsToSpawn() const { return mOrbsToSpawn; }
    int32_t GetDroppedPickUpKind() const { return mDroppedPickUpKind; }

protected:
    // The part of the update every enemy shares: probes, walking, the body's place, the turn, the
    // animation, the hit flash running out and the model's effects.
    void UpdateBodyAndModel(float dt);
    ~AICharacter() override;

    // Pick-ups, made inactive at creation and let loose by the death explosion.
    void CreatePickUps();
    hxGame::ObjectRef<PickUp> CreatePickUp(const char* type, int32_t index);
    void ReleasePickUps();
    void ReleasePickUp(hxGame::ObjectRef<PickUp>& pickUp);
    void DestroyUnusedPickUps();
    static void DestroyPickUp(hxGame::ObjectRef<PickUp>& pickUp);

    char mTextureName[64] = {};
    float mVisionRange = 0.0f;
    float mCloseRange = 0.0f;
    int32_t mOrbSpawnPlayerClose = 0;
    int32_t mOrbSpawnPlayer = 0;
    int32_t mOrbSpawnNormal = 0;
    int32_t mOrbsToSpawn = 0;
    int32_t mExplosionType = 2;
    int32_t mGroundControl = 1;
    float mPlayerContactDamage = 10.0f;
    float mRestTimer = 0.0f;
    float mWalkSpeed = 0.0f;
    int32_t mHitClose = 0;
    int32_t mExplodeImmediately = 0;
    int32_t mDamagedByAcid = 0;
    int32_t mReleasePickups = 1;
    Texture* mpTexture = nullptr;
    Effect* mpEffect = nullptr;
    EffectParameter* mpColorSampler = nullptr;
    hxGame::ObjectRef<PickUp> mCoinPickUps[kCoinCount];
    hxGame::ObjectRef<PickUp> mSmallChargerPickUp;
    hxGame::ObjectRef<PickUp> mLargeChargerPickUp;
    int32_t mDroppedPickUpKind = kDroppedNothing;
    float mLastX = 0.0f;
    float mLastWalkSpeed = 0.0f;
    float mStuckTimer = 0.0f;

private:
    void LoadShader();
    void ReleaseShader();
};
