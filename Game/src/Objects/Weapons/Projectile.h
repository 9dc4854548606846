#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Actor/Actor.h"
#include "Objects/Weapons/WeaponTemplate.h"

#include <cstdint>

class Light;
class ParticleManager;

// A shot of a weapon template, made at run time and never placed: it flies straight, homes on the
// hero in the x-y plane or falls, sweeps its body along each frame's path, hurts the hero it
// touches and ends in a spark or a full actor explosion. The hero's blast deflects the types that
// allow it when he stands within 4 units, and destroys them otherwise.
class Projectile : public Actor {
    HX_CLASS(Projectile)

public:
    static constexpr uint16_t kGroup = 1024;
    static constexpr uint16_t kMask = 0x400D;
    // What the flight sweep meets, and once deflected also characters and what they meet.
    static constexpr uint16_t kSweepMask = 0x400F;
    static constexpr uint16_t kDeflectedSweepMask = 0x503F;
    static constexpr float kDeflectRange = 4.0f;
    // The missile turns at 2.5 times its angular error a second, the error taken as at most a
    // right angle.
    static constexpr float kHomingGain = 2.5f;
    static constexpr float kHomingMaxError = 1.5707964f;
    static constexpr float kHitKnockBack = 0.2f;
    static constexpr int32_t kHitKind = 2;
    // Particle pools.
    static constexpr int32_t kTrailPool = 6;
    static constexpr int32_t kSlugPool = 7;
    static constexpr int32_t kSparkPool = 8;
    static constexpr int32_t kMuzzleFlashPool = 9;
    static constexpr int32_t kExplosionPool = 10;
    static constexpr int32_t kMissileTrailPool = 16;
    static constexpr int32_t kRocketTrailPool = 17;
    // The one room where a projectile falling below height 0 goes without exploding.
    static constexpr const char* kDropRoom = "duziz_04_Duziz_04_09";

    Projectile();

    void Update(float dt) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void Explode(const Vector3& centre) override;
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;
    void SetModelTransform(const Matrix44& body) override;
    void Discard() override { Kill(); }

    // Set by the weapon before activation.
    void SetSpeed(float speed) { mSpeed = speed; }
    void SetDamage(float damage) { mDamage = damage; }
    void SetProjectileType(int32_t type) { mProjectileType = type; }
    void SetDeflectionSpeedMultiplier(float multiplier) { mDeflectionSpeedMultiplier = multiplier; }
    // The point aimed at; the flight direction is taken from it on activation.
    void SetDirection(const Vector3& target) { mTarget = target; }
    void SetAnimationName(const char* name);

    int32_t GetProjectileType() const { return mProjectileType; }
    float GetSpeed() const { return mSpeed; }
    float GetDamage() const { return mDamage; }
    bool IsDeflected() const { return mDeflected != 0; }
    const Vector3& GetVelocity() const { return mVelocity; }
    const Vector3& GetDirection() const { return mDirection; }
    hxGame::ObjectRef<Light> GetLight() const { return mLight; }
    const CharacterAnimator& GetAnimator() const { return mAnimator; }

    // Makes the light follow the projectile in its room; a projectile keeps its first light.
    void AttachLight(hxGame::ObjectRef<Light> light);
    bool HasAnimation() const;
    // Offered each body the flight sweep meets.
    bool OnSweepHit(hxPhysics::IPhysicsObject* body);

protected:
    ~Projectile() override = default;

private:
    // The unit vector along v; false, out untouched, for a vector of no length.
    static bool TryNormalise(const Vector3& v, Vector3& out);
    void StartTypeEffects();
    void MakeMuzzleLight();
    void Home(float dt);
    void Sweep(const Vector3& start);
    void TouchHero();
    void Deflect(const Vector3& heroPosition);
    void KillLight();
    // A one-shot particle of the pool where the projectile is.
    void Spark(int32_t pool);
    ParticleManager* Particles();

    Vector3 mVelocity{0.0f, 0.0f, 0.0f};
    Vector3 mDirection{1.0f, 0.0f, 0.0f};
    float mDamage = 0.0f;
    Vector3 mTarget{0.0f, 0.0f, 0.0f};
    Vector3 mSweepEnd{0.0f, 0.0f, 0.0f};
    uint32_t mTrailParticle = 0;
    uint32_t mSlugParticle = 0;
    hxGame::ObjectRef<ParticleManager> mParticleMgr;
    float mSpeed = 0.0f;
    float mDeflectionSpeedMultiplier = 1.5f;
    int32_t mProjectileType = WeaponTemplate::kNoType;
    int32_t mDeflectable = 0;
    int32_t mHoming = 0;
    int32_t mAlignToDirection = 0;
    int32_t mExplodes = 0;
    int32_t mFalls = 1;
    CharacterAnimator mAnimator;
    char mAnimationName[64] = {};
    hxGame::ObjectRef<Light> mLight;
    int32_t mDeflected = 0;
    int32_t mExplodeNow = 0;
    bool mTakenNameLogged = false;
};
