#pragma once

#include <array>

// The state of Alt, Shift, Ctrl and the three lock toggles, by index 0..5.
class KeyboardModifiers {
public:
    enum Index { Alt, Shift, Ctrl, CapsLock, NumLock, ScrollLock, Count };

    virtual ~KeyboardModifiers() = default;
    virtual bool GetModifier(int index) const = 0;
};

// A polled input device. Each poll keeps the previous and the current state of every button
// or key, so a press (up then down), a hold (down twice) and a release (down then up) can be
// told apart. Indices outside the device answer false and 0.
class InputDevice {
public:
    virtual ~InputDevice() = default;

    virtual int Initialise() = 0;
    virtual bool IsConnected() const = 0;
    virtual bool IsPressed(int index) const = 0;
    virtual bool IsHeld(int index) const = 0;
    virtual bool IsReleased(int index) const = 0;
    virtual float GetValue(int index) const = 0;
    virtual int GetRumbleMotorCount() const = 0;
    // strength 0..1; the device sends it at its next successful poll.
    virtual void SetRumble(int motor, float strength) = 0;
    virtual void StopRumble(int motor) = 0;
    virtual void SetUserIndex(int index) = 0;
    virtual int GetUserIndex() const = 0;
    virtual KeyboardModifiers* GetKeyboardModifiers() = 0;
    virtual void Poll() = 0;
};

// Previous and current on/off states of N buttons or keys.
template <int N>
class ButtonStates {
public:
    static constexpr int kCount = N;

    void Advance() { mPrevious = mCurrent; }
    void Set(int i, bool down) { mCurrent[i] = down; }
    bool Pressed(int i) const { return Valid(i) && !mPrevious[i] && mCurrent[i]; }
    bool Held(int i) const { return Valid(i) && mPrevious[i] && mCurrent[i]; }
    bool Released(int i) const { return Valid(i) && mPrevious[i] && !mCurrent[i]; }
    bool Down(int i) const { return Valid(i) && mCurrent[i]; }
    static bool Valid(int i) { return i >= 0 && i < N; }

private:
    std::array<bool, N> mPrevious{};
    std::array<bool, N> mCurrent{};
};
