#pragma once

#include "hxcore/input/KeyCodes.h"

#include <cstdint>

// One reading of a game pad, laid out like the XInput pad record the devices decode: button
// bits, triggers 0..255, sticks -32768..32767 with y up, and a packet number that changes
// whenever anything else does.
struct PadState {
    std::uint32_t packetNumber;
    std::uint16_t buttons;
    std::uint8_t leftTrigger;
    std::uint8_t rightTrigger;
    std::int16_t thumbLX, thumbLY;
    std::int16_t thumbRX, thumbRY;
};

// Button bits of PadState::buttons.
enum PadButton : std::uint16_t {
    kPadDPadUp = 0x0001,
    kPadDPadDown = 0x0002,
    kPadDPadLeft = 0x0004,
    kPadDPadRight = 0x0008,
    kPadStart = 0x0010,
    kPadBack = 0x0020,
    kPadLeftThumb = 0x0040,
    kPadRightThumb = 0x0080,
    kPadLeftShoulder = 0x0100,
    kPadRightShoulder = 0x0200,
    kPadA = 0x1000,
    kPadB = 0x2000,
    kPadX = 0x4000,
    kPadY = 0x8000,
};

// Motor speeds, left (low frequency) then right (high frequency).
struct PadVibration {
    std::uint16_t leftMotorSpeed;
    std::uint16_t rightMotorSpeed;
};

// Where pad readings come from: the platform's controllers, or a test's table of frames.
class PadSource {
public:
    virtual ~PadSource() = default;
    // Switched on at input start-up and off at shut-down only.
    virtual void Enable(bool enable) = 0;
    // False when no pad answers at that user index (0..3).
    virtual bool GetState(int userIndex, PadState& state) = 0;
    virtual void SetState(int userIndex, const PadVibration& vibration) = 0;
};

// Where keyboard readings come from.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual void Read(VirtualKeyStates& keys) = 0;
};
