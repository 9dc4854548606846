/*
 * Runs the gauge's fill once a frame and sends the result to its movie. Update takes one of three
 * courses, frozen, draining or refilling, then passes on the enhancer counts, the dash state and
 * the timer. The counts go out only when marked dirty and the dash state only on a change, unless
 * forced, so Reload forces both for the new movie.
 */
#include "UI/Hud/ExplosionGauge.h"

#include "Level/LevelSounds.h"
#include "VexaroonApp.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNoDrain = 0.001f;
constexpr float kBaseRefill = 60.0f;
constexpr float kGaugeFrames = 45.0f;

} // namespace

// Also rearms the countdown ticks at 5. The returned fill is a fraction and reads 1 while frozen,
// whatever mFill holds.
float ExplosionGauge::Reset()
{
    const float fill = GetFill();
    mTimerSecond = 5;
    mFill = 0.0f;
    return fill;
}

float ExplosionGauge::GetRefillRate() const
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    std::int32_t enhancers = 0;
    if (app != nullptr) {
        const LevelProgress& level = *app->GetLevelProgress();
        enhancers = std::clamp(level.GetGreenRechargers() + level.GetGoldRechargers(), 0, kMaxEnhancers);
    }
    // Three enhancers give 3 / 5 * 60 + 60 = 96 units a second. The cast comes first so that the
    // division is not an integer one.
    return static_cast<float>(enhancers) / kMaxEnhancers * kBaseRefill + kBaseRefill;
}

void ExplosionGauge::Update(float dt, float explosionTimer, bool dashAvailable)
{
    // True for a single update: a gauge already full enters none of the branches below and sends
    // no fill.
    mJustFilled = false;
    bool show = false;
    if (mFrozen) {
        show = true;
    } else if (mDrainRate > kNoDrain) {
        mFill = std::max(0.0f, mFill - mDrainRate * dt);
        show = true;
    } else if (mFill < 100.0f) {
        mDrainRate = 0.0f;
        mFill += GetRefillRate() * dt;
        // Reaching 100 exactly is full too: a steady 1/60 s frame lands on it.
        if (mFill >= 100.0f) {
            mFill = 100.0f;
            mJustFilled = true;
        } else {
            show = true;
        }
    }
    if (show) {
        // Halves go up; a fill set outside 0..1 still shows one of the gauge's frames.
        const float frame = std::floor(GetFill() * kGaugeFrames + 1.0f + 0.5f);
        // A fill of 0.5 gives floor(22.5 + 1.5) = frame 24; a full gauge gives 46, the top of the
        // clamp.
        InvokeInt("SetGaugeFill", static_cast<std::int32_t>(std::clamp(frame, 1.0f, kGaugeFrames + 1.0f)));
    } else if (mJustFilled) {
        InvokeInt("SetGaugeFilled", 1);
    }

    UpdateRechargePickups(false);
    UpdateDashState(dashAvailable, false);

    // The HUD's timer runs 0..20, or 100 while held.
    const auto second = static_cast<std::int32_t>(explosionTimer >= 0.0f ? std::min(explosionTimer, 100.0f) : 0.0f);
    // Each lower whole second ticks once: from 5, a timer of 4.9 ticks for 4. A timer that rises
    // again stays silent until it falls below the stored second or Reset rearms it.
    if (second < mTimerSecond) {
        mTimerSecond = second;
        PlayLevelSound(kTickSound);
    }
    hxFlashUI::FUIValue timer;
    timer.SetFloat(explosionTimer);
    Invoke("SetExplosionTimer", &timer, 1);
}

void ExplosionGauge::UpdateRechargePickups(bool force)
{
    if (!mRechargeDirty && !force)
        return;
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (app != nullptr) {
        hxFlashUI::FUIValue counts[2];
        counts[0].SetInt(app->GetLevelProgress()->GetGreenRechargers());
        counts[1].SetInt(app->GetLevelProgress()->GetGoldRechargers());
        Invoke("SetRechargePickups", counts, 2);
    }
    mRechargeDirty = false;
}

void ExplosionGauge::UpdateDashState(bool available, bool force)
{
    const bool changed = available != mDashAvailable;
    mDashAvailable = available;
    if (changed || force)
        InvokeInt(mDashAvailable ? "dashAvailable" : "dashUnavailable", 0);
}

void ExplosionGauge::Reload()
{
    Unload();
    Load(kMovie);
    UpdateDashState(mDashAvailable, true);
    UpdateRechargePickups(true);
}
