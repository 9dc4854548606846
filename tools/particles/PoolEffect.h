#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PtlWriter {

// The first header byte names an effect's update group; 255 runs on real time while paused.
constexpr uint32_t kUpdateGroupOffset = 0;

// One placeholder pool effect: a small burst of quads that loops (mode 0) or plays once (mode 1).
struct PoolEffect {
    std::string file;
    float duration = 1.0f;
    uint32_t loopMode = 0;
    uint8_t updateGroup = 0;
    uint32_t capacity = 8;
};

std::vector<uint8_t> WritePoolEffect(const PoolEffect& effect);

// Reads pool lines "<file> [duration=S] [loop=N] [group=N] [capacity=N]"; '#' starts a comment.
// False with a reason on a line it cannot read.
bool ReadPoolList(const std::string& text, std::vector<PoolEffect>& out, std::string& error);

} // namespace PtlWriter
