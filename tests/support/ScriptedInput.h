#pragma once

#include "FakeInputSources.h"

#include "hxcore/input/KeyboardDevice.h"
#include "hxcore/input/XInputPadDevice.h"

#include <cstdint>
#include <vector>

namespace hxTest {

// A stick position (-1..1, y up) as the pad reports it.
inline std::int16_t StickUnits(float value) { return static_cast<std::int16_t>(value * 32767.0f); }

// Pad 0 as a test scripts it frame by frame: the state set last answers every poll, under a new
// packet number whenever it changes, until it is set again.
class ScriptedPad : public PadSource {
public:
    void Enable(bool) override {}
    bool GetState(int userIndex, PadState& state) override
    {
        if (userIndex != 0)
            return false;
        state = mState;
        return true;
    }
    void SetState(int, const PadVibration& vibration) override { lastVibration = vibration; }

    // Buttons down (PadButton bits) and the left stick.
    void Set(std::uint16_t buttons, float leftX = 0.0f, float leftY = 0.0f)
    {
        PadState next{};
        next.packetNumber = mState.packetNumber;
        next.buttons = buttons;
        next.thumbLX = StickUnits(leftX);
        next.thumbLY = StickUnits(leftY);
        if (next.buttons != mState.buttons || next.thumbLX != mState.thumbLX || next.thumbLY != mState.thumbLY)
            ++next.packetNumber;
        mState = next;
    }

    PadVibration lastVibration{};

private:
    PadState mState{};
};

// Pad 0 and a keyboard driven frame by frame from a test.
class ScriptedInput {
public:
    ScriptedInput() { pad.SetUserIndex(0); }

    // One poll of both devices: pad buttons, virtual keys down, left and right stick x (-1..1).
    void Poll(std::uint16_t buttons, std::vector<std::uint8_t> keysDown = {}, float leftX = 0.0f, float rightX = 0.0f)
    {
        PadState s = Pad(++mPacket, buttons);
        s.thumbLX = StickUnits(leftX);
        s.thumbRX = StickUnits(rightX);
        padSource.frames[0] = {s};
        padSource.nextFrame[0] = 0;
        keySource.frames = {std::move(keysDown)};
        keySource.next = 0;
        pad.Poll();
        keyboard.Poll();
    }

    // Polls the same state twice, so what is down counts as held.
    void Hold(std::uint16_t buttons, std::vector<std::uint8_t> keysDown = {}, float leftX = 0.0f)
    {
        Poll(buttons, keysDown, leftX);
        Poll(buttons, keysDown, leftX);
    }

    FakePadSource padSource;
    FakeKeySource keySource;
    XInputPadDevice pad{padSource};
    KeyboardDevice keyboard{keySource};

private:
    std::uint32_t mPacket = 0;
};

} // namespace hxTest
