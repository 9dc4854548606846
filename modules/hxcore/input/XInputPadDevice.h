#pragma once

#include "hxcore/input/InputDevice.h"
#include "hxcore/input/InputSources.h"

// A game pad. Index 0-15 are buttons (value 1 or 0), 8 and 9 the triggers, 16-19 the stick
// axes (state always up, value -1..1 with y negated so that up is negative). No dead zone.
class XInputPadDevice : public InputDevice {
public:
    enum Control {
        DPadUp,
        DPadDown,
        DPadLeft,
        DPadRight,
        LeftThumb,
        RightThumb,
        LeftShoulder,
        RightShoulder,
        LeftTrigger,
        RightTrigger,
        A,
        B,
        X,
        Y,
        Start,
        Back,
        LeftStickX,
        LeftStickY,
        RightStickX,
        RightStickY,
        ControlCount
    };

    explicit XInputPadDevice(PadSource& source) : mSource(source) {}

    int Initialise() override { return 0; }
    bool IsConnected() const override { return mConnected; }
    bool IsPressed(int index) const override { return mConnected && mButtons.Pressed(index); }
    bool IsHeld(int index) const override { return mConnected && mButtons.Held(index); }
    bool IsReleased(int index) const override { return mConnected && mButtons.Released(index); }
    float GetValue(int index) const override;
    int GetRumbleMotorCount() const override { return 2; }
    void SetRumble(int motor, float strength) override;
    void StopRumble(int motor) override { SetRumble(motor, 0.0f); }
    void SetUserIndex(int index) override { mUserIndex = index; }
    int GetUserIndex() const override { return mUserIndex; }
    KeyboardModifiers* GetKeyboardModifiers() override { return nullptr; }
    // Reads the pad; a new packet number decodes the state, an unchanged one leaves it.
    void Poll() override;

    const PadVibration& GetVibration() const { return mVibration; }

private:
    void Decode(const PadState& state);

    PadSource& mSource;
    bool mConnected = false;
    int mUserIndex = -1;
    std::uint32_t mLastPacket = 0;
    PadVibration mVibration = {0, 0};
    ButtonStates<ControlCount> mButtons;
    float mValues[ControlCount] = {};
};
