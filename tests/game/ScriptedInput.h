#pragma once

#include "FakeInputSources.h"

#include "hxcore/input/KeyboardDevice.h"
#include "hxcore/input/XInputPadDevice.h"

#include <cstdint>
#include <vector>

namespace hxTest {

// Pad 0 and a keyboard driven frame by frame from a test.
class ScriptedInput {
public:
    ScriptedInput() { pad.SetUserIndex(0); }

    // One poll of both devices: pad buttons, virtual keys down, left and right stick x (-1..1).
    void Poll(std::uint16_t buttons, std::vector<std::uint8_t> keysDown = {}, float leftX = 0.0f, float rightX = 0.0f)
    {
        PadState s = Pad(++mPacket, buttons);
        s.thumbLX = static_cast<std::int16_t>(leftX * 32767.0f);
        s.thumbRX = static_cast<std::int16_t>(rightX * 32767.0f);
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
