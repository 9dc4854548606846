#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 22 input values the harness records each frame: four stick axes, then pressed, held and
// released flags (0 or 1) of six actions. Stored as 4-byte words in this order.
struct InputSample {
    static constexpr int kAnalogCount = 4;
    static constexpr int kFlagCount = 18;
    static constexpr int kValueCount = kAnalogCount + kFlagCount;

    float analog[kAnalogCount] = {};
    std::int32_t flags[kFlagCount] = {};

    // The names the recording text uses, by value index.
    static const char* GetName(int valueIndex);
    // The first flag index (pressed; held and released follow) of a recorded action, or -1.
    static int FlagBaseOf(std::uint32_t action);
    // The analog index a value query of the action answers with, or -1.
    static int AnalogIndexOf(std::uint32_t action);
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
