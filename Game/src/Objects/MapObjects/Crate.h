#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Actor/Actor.h"

#include <cstdint>

// The breakable box of the levels: a dynamic body that falls, lands with a thud and breaks by the
// rules of its type, throwing debris and releasing the pick-ups it carries. An explosive crate burns
// a fuse (with another animation, particle and light) and then blows up; an unstable one goes off
// when knocked hard; an indestructible one never breaks.
class Crate : public Actor {
    HX_CLASS(Crate)

public:
    enum Type : int32_t { kNormal = 0, kExplosive = 1, kUnstable = 2, kIndestructible = 3 };

    static constexpr uint32_t kMaxPickups = 16;
    static constexpr float kPickupSpeed = 25.0f;
    static constexpr float kWakeRadius = 3.0f;
    static constexpr float kUnstableArmTime = 0.6666667f;
    // A jump of the velocity this big, from a speed this big, is a knock.
    static constexpr float kKnockSpeed = 10.75f;
    static constexpr float kKnockIgnoreDistance = 1.0f;
    static constexpr float kContactCooldown = 0.2f;
    static constexpr float kHardLandingSpeed = 10.0f;
    static constexpr float kSoftLandingSpeed = 1.0f;
    static constexpr float kLowestY = -10.0f;
    // Positional sounds: hard and soft landings of standard and metal crates, the break sounds.
    static constexpr uint32_t kLandHardSound = 27;
    static constexpr uint32_t kLandSoftSound = 28;
    static constexpr uint32_t kMetalLandHardSound = 29;
    static constexpr uint32_t kMetalLandSoftSound = 30;
    static constexpr uint32_t kBreakSound = 31; // three in a row
    static constexpr uint32_t kMetalBreakSound = 34;
    // A crate in a slot: on the floor's group, met by what meets level objects.
    static constexpr uint16_t kHeldGroup = 1;
    static constexpr uint16_t kHeldMask = 13812;

    static void DeclareProperties(hxGame::Serialiser<Crate>& table);
    static int32_t GetExplosionParticlePool(int32_t effectType);

    Crate();

    void Update(float seconds) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void Explode(const Vector3& centre) override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    // The amount is not read: the kind and the falloff decide, by the crate's type.
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;

    // A slot takes the crate over: on the floor's group and static, so nothing moves it.
    void MakeStatic();
    int32_t GetPhysicsMode() const { return PhysicsMode; }

private:
    void CreatePickups();
    void ReleasePickups();
    void DestroyPickups();
    void ReleaseAnimator();
    void LightFuse();
    void Break();
    void LimitFallSpeed();
    void UpdateLandingSound(float seconds);
    void UpdateKnock(float seconds);
    void PlayLandingSound(float speed) const;

    int32_t CrateType = kNormal;
    Vector3 mVelocity{0.0f, 0.0f, 0.0f};
    Vector3 mPrevVelocity{0.0f, 0.0f, 0.0f};
    int32_t mIgnoreKnockX = 0;
    int32_t mIgnoreKnockY = 0;
    Vector3 mKnockOrigin{0.0f, 0.0f, 0.0f};
    uint32_t SpawnsPickupType = 0;
    int32_t MinPickupSpawn = 0;
    int32_t MaxPickupSpawn = 0;
    hxGame::ObjectRef<Actor> mPickups[kMaxPickups];
    int32_t mPickupsReleased = 0;
    float mUnstableArmTime = 0.0f;
    int32_t mInContact = 0;
    float mContactCooldown = 0.0f;
    char AltAnimName[64] = {};
    char AltParticleEffect[64] = {};
    uint32_t AltLightType = 0;
    CharacterAnimator mAnimator;
    int32_t ExplosionEffectType = 0;
};
