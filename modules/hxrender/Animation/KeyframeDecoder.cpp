/*
 * Turns a time into a pose: the time becomes a sample frame, a binary search picks the frame set
 * covering it, and each animated channel is interpolated between the keys on either side. Constant
 * channels are written first, from one key each. A channel's mask tells which intra frames hold a
 * key, and counting its bits gives the index of the key to read. The running bit positions
 * therefore have to advance past a channel even when its target is outside the pose.
 */
#include "hxrender/Animation/KeyframeDecoder.h"

#include "hxrender/Animation/EvalCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>

using hxAnimBlock::ReadF32;

namespace {

uint32_t CountLowZeros(KeyMask mask)
{
    const auto low = static_cast<uint64_t>(mask);
    return low ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<uint64_t>(mask >> 64));
}

// An empty mask has no highest bit and the result would wrap around, so the caller tests for zero
// first.
uint32_t HighestBit(KeyMask mask)
{
    const auto high = static_cast<uint64_t>(mask >> 64);
    return high ? 127 - std::countl_zero(high) : 63 - std::countl_zero(static_cast<uint64_t>(mask));
}

// Rebuilds the one component left out of a unit quaternion; it is never negative.
Vector4 CompleteQuaternion(float p, float q, float r, uint32_t missing)
{
    // Rounding can push the sum of squares just above 1; fmin keeps the square root's operand from
    // going negative.
    const float m = std::sqrt(1.0f - std::fmin(1.0f, p * p + q * q + r * r));
    switch (missing) {
    case 0: return Vector4(m, p, q, r);
    case 1: return Vector4(p, m, q, r);
    case 2: return Vector4(p, q, m, r);
    default: return Vector4(p, q, r, m);
    }
}

// The 48-bit rotation: three 15-bit components over +-1/sqrt(2) and the index of the missing one.
Vector4 ReadFixedRotation(const uint8_t* at)
{
    // Six bytes, high byte first: an ignored top bit, three 15-bit components and the 2-bit index.
    // n = 0 unpacks to -16383.5 / 23169.768 = -0.7071 and n = 32767 to +0.7071.
    const uint32_t a = uint32_t{at[0]} << 8 | at[1];
    const uint32_t b = uint32_t{at[2]} << 24 | uint32_t{at[3]} << 16 | uint32_t{at[4]} << 8 | at[5];
    const auto unpack = [](uint32_t n) { return (static_cast<float>(n) - 16383.5f) / 23169.768f; };
    return CompleteQuaternion(unpack(a & 0x7FFF), unpack((b >> 17) & 0x7FFF), unpack((b >> 2) & 0x7FFF), b & 3);
}

void Write(const PoseTarget& pose, AnimKind kind, uint32_t target, const Vector4& value)
{
    if (kind == AnimKind::User) {
        if (target < pose.userCount)
            pose.user[target] = value.x;
        return;
    }
    if (target >= pose.jointCount)
        return;
    JointPose& joint = pose.joints[target];
    if (kind == AnimKind::Rotation)
        joint.rotation = value;
    else if (kind == AnimKind::Translation)
        joint.translation = value;
    else
        joint.scale = Vector4(value.x, value.y, value.z, 1.0f);
}

// Constant channels of one kind share a pack code and therefore a key size, so key c starts at bit
// c x bits.
void DecodeConstants(const PoseTarget& pose, const AnimationBlock& animation)
{
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        const auto kind = static_cast<AnimKind>(k);
        const uint32_t packCode = animation.IsPacked() ? animation.GetConstantPackCode(kind) : 0;
        const uint32_t bits = animation.KeyBits(kind, packCode);
        const uint8_t* data = animation.GetConstantData(kind);
        for (uint32_t c = 0; c < animation.GetConstantCount(kind); ++c)
            Write(pose, kind, animation.GetConstantTarget(kind, c),
                  hxKeys::ReadKey(animation, kind, packCode, data, uint64_t{c} * bits));
    }
}

} // namespace

namespace hxKeys {

uint32_t ReadBits(const uint8_t* stream, uint64_t bit, uint32_t count)
{
    if (count == 0)
        return 0;
    const uint8_t* at = stream + bit / 8;
    const uint32_t skip = bit % 8;
    // With skip at most 7 and count at most 32, the field spans at most 5 bytes and fits the
    // 64-bit window. For bit 5 and count 6, two bytes are loaded and shifted right by 16 - 5 - 6 =
    // 5.
    const uint32_t bytes = (skip + count + 7) / 8;
    uint64_t window = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        window = window << 8 | at[i];
    window >>= bytes * 8 - skip - count;
    return static_cast<uint32_t>(window & ((uint64_t{1} << count) - 1));
}

float DecodeComponent(uint32_t bits, PackedComponent field)
{
    const uint32_t m = field.mantissa;
    const uint32_t e = field.exponent;
    if (e > 0) {
        const uint32_t sign = field.sign ? (bits >> (e + m)) & 1 : 0;
        // Moves the exponent from its e-bit bias to the float bias of 127. With e = 5, a stored 15
        // gives 15 + 128 - 16 = 127, which stands for 2^0.
        int32_t exponent = static_cast<int32_t>((bits >> m) & ((1u << e) - 1)) + 128 - (1 << (e - 1));
        uint32_t mantissa = bits & ((uint64_t{1} << m) - 1);
        mantissa = m <= 23 ? mantissa << (23 - m) : mantissa >> (m - 23);
        if (exponent < 0)
            return 0.0f;
        if (exponent >= 256) {
            exponent = 255;
            mantissa = 0x7FFFFF;
        }
        return std::bit_cast<float>(sign << 31 | static_cast<uint32_t>(exponent) << 23 | mantissa);
    }
    if (m == 0)
        return 0.0f;
    const auto scale = static_cast<float>((uint64_t{1} << m) - 1);
    if (!field.sign)
        return static_cast<float>(bits) / scale;
    const uint64_t raw = bits & ((uint64_t{1} << (m + 1)) - 1);
    // Two's complement over m + 1 bits. With m = 7, raw 127 gives 1, raw 255 gives (255 - 256) /
    // 127 = -1/127, and raw 128 gives -128/127, slightly below -1.
    const int64_t value =
        raw >= (uint64_t{1} << m) ? static_cast<int64_t>(raw) - (int64_t{1} << (m + 1)) : static_cast<int64_t>(raw);
    return static_cast<float>(value) / scale;
}

Vector4 ReadKey(const AnimationBlock& animation, AnimKind kind, uint32_t packCode, const uint8_t* section, uint64_t bit)
{
    if (!animation.IsPacked()) {
        const uint8_t* at = section + bit / 8;
        if (kind == AnimKind::Rotation)
            return ReadFixedRotation(at);
        if (kind == AnimKind::User)
            return Vector4(ReadF32(at), 0.0f, 0.0f, 0.0f);
        return Vector4(ReadF32(at), ReadF32(at + 4), ReadF32(at + 8), 0.0f);
    }
    float components[3];
    for (uint32_t c = 0; c < 3; ++c) {
        const PackedComponent field = GetPackedComponent(packCode, c);
        components[c] = DecodeComponent(ReadBits(section, bit, field.Bits()), field);
        bit += field.Bits();
    }
    // In packed data the missing component is named once by the pack code; the fixed format stores
    // it in each key.
    if (kind == AnimKind::Rotation)
        return CompleteQuaternion(components[0], components[1], components[2], packCode & 3);
    if (kind == AnimKind::User)
        return Vector4(components[0], 0.0f, 0.0f, 0.0f);
    return Vector4(components[0], components[1], components[2], 0.0f);
}

KeyMask ReadMask(const uint8_t* masks, uint64_t bit, uint32_t intraCount)
{
    KeyMask mask = 0;
    for (uint32_t done = 0; done < intraCount;) {
        // ReadBits delivers at most 32 bits, so 40 intra frames are read as 32 and then 8.
        const uint32_t count = std::min(32u, intraCount - done);
        mask = mask << count | ReadBits(masks, bit + done, count);
        done += count;
    }
    return mask;
}

uint32_t CountKeys(KeyMask mask)
{
    return std::popcount(static_cast<uint64_t>(mask)) + std::popcount(static_cast<uint64_t>(mask >> 64));
}

} // namespace hxKeys

uint32_t SelectFrameSet(const AnimationBlock& animation, uint32_t frame)
{
    const uint32_t count = animation.GetFrameSetCount();
    if (count <= 2)
        return 0;
    uint32_t lo = 0;
    uint32_t hi = count - 1;
    // lo moves only to entries starting at or before the frame, hi only to entries starting after
    // it. With first frames 0, 33, 66 and 90, frame 50 ends at entry 1 and frame 200 at entry 2.
    while (lo + 1 < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (frame < animation.GetInfo(mid).firstFrame)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

void DecodeKeyframes(const PoseTarget& pose, const AnimationBlock& animation, uint32_t set, uint32_t frame,
                     float fraction)
{
    DecodeConstants(pose, animation);
    if (animation.GetFrameSetCount() < 2)
        return;
    const uint32_t intraCount = animation.GetInfo(set).intraCount;
    // A larger frame would wrap intraCount - frame and make the shifts below invalid.
    if (!HX_EVAL_CHECK(frame <= intraCount, "frame %u past the frame set's %u intra frames", frame, intraCount))
        return;
    FrameSetLayout layout = LocateFrameSet(animation, set);
    LocateFinalSections(animation, set, layout);
    const uint8_t* block = animation.GetBase() + animation.GetTransfer(set).offset;

    // Frames of the set: 0 the initial keys, 1..intraCount the intra frames, intraCount + 1 the final keys.
    uint64_t maskBit = 0;
    // The masks of all kinds form one run of bits, so maskBit carries over from kind to kind. Key
    // positions restart because each kind has its own sections.
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        const auto kind = static_cast<AnimKind>(k);
        uint64_t initialBit = 0;
        uint64_t intraBit = 0;
        uint64_t finalBit = 0;
        for (uint32_t c = 0; c < animation.GetAnimatedCount(kind); ++c) {
            const uint32_t packCode = animation.IsPacked() ? animation.GetAnimatedPackCode(kind, c) : 0;
            const uint32_t bits = animation.KeyBits(kind, packCode);
            const KeyMask mask = hxKeys::ReadMask(block + layout.masks, maskBit, intraCount);
            const uint32_t keys = hxKeys::CountKeys(mask);

            // Keys on intra frames up to `frame` sit in the mask's top `frame` bits.
            const KeyMask before = frame == 0 ? 0 : mask >> (intraCount - frame);
            const uint32_t after = intraCount - frame;
            // Shifting a 128-bit value by 128 is undefined. With 128 intra frames and frame 0, the
            // whole mask lies ahead.
            const KeyMask rest = after >= 128 ? mask : mask & ((KeyMask{1} << after) - 1);
            const uint32_t keysBefore = hxKeys::CountKeys(before);
            // previous and next count intra frames from 0; -1 stands for the initial keys and
            // intraCount for the final ones. With 8 intra frames, mask 00100100 and frame 4,
            // before is 0010 and previous is 4 - 1 - 1 = 2; rest is 0100 and next is 8 - 1 - 2 =
            // 5.
            const int32_t previous = before ? static_cast<int32_t>(frame - 1 - CountLowZeros(before)) : -1;
            const int32_t next =
                rest ? static_cast<int32_t>(intraCount - 1 - HighestBit(rest)) : static_cast<int32_t>(intraCount);

            const Vector4 from = previous < 0
                                     ? hxKeys::ReadKey(animation, kind, packCode, block + layout.initial[k], initialBit)
                                     : hxKeys::ReadKey(animation, kind, packCode, block + layout.intra[k],
                                                       intraBit + uint64_t{keysBefore - 1} * bits);
            const Vector4 to = next < static_cast<int32_t>(intraCount)
                                   ? hxKeys::ReadKey(animation, kind, packCode, block + layout.intra[k],
                                                     intraBit + uint64_t{keysBefore} * bits)
                                   : hxKeys::ReadKey(animation, kind, packCode, block + layout.final[k], finalBit);
            // previous is below frame and next is at least frame, so the divisor is never below 1.
            // In the example above, a fraction of 0.5 gives t = (4.5 - 3) / (5 - 2) = 0.5.
            const float t = (static_cast<float>(frame) + fraction - static_cast<float>(previous + 1)) /
                            static_cast<float>(next - previous);
            Write(pose, kind, animation.GetAnimatedTarget(kind, c),
                  kind == AnimKind::Rotation ? hxQuat::Slerp(from, to, t) : hxQuat::Lerp(from, to, t));

            maskBit += intraCount;
            initialBit += bits;
            intraBit += uint64_t{keys} * bits;
            finalBit += bits;
        }
    }
}

void DecodeAnimationAt(const PoseTarget& pose, const AnimationBlock& animation, float time)
{
    float frame = time * animation.GetSampleRate();
    if (!(frame > 0.0f))
        frame = 0.0f;
    // Bounded before the cast, because converting a float too large for the integer type is
    // undefined.
    const uint32_t wholeFrame = frame >= 65535.0f ? 65535u : static_cast<uint32_t>(frame);
    const uint32_t set = SelectFrameSet(animation, wholeFrame);
    const AnimationBlock::FrameSetInfo info = animation.GetInfo(set);
    const float local = std::fmax(frame - static_cast<float>(info.firstFrame), 0.0f);
    // Past the set's last interval, the last intra frame with fraction 1 makes t equal 1, which
    // holds the final keys.
    if (local >= static_cast<float>(info.intraCount) + 1.0f) {
        DecodeKeyframes(pose, animation, set, info.intraCount, 1.0f);
        return;
    }
    const auto whole = static_cast<uint32_t>(local);
    DecodeKeyframes(pose, animation, set, whole, local - static_cast<float>(whole));
}
