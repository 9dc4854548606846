#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hxUiKit {

// One sound a movie carries: its format bits (coding 0x700, width 0x7, stereo 0x8, streamed 0x1000),
// rate, first sample to play and bytes.
struct MovieSound {
    std::string name;
    std::uint32_t format = 0;
    std::uint32_t rate = 0;
    std::uint32_t startSample = 0;
    std::vector<std::uint8_t> bytes;
};

// A movie file: "HXLM", version 1, source size, sound count, the Lua source, then the sounds.
struct MovieData {
    static constexpr char kMagic[4] = {'H', 'X', 'L', 'M'};
    static constexpr std::uint32_t kMovieVersion = 1;

    std::string source;
    std::vector<MovieSound> sounds;

    // False, with the reason in error, for data that is short, inconsistent or precompiled.
    bool Parse(const std::uint8_t* data, std::size_t size, std::string& error);
    std::vector<std::uint8_t> Write() const;
};

} // namespace hxUiKit
