#pragma once

#include "hxcore/input/InputDevice.h"
#include "hxcore/input/InputSources.h"

// Alt, Shift and Ctrl as held now; the lock keys as toggles that flip on each new press,
// starting off whatever the keyboard lights show.
class PCKeyboardModifiers : public KeyboardModifiers {
public:
    bool GetModifier(int index) const override;
    void Poll(const VirtualKeyStates& keys);

private:
    ButtonStates<Count> mKeys;
    bool mToggles[3] = {}; // Caps Lock, Num Lock, Scroll Lock
};

// The keyboard, indexed by engine key code (0..127). It has no analogue values.
class KeyboardDevice : public InputDevice {
public:
    explicit KeyboardDevice(KeySource& source) : mSource(source) {}

    int Initialise() override { return 1; }
    bool IsConnected() const override { return true; }
    bool IsPressed(int code) const override { return mKeys.Pressed(code); }
    bool IsHeld(int code) const override { return mKeys.Held(code); }
    bool IsReleased(int code) const override { return mKeys.Released(code); }
    float GetValue(int) const override { return 0.0f; }
    int GetRumbleMotorCount() const override { return 0; }
    void SetRumble(int, float) override {}
    void StopRumble(int) override {}
    void SetUserIndex(int) override {}
    int GetUserIndex() const override { return -1; }
    KeyboardModifiers* GetKeyboardModifiers() override { return &mModifiers; }
    void Poll() override;

private:
    KeySource& mSource;
    PCKeyboardModifiers mModifiers;
    ButtonStates<kKeyCodeCount> mKeys;
};
