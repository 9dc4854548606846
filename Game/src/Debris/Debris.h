#pragma once

#include "Objects/Actor/Actor.h"

// One pooled shard of a breaking actor: made parked when the level loads, launched by its debris
// type's template, then it tumbles, fades and parks itself again.
class Debris : public Actor {
    HX_CLASS(Debris)

public:
    static void DeclareProperties(hxGame::Serialiser<Debris>& table);

    static constexpr uint16_t kShardGroup = 128;
    static constexpr uint16_t kShardMask = 25615;
    static constexpr float kContactGrace = 0.2f;
    // Impact sounds are switched on and nothing turns them off.
    static constexpr bool kImpactSoundsOn = true;

    Debris();

    void Update(float seconds) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnKill() override { ReturnToPool(); }
    void Recycle() override;
    void Respawn() override;
    void AddBodyToWorld() override;
    void UpdateModelEffects(float seconds) override;

    void SetShardType(uint32_t type) { mShardType = type; }
    uint32_t GetShardType() const { return mShardType; }
    void UpdateImpactSound(float seconds);
    void ResetTimers()
    {
        mAge = 0.0f;
        mFadeFraction = 0.0f;
    }
    float GetAge() const { return mAge; }
    float GetFadeFraction() const { return mFadeFraction; }
    bool IsFading() const { return mFading != 0; }
    bool IsInUse() const { return mInUse != 0; }
    uint32_t GetImpactSoundCount() const { return mImpactSoundCount; }

private:
    float TimePeriodBeforeFlashing = 0.0f;
    float TimePeriodToFlash = 0.0f;
    uint32_t mShardType = 0;
    float mAge = 0.0f;
    float mFadeFraction = 0.0f;
    float mImpactCooldown = 0.0f;
    int32_t mFading = 0;
    int32_t mInContact = 0;
    int32_t mInUse = 0;
    int32_t SoundType = 0;
    uint32_t mImpactSoundCount = 0;
};
