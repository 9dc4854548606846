/*
 * Keeps the button states and analogue values of one pad, fed by a PadSource. Poll ages the button
 * states, fetches a reading, decodes it only when its packet number has changed, and then sends
 * the stored rumble. SetRumble just records a speed, so it takes effect at the next poll that
 * finds the pad.
 */
#include "hxcore/input/XInputPadDevice.h"

#include "hxcore/maths/MathFunctions.h"

namespace {

// Button bit of each control; the triggers and sticks have none.
constexpr std::uint16_t kButtonBits[XInputPadDevice::ControlCount] = {kPadDPadUp,
                                                                      kPadDPadDown,
                                                                      kPadDPadLeft,
                                                                      kPadDPadRight,
                                                                      kPadLeftThumb,
                                                                      kPadRightThumb,
                                                                      kPadLeftShoulder,
                                                                      kPadRightShoulder,
                                                                      0,
                                                                      0,
                                                                      kPadA,
                                                                      kPadB,
                                                                      kPadX,
                                                                      kPadY,
                                                                      kPadStart,
                                                                      kPadBack,
                                                                      0,
                                                                      0,
                                                                      0,
                                                                      0};

// Maps 0..255 to -0.5..0.496, so a released trigger reads -0.5 and the value 0 falls at raw 128.
float TriggerValue(std::uint8_t raw) { return (static_cast<float>(raw) - 128.0f) / 256.0f; }
// Dividing by 32768 keeps the result within -1..1: -32768 gives exactly -1, 32767 just under 1.
float StickValue(std::int16_t raw) { return static_cast<float>(raw) / 32768.0f; }

} // namespace

float XInputPadDevice::GetValue(int index) const
{
    // mValues keeps its last contents when the pad goes away, so the connection check is what
    // makes the answer 0.
    if (!mConnected || !ButtonStates<ControlCount>::Valid(index))
        return 0.0f;
    return mValues[index];
}

void XInputPadDevice::SetRumble(int motor, float strength)
{
    // Clamping first keeps the product within 16 bits; 0.5 becomes 32767. Motors other than 0 and
    // 1 are ignored.
    const auto speed = static_cast<std::uint16_t>(Clamp(strength, 0.0f, 1.0f) * 65535.0f);
    if (motor == 0)
        mVibration.leftMotorSpeed = speed;
    else if (motor == 1)
        mVibration.rightMotorSpeed = speed;
}

void XInputPadDevice::Poll()
{
    // Runs even when the packet is unchanged: a button pressed in the last poll then has both
    // states down and turns from pressed into held.
    mButtons.Advance();
    PadState state{};
    if (!mSource.GetState(mUserIndex, state)) {
        mConnected = false;
        return;
    }
    mConnected = true;
    if (state.packetNumber != mLastPacket) {
        mLastPacket = state.packetNumber;
        Decode(state);
    }
    // Sent at every successful poll, changed or not, because SdlPadSource lets a rumble lapse
    // after 250 ms.
    mSource.SetState(mUserIndex, mVibration);
}

void XInputPadDevice::Decode(const PadState& state)
{
    for (int i = 0; i < ControlCount; ++i)
        mButtons.Set(i, (state.buttons & kButtonBits[i]) != 0);
    // The loop above cleared the triggers, whose bit is 0, so they must be set after it. Any
    // non-zero reading counts as down.
    mButtons.Set(LeftTrigger, state.leftTrigger != 0);
    mButtons.Set(RightTrigger, state.rightTrigger != 0);

    for (int i = 0; i < ControlCount; ++i)
        mValues[i] = mButtons.Down(i) ? 1.0f : 0.0f;
    // Replaces the 0 or 1 the loop stored for the triggers; the sticks follow.
    mValues[LeftTrigger] = TriggerValue(state.leftTrigger);
    mValues[RightTrigger] = TriggerValue(state.rightTrigger);
    mValues[LeftStickX] = StickValue(state.thumbLX);
    // The record's y grows upwards, so after negation a stick pushed fully up reads about -1.
    mValues[LeftStickY] = -StickValue(state.thumbLY);
    mValues[RightStickX] = StickValue(state.thumbRX);
    mValues[RightStickY] = -StickValue(state.thumbRY);
}
