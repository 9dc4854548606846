/*
 * Keeps two countdowns, one for each motor, that requests set and Update turns into motor
 * strengths. Update should run once a frame, because it clears the hold and the minimum level
 * after one use. Without a connected pad it returns early, so nothing counts down until a pad is
 * back.
 */
#include "Input/RumbleController.h"

#include "Settings/GameSettings.h"
#include "hxcore/input/InputManager.h"

#include <algorithm>

namespace {

InputDevice* ConnectedPad(InputManager& input)
{
    InputDevice* pad = input.GetDevice(0, 0);
    return pad && pad->IsConnected() ? pad : nullptr;
}

void StopAll(InputDevice& pad)
{
    for (int motor = 0; motor < pad.GetRumbleMotorCount(); ++motor)
        pad.StopRumble(motor);
}

} // namespace

bool RumbleController::Enabled() const { return mSettings.IsRumbleEnabled() != 0; }

void RumbleController::SetPulse(float seconds)
{
    if (Enabled())
        mPulseTime = seconds;
}

void RumbleController::HoldPulse()
{
    if (Enabled())
        mPulseHold = 1;
}

void RumbleController::Rumble(float seconds, float level)
{
    if (!Enabled() || !Replaces(level))
        return;
    mRumbleTime = seconds;
    mRumbleLevel = level;
    // Drops a ramp left by an earlier request, which would otherwise go on changing this level.
    mRumbleRamp = 0.0f;
}

void RumbleController::RumbleRamp(float seconds, float startLevel, float endLevel)
{
    if (!Enabled() || !Replaces(startLevel))
        return;
    mRumbleTime = seconds;
    mRumbleLevel = startLevel;
    // Change per second: from 0.2 to 0.8 in 2 seconds is 0.3.
    mRumbleRamp = (endLevel - startLevel) * (1.0f / seconds);
}

void RumbleController::SetMinimumLevel(float level)
{
    if (Enabled())
        mMinimumLevel = level;
}

void RumbleController::StopMotors()
{
    if (InputDevice* pad = ConnectedPad(mInput))
        StopAll(*pad);
}

void RumbleController::Update(float dt, bool stopAll)
{
    InputDevice* pad = ConnectedPad(mInput);
    if (!pad)
        return;
    if (stopAll) {
        StopAll(*pad);
        return;
    }
    const int motors = pad->GetRumbleMotorCount();
    if (motors >= 1) {
        float level0 = 0.0f;
        if (mPulseTime > 0.0f || mPulseHold) {
            // With 0.02 left and a dt of 0.016 the motor still runs this frame, at 0.004 left, and
            // stops on the next.
            mPulseTime -= dt;
            level0 = mPulseTime > 0.0f || mPulseHold ? 1.0f : 0.0f;
        }
        mPulseHold = 0;
        pad->SetRumble(0, level0);
    }
    if (motors >= 2) {
        float level1 = 0.0f;
        if (mRumbleTime > 0.0f) {
            if (mRumbleRamp != 0.0f)
                mRumbleLevel = std::clamp(mRumbleLevel + dt * mRumbleRamp, 0.0f, 1.0f);
            mRumbleTime -= dt;
            level1 = mRumbleTime > 0.0f ? mRumbleLevel : 0.0f;
        }
        // The minimum applies even with no rumble running, and also lifts a weaker one.
        level1 = std::max(level1, mMinimumLevel);
        mMinimumLevel = 0.0f;
        pad->SetRumble(1, level1);
    }
}
