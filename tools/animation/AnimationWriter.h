#pragma once

#include "tools/animation/KeyPacking.h"

#include "hxrender/Animation/AnimationBlock.h"

#include <cstdint>
#include <vector>

namespace hxTools {

// One channel of an animation: a constant channel holds one sample, an animated one a sample per frame.
// Rotations are unit quaternions, translations and scales use x, y, z, user channels x.
struct AnimChannelSource {
    AnimKind kind = AnimKind::Rotation;
    uint16_t target = 0; // joint index, or user-channel index
    std::vector<Vector4> samples;
    // Frames that get a key (empty: every frame). Frames at the edges of frame sets always do.
    std::vector<bool> keyed;
    // Packed form, animated channels only: this channel's pack code; 0 takes the source's one for the
    // kind. The writer fills in the index of the rotation component it leaves out.
    uint32_t packCode = 0;
};

struct AnimSource {
    float sampleRate = 30.0f;
    float duration = -1.0f; // below 0: (frameCount - 1) / sampleRate
    uint32_t frameCount = 0;
    // Packed bit streams with these pack codes (0: DefaultPackCode), or the fixed records
    // (48-bit rotations, plain floats).
    bool packed = false;
    uint32_t constantPackCodes[kAnimKindCount] = {};
    uint32_t animatedPackCodes[kAnimKindCount] = {};
    uint32_t maxIntraFrames = 32; // per frame set; fewer when a set would not fit its fetch buffer
    std::vector<AnimChannelSource> channels;
    // Copied as stored: one byte per joint padded to 4, then one per user channel.
    std::vector<uint8_t> weights;
    uint16_t weightJointCount = 0;
};

// Rotations as 15-bit signed fixed point, the rest as floats with 22 mantissa bits.
uint32_t DefaultPackCode(AnimKind kind);

// An ".ani" block; throws std::invalid_argument for a source it cannot write.
std::vector<uint8_t> WriteAnimation(const AnimSource& source);

} // namespace hxTools
