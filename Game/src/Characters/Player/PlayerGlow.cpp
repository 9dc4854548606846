// The hero's glow: the hit flash while invulnerable and the material tints that show the gauge and
// the explosion level.
#include "Characters/CharacterUtils.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Managers/ParticleManager.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Model/Model.h"

#include <cmath>

namespace {

// Radians per second. The single pulse of mode 1 ends past pi, after about 0.63 s; the sine of
// modes 4 and 5 repeats about every 1.26 s.
constexpr float kPhaseRate = 5.0f;
constexpr float kApproachRate = 2.0f;
constexpr int32_t kMaxLevelPool = 24;
constexpr int32_t kMaxLevel = 4;

// Handles: 1 EmissiveBoost, 2 DiffuseTintColour, 3 DiffuseTint (0, the additive colour, is the hit flash's).
enum Param { kEmissive = 1, kTintColour = 2, kTint = 3 };

} // namespace

// The countdown runs before the model check, so a hero without a model still loses its
// invulnerability on time.
void PlayerCharacter::UpdateHitFlash(float dt)
{
    if (mInvulnerableTime > 0.0f) {
        mInvulnerableTime -= dt;
        // Damage comes back only in the frame the invulnerability runs out.
        if (mInvulnerableTime <= 0.0f)
            mDamageEnabled = true;
    }
    if (mModel == nullptr)
        return;
    // Read after the countdown, so the frame in which the time runs out already passes false and
    // null to ApplyFlash.
    const bool flashing = mInvulnerableTime > 0.0f;
    const float additive[4] = {0.0f, 0.0f, 0.0f, flashing ? FlashAlpha(mInvulnerableTime) : 0.0f};
    ApplyFlash(flashing, flashing ? additive : nullptr);
}

// Picks the glow by priority: a draining gauge, then a gauge holder, then a newly filled gauge,
// then the highest and lowest explosion levels. When no case applies the mode is left alone, and
// UpdateModelEffects drops it to 0 once its condition has ended.
void PlayerCharacter::UpdateGlowMode()
{
    const int32_t level = mpExplosionMeter ? mpExplosionMeter->GetLevel() : 1;
    // Rearms the pulse of mode 1, so a gauge that stays full pulses once and must fall below full
    // before it can pulse again.
    if (!IsFull())
        mGlowLatch = true;
    // Resets the phase only on a real change. These branches run every frame, and a reset each
    // time would hold the sine at its start.
    auto enter = [this](int32_t mode) {
        if (mGlowMode != mode) {
            mGlowMode = mode;
            mGlowPhase = 0.0f;
        }
    };
    if (GetGaugeDrainRate() > 0.0f) {
        mGlowMode = 2;
    } else if (GetGaugeHolder() != nullptr) {
        mGlowMode = 3;
    } else if (IsFull() && mGlowLatch) {
        mGlowMode = 1;
        mGlowPhase = 0.0f;
        mGlowLatch = false;
    } else if (level == kMaxLevel) {
        enter(4);
    } else if (level == 0) {
        enter(5);
    }
}

void PlayerCharacter::UpdateModelEffects(float dt)
{
    UpdateHitFlash(dt);
    UpdateGlowMode();
    // Without a meter the level counts as 1, which is neither 0 nor kMaxLevel, so no level glow or
    // particle starts.
    const int32_t level = mpExplosionMeter ? mpExplosionMeter->GetLevel() : 1;
    if (mGlowMode == 1 || mGlowMode == 4 || mGlowMode == 5)
        mGlowPhase += kPhaseRate * dt;
    const float s = std::sin(mGlowPhase);
    // EmissiveBoost, DiffuseTint, then the four channels of DiffuseTintColour.
    float target[kGlowValues] = {};
    // Each case fills the targets first and tests its end afterwards, so an ending mode still sets
    // its targets for that frame. From the next frame mode 0 leaves them all at zero and the glow
    // fades out.
    switch (mGlowMode) {
    case 1:
        target[0] = s;
        // Up to pi the sine is not negative, so the boost rises from 0 to 1 and falls back once.
        if (mGlowPhase > kPi)
            mGlowMode = 0;
        break;
    case 2: {
        const float values[kGlowValues] = {1.0f, 0.625f, 0.0f, 0.0f, 1.0f, 1.0f};
        std::copy(values, values + kGlowValues, target);
        if (!(GetGaugeDrainRate() > 0.0f))
            mGlowMode = 0;
        break;
    }
    case 3: {
        const float values[kGlowValues] = {1.0f, 0.5f, 1.0f, 0.7f, 0.25f, 1.0f};
        std::copy(values, values + kGlowValues, target);
        if (GetGaugeHolder() == nullptr)
            mGlowMode = 0;
        break;
    }
    case 4:
        // Swings between 0.25 and 1.25, so the boost target never goes dark at the highest level.
        target[0] = 0.5f * s + 0.75f;
        if (level != kMaxLevel)
            mGlowMode = 0;
        break;
    case 5: {
        // The tint is 0.35 times the boost: at phase 0 they are 0.175 and 0.5, at the peak 0.525
        // and 1.5.
        const float values[kGlowValues] = {s + 0.5f, 0.35f * s + 0.175f, s + 0.5f, 0.0f, 0.0f, 1.0f};
        std::copy(values, values + kGlowValues, target);
        if (level != 0)
            mGlowMode = 0;
        break;
    }
    default: break;
    }
    // mGlowValue lasts between frames and is what the material gets, so a mode change blends in at
    // kApproachRate rather than jumping.
    for (int32_t i = 0; i < kGlowValues; ++i) {
        mGlowTarget[i] = target[i];
        ApproachValue(mGlowTarget[i], mGlowValue[i], kApproachRate * dt);
    }
    // The array order differs from the handle order: index 1 goes to handle 3, and indices 2 to 5
    // go to handle 2.
    WriteEffectParam(kEmissive, &mGlowValue[0], 1);
    WriteEffectParam(kTint, &mGlowValue[1], 1);
    WriteEffectParam(kTintColour, &mGlowValue[2], 4);
    UpdateMaxLevelParticle(level);
}

void PlayerCharacter::UpdateMaxLevelParticle(int32_t level)
{
    ParticleManager* particles = mParticleManager.Get();
    if (particles == nullptr)
        return;
    const bool exists = mMaxLevelEffectId != ParticleManager::NullParticleId();
    const bool forced = mpExplosionMeter && mpExplosionMeter->IsFrozen();
    if (level == kMaxLevel) {
        // Tried again each frame at the highest level, so a particle held back by a frozen meter
        // appears once the freeze ends. Freezing does not stop one that already exists.
        if (!exists && !forced && !IsInState("EndLevel")) {
            mMaxLevelEffectId =
                particles->CreatePooledParticle(kMaxLevelPool, 0, mBody.get(), Vector3(1.0f, 1.0f, 1.0f));
            particles->TriggerParticle(mMaxLevelEffectId, Position, 0);
        }
    } else if (exists) {
        particles->StopParticle(mMaxLevelEffectId, 1);
        // Forgetting the id lets the next arrival at the highest level create a new particle.
        mMaxLevelEffectId = ParticleManager::NullParticleId();
    }
}
