#pragma once

#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/JointPose.h"

#include <cstdint>

// Key mask of one channel in a frame set: bit k (counted from the first bit stored) is intra frame k+1.
using KeyMask = unsigned __int128;

namespace hxKeys {

// The next `count` bits (at most 32) from bit position `bit` of a stream read most significant bit first.
uint32_t ReadBits(const uint8_t* stream, uint64_t bit, uint32_t count);
// One component coded as the field says (float, fixed point or zero).
float DecodeComponent(uint32_t bits, PackedComponent field);
// One key of the kind at bit position `bit` of a section: a quaternion, a vector (w 0) or a value in x.
Vector4 ReadKey(const AnimationBlock& animation, AnimKind kind, uint32_t packCode, const uint8_t* section,
                uint64_t bit);
// `intraCount` mask bits (at most 128) from bit position `bit`; the first bit read ends up as bit intraCount-1.
KeyMask ReadMask(const uint8_t* masks, uint64_t bit, uint32_t intraCount);
uint32_t CountKeys(KeyMask mask);

} // namespace hxKeys

// Where a decoded channel goes; targets outside the pose are skipped.
struct PoseTarget {
    JointPose* joints;
    float* user;
    uint32_t jointCount;
    uint32_t userCount;
};

// The frame-set entry that covers the frame; the last entry is never chosen.
uint32_t SelectFrameSet(const AnimationBlock& animation, uint32_t frame);

// Writes every channel of the animation at local frame `frame` + `fraction` of the set into the pose.
// The frame must not exceed the set's intra-frame count.
void DecodeKeyframes(const PoseTarget& pose, const AnimationBlock& animation, uint32_t set, uint32_t frame,
                     float fraction);

// The whole decode of a leaf: frame from the time, set selection, the clamp past the set's end.
void DecodeAnimationAt(const PoseTarget& pose, const AnimationBlock& animation, float time);
