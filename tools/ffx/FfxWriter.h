#pragma once

#include "platform/uikit/kit/MovieData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hxTools {

// One embedded entry of a ".ffx" container: an image (source format 0 DDS, 1 TGA) by name.
struct FfxEntry {
    std::string name;
    std::uint32_t format = 0;
    std::vector<std::uint8_t> bytes;
};

// The packed container: header, entry table, movie data, then each entry's data 16-aligned.
std::vector<std::uint8_t> WriteFfx(const std::vector<std::uint8_t>& movie, const std::vector<FfxEntry>& entries);

// A movie sound from a file: ".wav" (8- or 16-bit PCM, kept as raw PCM), ".mp3" (kept as MPEG) or
// ".sfx"/".mus" (played from that file by name). False with the reason in error.
bool MakeMovieSound(const std::string& name, const std::string& path, bool streamed, hxUiKit::MovieSound& out,
                    std::string& error);

// Checks a movie the way the kit loads it: the script's top level runs in a probe, and every image it
// imports must be one of the entries (named "<container>_<suffix>"). False with the reason in error.
bool CheckMovie(const std::string& containerName, const hxUiKit::MovieData& movie, const std::vector<FfxEntry>& entries,
                std::string& error);

} // namespace hxTools
