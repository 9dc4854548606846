#pragma once

#include "hxcore/input/InputSources.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace hxTest {

// Pads read from per-user tables of frames: each GetState takes the next frame; an empty
// frame (or the end of the table) reads as no pad.
class FakePadSource : public PadSource {
public:
    void Enable(bool enable) override { enabled = enable; }
    bool GetState(int userIndex, PadState& state) override
    {
        std::vector<std::optional<PadState>>& frames = this->frames[userIndex];
        size_t& next = nextFrame[userIndex];
        if (next >= frames.size())
            return false;
        const std::optional<PadState> frame = frames[next++];
        if (frame)
            state = *frame;
        return frame.has_value();
    }
    void SetState(int userIndex, const PadVibration& vibration) override { sent[userIndex].push_back(vibration); }

    bool enabled = false;
    std::map<int, std::vector<std::optional<PadState>>> frames;
    std::map<int, size_t> nextFrame;
    std::map<int, std::vector<PadVibration>> sent;
};

// Keys read from a table of frames, each the list of virtual keys down.
class FakeKeySource : public KeySource {
public:
    void Read(VirtualKeyStates& keys) override
    {
        keys.fill(false);
        if (next < frames.size())
            for (std::uint8_t k : frames[next])
                keys[k] = true;
        ++next;
    }

    std::vector<std::vector<std::uint8_t>> frames;
    size_t next = 0;
};

inline PadState Pad(std::uint32_t packet, std::uint16_t buttons = 0)
{
    PadState s{};
    s.packetNumber = packet;
    s.buttons = buttons;
    return s;
}

} // namespace hxTest
