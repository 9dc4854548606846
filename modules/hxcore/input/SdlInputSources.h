#pragma once

#include "hxcore/input/InputSources.h"

#include <cstdint>

struct _SDL_GameController;

// The virtual key of an SDL scancode (US layout positions), or 0 for keys the engine has no code for.
std::uint8_t ScancodeToVirtualKey(int scancode);

// SDL axis readings in the pad record's ranges.
std::uint8_t TriggerFromAxis(std::int16_t axis); // 0..32767 -> 0..255
std::int16_t StickYFromAxis(std::int16_t axis);  // SDL y grows downwards, the pad's upwards

// The first four SDL game controllers, one per user index, opened as they appear.
class SdlPadSource : public PadSource {
public:
    SdlPadSource() = default;
    SdlPadSource(const SdlPadSource&) = delete;
    SdlPadSource& operator=(const SdlPadSource&) = delete;
    ~SdlPadSource() override;

    void Enable(bool enable) override;
    bool GetState(int userIndex, PadState& state) override;
    void SetState(int userIndex, const PadVibration& vibration) override;

private:
    static constexpr int kSlots = 4;
    struct Slot {
        _SDL_GameController* controller = nullptr;
        PadState last{};
    };

    _SDL_GameController* Attach(int userIndex);
    void CloseAll();

    bool mEnabled = false;
    Slot mSlots[kSlots];
};

// The SDL keyboard state in virtual keys; the generic Shift, Ctrl and Alt are down when either side is.
class SdlKeySource : public KeySource {
public:
    void Read(VirtualKeyStates& keys) override;
};
