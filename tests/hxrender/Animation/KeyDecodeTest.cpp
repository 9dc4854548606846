/*
 * Checks the low-level steps of reading packed keyframes: pulling bit fields out of a byte stream,
 * turning a field into a float, interpolating rotations and choosing the frame set for a frame.
 * Some cases compare the decoder with hand-built bit patterns, others send values through the
 * hxTools writer first, so writer and decoder must agree on the layout. The tests share no state
 * beyond the Field helper.
 */
#include "AnimFixtures.h"

#include "hxrender/Animation/KeyframeDecoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using hxTools::PackingField;

namespace {

// The arguments are the widths in bits of sign, exponent and mantissa, which lie in that order
// from the highest bit down.
PackedComponent Field(uint32_t s, uint32_t e, uint32_t m) { return PackedComponent{s, e, m}; }

} // namespace

TEST(KeyDecode, ComponentCases)
{
    struct Case {
        const char* name;
        PackedComponent field;
        uint32_t bits;
        float expected;
    };
    // Without an exponent the field is fixed point, divided by the largest mantissa: 0x80 in 1 + 7
    // bits is -128 / 127, slightly below -1. With one, the bias follows from the width: 5 bits use
    // 15, so a raw 16 with mantissa 4 of 8 gives 1.5 * 2 = 3. Ten bits of zero mean an exponent
    // far below what a float holds, hence 0.
    const Case cases[] = {
        {"unsigned fixed point, all bits", Field(0, 0, 8), 0xFF, 1.0f},
        {"unsigned fixed point, zero", Field(0, 0, 8), 0, 0.0f},
        {"signed fixed point, most negative", Field(1, 0, 7), 0x80, -128.0f / 127.0f},
        {"signed fixed point, -1 step", Field(1, 0, 7), 0xFF, -1.0f / 127.0f},
        {"no mantissa, no exponent", Field(1, 0, 0), 1, 0.0f},
        {"float with one mantissa bit dropped", Field(1, 8, 22), (1u << 30) | (0x7Fu << 22) | 0x3FFFFF,
         std::bit_cast<float>(0x80000000u | (0x7Fu << 23) | (0x3FFFFFu << 1))},
        {"small exponent field is biased up", Field(0, 5, 3), (16u << 3) | 0x4, 1.5f * 2.0f},
        {"exponent below range is zero", Field(0, 10, 0), 0, 0.0f},
        {"exponent above range saturates", Field(0, 9, 0), 0x1FF, std::bit_cast<float>(0x7FFFFFFFu)},
        {"long mantissa is shifted down", Field(0, 5, 25), (15u << 25) | (1u << 24), 1.5f},
    };
    for (const Case& c : cases) {
        const float value = hxKeys::DecodeComponent(c.bits, c.field);
        // The saturated pattern 0x7FFFFFFF is a NaN, which compares unequal even to itself, so its
        // bits are compared.
        if (std::isnan(c.expected))
            EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(c.expected)) << c.name;
        else
            EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST(KeyDecode, EncodedComponentsComeBackWithinTheirStep)
{
    struct Case {
        PackingField field;
        float value;
        float tolerance;
    };
    // Fixed-point tolerances are one step: 14 mantissa bits give 1 / 16383. The step of a float
    // field grows with the value, so those rows have tolerances of their own. In the last row 1.5
    // is clamped to 1, which leaves an error of 0.5.
    const Case cases[] = {
        {{1, 0, 14}, -0.7071f, 1.0f / 16383},
        {{1, 0, 14}, 0.33f, 1.0f / 16383},
        {{0, 0, 10}, 0.8f, 1.0f / 1023},
        {{1, 8, 22}, -1234.5678f, 1e-3f},
        {{1, 8, 22}, 3.0e-20f, 1e-26f},
        {{1, 5, 10}, 2.7f, 2.7f / 1024},
        {{0, 9, 12}, 0.0f, 0.0f},
        {{1, 0, 14}, 1.5f, 0.5f + 1e-6f}, // clamped to the range
    };
    for (const Case& c : cases) {
        const uint32_t bits = hxTools::EncodeComponent(c.value, c.field);
        const float back = hxKeys::DecodeComponent(bits, Field(c.field.sign, c.field.exponent, c.field.mantissa));
        EXPECT_NEAR(back, c.value, c.tolerance) << c.value;
    }
}

TEST(KeyDecode, BitsReadAcrossByteBoundaries)
{
    hxTools::BitWriter writer;
    // The fields start at bits 0, 3, 16, 17, 48, 55, 87 and 87. The 32-bit one covers bits 55 to
    // 86 and so touches five bytes, more than a single 32-bit load would bring in. The zero-width
    // one must read as 0 and leave the position unchanged.
    const uint32_t widths[] = {3, 13, 1, 31, 7, 32, 0, 5};
    const uint32_t values[] = {5, 0x1ABC, 1, 0x7FEDCBA9, 0x55, 0xDEADBEEF, 0, 0x11};
    for (int i = 0; i < 8; ++i)
        writer.Put(values[i], widths[i]);
    uint64_t bit = 0;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(hxKeys::ReadBits(writer.GetBytes().data(), bit, widths[i]), values[i]) << i;
        bit += widths[i];
    }
}

TEST(KeyDecode, SlerpTakesTheShorterArcAndIsExactAtItsEnds)
{
    const Vector4 a = hxTest::AxisAngle(0, 0, 1, 0.0f);
    const Vector4 b = hxTest::AxisAngle(0, 0, 1, 1.5f);
    hxTest::ExpectSameRotation(hxQuat::Slerp(a, b, 0.5f), hxTest::AxisAngle(0, 0, 1, 0.75f), 1e-6f);
    hxTest::ExpectSameRotation(hxQuat::Slerp(a, b, 0.0f), a, 1e-6f);
    hxTest::ExpectSameRotation(hxQuat::Slerp(a, b, 1.0f), b, 1e-6f);
    // -b is the same rotation; the path must not go the long way round.
    const Vector4 minusB(-b.x, -b.y, -b.z, -b.w);
    // Without flipping a sign, the midpoint would lie at about -2.39 radians instead of 0.75.
    hxTest::ExpectSameRotation(hxQuat::Slerp(a, minusB, 0.5f), hxTest::AxisAngle(0, 0, 1, 0.75f), 1e-6f);
    // Nearly equal rotations interpolate linearly.
    const Vector4 c = hxTest::AxisAngle(0, 0, 1, 0.01f);
    const Vector4 halfway = hxQuat::Slerp(a, c, 0.5f);
    EXPECT_NEAR(halfway.z, c.z / 2, 1e-7f);
}

TEST(KeyDecode, FrameSetSelection)
{
    // 100 frames in sets of 10: first frames 0, 10, ..., 90 and a closing entry.
    hxTools::AnimSource source;
    source.frameCount = 100;
    // Each set holds one full frame and up to nine that follow it, ten in all.
    source.maxIntraFrames = 9;
    hxTools::AnimChannelSource channel;
    channel.kind = AnimKind::User;
    channel.samples.assign(100, Vector4(0, 0, 0, 0));
    source.channels.push_back(channel);
    const hxTest::AlignedBlock block(hxTools::WriteAnimation(source));
    const AnimationBlock animation(block.get());
    ASSERT_EQ(animation.GetFrameSetCount(), 11u);
    // Frames 9 and 10 stand on either side of a set boundary. A frame past the end, such as 1000,
    // stays in set 9, the last real one, and never selects the closing entry 10.
    const uint32_t cases[][2] = {{0, 0}, {9, 0}, {10, 1}, {55, 5}, {90, 9}, {99, 9}, {1000, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(SelectFrameSet(animation, c[0]), c[1]) << c[0];
}
