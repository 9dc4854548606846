#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 22 input values the harness records each frame: four stick axes, then pressed, held and
// released flags (0 or 1) of six actions. Stored as 4-byte words in this order.
// The held states of the two dash-block actions are recorded as well, but a frame has no word left
// for them: they are bits 1 and 2 of the "DashHeld" word, whose own flag is bit 0, so recordings
// made before them read as they did.
struct InputSample {
    static constexpr int kAnalogCount = 4;
    static constexpr int kFlagCount = 18;
    // The flags by index: one in each of the 18 flag words, then the two dash-block bits.
    static constexpr int kNamedFlagCount = kFlagCount + 2;

    float analog[kAnalogCount] = {};
    std::int32_t flags[kFlagCount] = {};

    // The names the recording text uses, by value index: the analog values, then flag index +
    // kAnalogCount for every named flag.
    static const char* GetName(int valueIndex);
    // The flag index a pressed (offset 0), held (1) or released (2) query of an action answers with,
    // or -1 for an action the sample does not record.
    static int FlagOf(std::uint32_t action, int offset);
    // The analog index a value query of the action answers with, or -1.
    static int AnalogIndexOf(std::uint32_t action);

    bool GetFlag(int flag) const;
    void SetFlag(int flag, bool on);
};
static_assert(sizeof(InputSample) == 88);

// One recorded frame: the time since the level started, then the sample.
struct DemFrame {
    float time = 0.0f;
    InputSample sample;
};

// ".dem" files: 92-byte little-endian frames and no header; a shorter tail is ignored. Times must be
// finite and never decrease, stick values finite; a file breaking that is refused whole with the
// reason in error.
constexpr std::size_t kDemFrameSize = 92;
bool ReadDemFrames(const void* data, std::size_t size, std::vector<DemFrame>& frames, std::string& error);
std::vector<std::uint8_t> WriteDemFrames(const std::vector<DemFrame>& frames);
