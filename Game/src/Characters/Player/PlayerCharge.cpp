// The hero's detonation: when it may happen, what it sets off, the explosion timer, the chain
// window and the blast's power and radius.
#include "Characters/Player/PlayerCamera.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Characters/Player/PlayerEffects.h"
#include "Input/RumbleController.h"
#include "Input/vxInputActionMapper.h"
#include "Level/LevelSounds.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/TrophyManager.h"
#include "Objects/Actor/GameObjects.h"
#include "SaveGame/Progress.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Application.h"
#include "hxcore/Random.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a held button or an expired timer into a blast, and derives that blast's strength.
// Detonate picks a normal, chain or combo blast from the gauge fill, the countdown and the combo
// flag that UpdateCombo sets, then calls Explode. From then on mDetonationPending blocks further
// blasts until FinishDetonation resets the gauge and clears it. The timer methods reload or run
// down mExplosionTimer, which Detonate tests. The getters for power, radius and reach fall back to
// fixed values when the gauge or the meter is absent.
constexpr float kPushFactorByLevel[5] = {1.0f, 1.0f, 1.1f, 1.2f, 1.3f};
constexpr int32_t kChainSound = 56;
constexpr int32_t kExplosionJumpSound = 27;
constexpr float kCloseEffectDrop = 1.0f;

enum DetonationKind { kNoDetonation = -1, kNormal = 0, kChain = 1, kCombo = 2 };

void Freeze(float seconds)
{
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        app->SetFreezeTime(seconds);
}

const PlayerProgress* Progress()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetPlayerProgress() : nullptr;
}

} // namespace

// A hero without a gauge counts as full, so Detonate takes the normal branch and gets to the chain
// and combo branches only with a gauge.
bool PlayerCharacter::IsFull() const { return !mpExplosionGauge || mpExplosionGauge->IsFull(); }

bool PlayerCharacter::IsFrozen() const { return mpExplosionGauge && mpExplosionGauge->IsFrozen(); }

bool PlayerCharacter::Detonate()
{
    const bool frozen = IsFrozen();
    // While the gauge drains, the timer is put back to its maximum on every call, so it cannot run
    // out.
    if (GetGaugeDrainRate() > 0.0f)
        mExplosionTimer = mExplosionTimerMax;
    // The maximum must be above zero: with a maximum of 0 the timed blast is off, instead of
    // firing on every call.
    mTimerDetonation = mExplosionTimer <= 0.0f && mExplosionTimerMax > 0.0f && !IsInState("Debug");
    const bool held = mpInput != nullptr && mpInput->IsHeld(kActionDetonate, kGameFocus);
    // Only letting go of the button arms it again, so one long hold gives one blast.
    if (!held)
        mDetonateArmed = true;
    const bool pressed = held || (mpInput != nullptr && mpInput->IsPressed(kActionDetonate, kGameFocus));
    // The timer needs neither an armed button nor an unfrozen gauge, but pause, a disabled
    // detonation and a pending blast hold back both ways.
    const bool wanted = (mTimerDetonation || (pressed && mDetonateArmed && !frozen)) && !IsGamePaused() &&
                        mDetonationEnabled && !mDetonationPending;
    if (!wanted)
        return false;
    DetonationKind kind = kNoDetonation;
    if (IsFull()) {
        kind = kNormal;
    } else if (IsChainWindowOpen()) {
        kind = kChain;
        // A partly filled gauge is raised to full, so that fill-based values such as
        // GetExplosionRadius count this as a whole charge.
        mpExplosionGauge->SetFill(1.0f);
        Freeze(kHitStop);
        // Zero closes the chain window, since IsChainWindowOpen wants a countdown above zero.
        mExplosionCountdown = 0.0f;
        StartCloseExplosionEffect();
    } else if (mComboActive) {
        kind = kCombo;
        mpExplosionGauge->SetFill(1.0f);
    } else if (mTimerDetonation) {
        // The timer fires at whatever fill there is. The fill is left alone, so an unfrozen gauge
        // at 0.5 gives half the radius.
        kind = kNormal;
    }
    // A press on a partly filled gauge ends here with the button still armed, so a player who
    // keeps holding it detonates as soon as the gauge is full.
    if (kind == kNoDetonation)
        return false;
    mDetonateArmed = false;
    mDetonationPending = true;
    mPostDetonationTime = kPostDetonationTime;
    Explode(mExplosionCentre);
    // Read before FinishDetonation resets the gauge, or the strength of this blast would be lost.
    mLastExplosionStrength = GetGaugeFill();
    mExplosionTimer = mExplosionTimerMax;
    if (mpCamera)
        mpCamera->StartShake();
    if (TrophyManager* trophies = TrophyManager::Find()) {
        if (IsAirborne() && GetGaugeHolder() == nullptr)
            trophies->CountTrophy7();
        if (kind == kCombo && mComboTriple)
            trophies->CheckTrophy16();
        if (kind == kChain)
            trophies->CheckTrophy0();
    }
    DetonationRumble();
    if (kind == kChain)
        mpExplosionGauge->SetFill(1.0f);
    // False does not prove that nothing went off: with mPodEjected set, the blast has happened all
    // the same.
    return !mPodEjected;
}

void PlayerCharacter::FinishDetonation()
{
    mExplosionLevel = mpExplosionMeter ? mpExplosionMeter->GetLevel() : 0;
    mpEffects->StartLevelEffect(mExplosionLevel, mExplosionCentre);
    const int32_t r = Random::RangeInt(0, 2);
    // Each strength has its own run of sounds: levels up to 1 start at 1, level 2 at 4, higher
    // ones at 7. Level 2 with r = 1 plays sound 5.
    PlayLevelSound(r + (mExplosionLevel <= 1 ? 1 : mExplosionLevel == 2 ? 4 : 7));
    if (mpExplosionGauge)
        mpExplosionGauge->Reset();
    mDetonationPending = false;
}

void PlayerCharacter::StartCloseExplosionEffect()
{
    mpEffects->StartCloseExplosion(Position - Vector3(0.0f, kCloseEffectDrop, 0.0f));
}

// Not a pure query: asking while the window is open also starts the warning sound. A channel that
// has finished is forgotten first, so the sound starts again if the window outlasts it.
bool PlayerCharacter::IsChainWindowOpen()
{
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    if (mCountdownSoundChannel != -1 && !audio.IsSoundEffectPlaying(mCountdownSoundChannel))
        mCountdownSoundChannel = -1;
    const bool open = mExplosionCountdown > 0.0f && mExplosionCountdown < kChainWindow && !IsFull();
    if (open && mCountdownSoundChannel == -1)
        mCountdownSoundChannel = PlayLevelSound(kChainSound);
    return open;
}

void PlayerCharacter::SetExplosionTimerMax(float seconds)
{
    mExplosionTimerMax = seconds;
    // A pending clear swallows exactly one reload: the maximum changes but the running timer keeps
    // its value. A gauge holder also keeps the timer from being reloaded.
    if (mExplosionTimerClearPending)
        mExplosionTimerClearPending = false;
    else if (GetGaugeHolder() == nullptr)
        mExplosionTimer = seconds;
}

void PlayerCharacter::ClearExplosionTimer()
{
    mExplosionTimerClearPending = true;
    hxCore::Print("ClearExplosionTimer!\n");
}

void PlayerCharacter::UpdateExplosionTimer(float dt)
{
    // The timer runs only with a full or frozen gauge that is visible. In any other state it is
    // reloaded on each call, so the count starts from the maximum when the gauge fills.
    if (IsFull() || IsFrozen()) {
        if (mpExplosionGauge && mpExplosionGauge->IsVisible())
            mExplosionTimer -= dt;
        return;
    }
    const PlayerProgress* progress = Progress();
    SetExplosionTimerMax(progress != nullptr ? progress->GetTimeBeforeExplodeFactor() : kExplosionTimerTime);
}

float PlayerCharacter::GetExplosionTimerDisplay() const
{
    // Reports a constant 100 while the gauge drains or has a holder, whatever the timer holds.
    return GetGaugeDrainRate() > 0.0f || GetGaugeHolder() != nullptr ? 100.0f : mExplosionTimer;
}

void PlayerCharacter::SetGaugeDrainRate(float rate)
{
    if (mpExplosionGauge)
        mpExplosionGauge->SetDrainRate(rate);
}

float PlayerCharacter::GetGaugeDrainRate() const { return mpExplosionGauge ? mpExplosionGauge->GetDrainRate() : 0.0f; }

float PlayerCharacter::GetExplosionPower() const
{
    const PlayerProgress* progress = Progress();
    const float divisor = mpExplosionMeter ? mpExplosionMeter->GetChargeDivisor() : 1.0f;
    // The meter's divisor is multiplied in: 1.5 with a progress factor of 1.2 gives a power of
    // 1.8.
    return divisor * (progress != nullptr ? progress->GetExplosionPowerFactor() : 1.0f);
}

float PlayerCharacter::GetGaugeFill() const { return mpExplosionGauge ? mpExplosionGauge->GetFill() : 1.0f; }

float PlayerCharacter::GetExplosionRadius() const
{
    // A frozen gauge counts as full whatever its fill.
    const float fill = IsFrozen() ? 1.0f : GetGaugeFill();
    return kBlastBaseRadius * fill * GetExplosionPower();
}

float PlayerCharacter::GetMaxBlastReach() const
{
    // The diagonal of the reach box plus the radius at full fill. The current fill is left out, so
    // this stays the upper limit while the gauge is still filling.
    return std::sqrt(kBlastReachX * kBlastReachX + kBlastReachY * kBlastReachY) +
           kBlastBaseRadius * GetExplosionPower();
}

float PlayerCharacter::GetLevelPushFactor() const
{
    // The clamp keeps the index within the table's five entries.
    const int32_t level = mpExplosionMeter ? std::clamp(mpExplosionMeter->GetLevel(), 0, 4) : 0;
    return kPushFactorByLevel[level];
}

void PlayerCharacter::AddCharge(float amount)
{
    if (mpExplosionMeter)
        mpExplosionMeter->AddCharge(amount);
}

void PlayerCharacter::ForceExplosionLevel(int32_t level)
{
    if (mpExplosionMeter)
        mpExplosionMeter->SetLevel(level);
}

void PlayerCharacter::ReleaseExplosionLevel()
{
    if (mpExplosionMeter)
        mpExplosionMeter->Unfreeze();
}

float PlayerCharacter::GetTotalCharge() const
{
    // A negative meter value counts as zero, so it cannot eat into the charge held by the orbs.
    const float meter = mpExplosionMeter ? std::max(mpExplosionMeter->GetChargeValue(), 0.0f) : 0.0f;
    const auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName);
    return meter + (orbs != nullptr ? orbs->GetTotalCharge() : 0.0f);
}

void PlayerCharacter::ExplosionJump()
{
    const float jump = mpExplosionMeter ? mpExplosionMeter->GetJumpSpeed() : 0.0f;
    // Added to the current speed, not put in its place: falling at -3 with a jump of 10 and half a
    // gauge leaves +2.
    mVerticalSpeed += jump * GetGaugeFill();
    mExplosionJumpTime = kExplosionJumpTime;
    SetDoubleJumpAvailable(true);
    SetWallGrabAllowed(true);
    PlayLevelSound(kExplosionJumpSound);
}

void PlayerCharacter::DetonationRumble() const
{
    // Multiplied, not divided, by 0.6: the ramp only grows a little with the power.
    const float t = (GetExplosionPower() - 1.2f) * 0.6f;
    // Power 1.2 gives 0.45 and power 2.2 gives 0.57. The ramp is not clamped, so a weaker blast
    // goes below 0.45.
    if (RumbleController* rumble = GetRumble())
        rumble->RumbleRamp(1.0f, 0.45f + (0.65f - 0.45f) * t, 0.1f);
}

void PlayerCharacter::ImpactRumble(float falloff) const
{
    // Maps a falloff of 0 to 0.5 and of 1 to 1, so even the faintest impact keeps half the rumble.
    const float x = falloff + (1.0f - falloff) * 0.5f;
    if (RumbleController* rumble = GetRumble())
        rumble->RumbleRamp(1.0f, 0.6f * x, 0.3f * x);
}
