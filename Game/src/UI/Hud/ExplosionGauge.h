#pragma once

#include "UI/Hud/PlayerHUDElement.h"

// How ready the hero is to detonate again: a fill of 0..100 that refills by itself after a
// detonation, faster with each recharge enhancer of the level, and that the hero may drain or
// freeze. It also shows the explosion timer, with a tick in each of its last five seconds, the
// enhancers collected and whether the dash is ready.
class ExplosionGauge : public PlayerHUDElement {
public:
    static constexpr const char* kMovie = "hud_explosion_gauge.ffx";
    static constexpr std::uint32_t kTickSound = 44; // "men_autoexplodecountdowntimer.sfx"
    static constexpr std::int32_t kMaxEnhancers = 5;

    ExplosionGauge() { Load(kMovie); }

    // Once a frame, with what the hero shows: the seconds to the automatic explosion (100 while held)
    // and whether its dash is ready.
    void Update(float dt, float explosionTimer, bool dashAvailable);
    void PostUpdate() {}
    void Reload();

    float GetFill() const { return mFrozen ? 1.0f : mFill / 100.0f; }
    bool IsFull() const { return GetFill() == 1.0f; }
    // The fill before it empties.
    float Reset();
    void SetFill(float fraction) { mFill = fraction * 100.0f; }
    // Fill units a second: 60, and 12 more for each enhancer up to five.
    float GetRefillRate() const;
    void SetDrainRate(float rate) { mDrainRate = rate; }
    float GetDrainRate() const { return mDrainRate; }
    void SetFrozen(bool frozen) { mFrozen = frozen; }
    bool IsFrozen() const { return mFrozen; }
    bool IsJustFilled() const { return mJustFilled; }
    void MarkRechargeDirty() { mRechargeDirty = true; }
    void UpdateRechargePickups(bool force);
    void UpdateDashState(bool available, bool force);
    // The last whole second of the explosion timer that ticked.
    std::int32_t GetTimerSecond() const { return mTimerSecond; }

private:
    float mFill = 100.0f;
    bool mRechargeDirty = true;
    bool mJustFilled = false;
    float mDrainRate = 0.0f;
    bool mDashAvailable = false;
    bool mFrozen = false;
    std::int32_t mTimerSecond = 5;
};
