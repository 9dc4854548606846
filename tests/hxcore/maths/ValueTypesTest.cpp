/*
 * Fixes the memory layout, arithmetic and edge cases of the small value types and of the Clamp,
 * Min and ApproxEqual templates. Layout is inspected through memcpy and byte offsets, since other
 * code may depend on the exact bytes. The arithmetic tests also record where the functions do not
 * protect the caller, such as normalising a zero vector or interpolating beyond the end points.
 */
#include "MathsExpect.h"

#include "hxcore/maths/Colour.h"
#include "hxcore/maths/ScreenPosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

using hxTest::ExpectNear;

TEST(Vector3, CopyingLeavesTheDestinationsFourthWord)
{
    Vector3 dst(0.0f, 0.0f, 0.0f);
    const std::uint32_t marker = 0xDEADBEEF;
    // A Vector3 takes 16 bytes but has three floats, so bytes 12 to 15 belong to no component.
    // Assignment must copy the floats alone; copying the whole object would wipe out the marker.
    std::memcpy(reinterpret_cast<unsigned char*>(&dst) + 12, &marker, 4);
    dst = Vector3(1.0f, 2.0f, 3.0f);
    std::uint32_t word;
    std::memcpy(&word, reinterpret_cast<unsigned char*>(&dst) + 12, 4);
    EXPECT_EQ(word, marker);
    ExpectNear(dst, Vector3(1.0f, 2.0f, 3.0f));

    Vector3 arr[2] = {Vector3(1, 2, 3), Vector3(4, 5, 6)};
    EXPECT_EQ(reinterpret_cast<char*>(&arr[1]) - reinterpret_cast<char*>(&arr[0]), 16);
}

TEST(Vector3, FreeFunctions)
{
    const Vector3 a(1.0f, 2.0f, 3.0f), b(-2.0f, 0.5f, 4.0f);
    EXPECT_FLOAT_EQ(Dot(a, b), 11.0f);
    ExpectNear(Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    // Worked out: 2 * 4 - 3 * 0.5 = 6.5, 3 * -2 - 1 * 4 = -10, and 1 * 0.5 - 2 * -2 = 4.5.
    ExpectNear(Cross(a, b), Vector3(6.5f, -10.0f, 4.5f));
    EXPECT_FLOAT_EQ(Length(Vector3(3.0f, 4.0f, 12.0f)), 13.0f);
    ExpectNear(Normalise(Vector3(0.0f, 3.0f, 4.0f)), Vector3(0.0f, 0.6f, 0.8f));
    // The zero vector has no direction, and its length of 0 is divided by without a check, so
    // callers must rule it out themselves.
    EXPECT_FALSE(std::isfinite(Normalise(Vector3(0.0f, 0.0f, 0.0f)).x));

    const Vector3 atZero = Lerp(0.0f, a, b);
    EXPECT_EQ(atZero.x, a.x);
    EXPECT_EQ(atZero.y, a.y);
    EXPECT_EQ(atZero.z, a.z);
    // For x this is 1 + 2 * (-2 - 1) = -5, past b by as much again as b is from a.
    ExpectNear(Lerp(2.0f, a, b), Vector3(-5.0f, -1.0f, 5.0f)); // unclamped
}

TEST(Vector4, ComponentsAndArithmetic)
{
    Vector4 v(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(v[3], 4.0f);
    v.Set(1, 7.0f);
    EXPECT_EQ(v.y, 7.0f);
    v.SetVector3(Vector3(9.0f, 8.0f, 7.0f));
    // SetVector3 replaces x, y and z and leaves w at 4.
    ExpectNear(v, Vector4(9.0f, 8.0f, 7.0f, 4.0f));
    Vector4 out;
    v.Add(out, Vector4(1, 1, 1, 1));
    ExpectNear(out, Vector4(10, 9, 8, 5));
    v.Sub(out, Vector4(1, 1, 1, 1));
    ExpectNear(out, Vector4(8, 7, 6, 3));
    Scale(out, 0.5f, v);
    ExpectNear(out, Vector4(4.5f, 4.0f, 3.5f, 2.0f));
}

TEST(Colour, ByteOrderAndFloatConversions)
{
    const Colour c(0x11, 0x22, 0x33, 0x44);
    unsigned char bytes[4];
    std::memcpy(bytes, &c, 4);
    // The constructor takes r, g, b, a, but memory holds a first and r last, which on a
    // little-endian machine reads as the 32-bit value 0x11223344.
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(bytes[1], 0x33);
    EXPECT_EQ(bytes[2], 0x22);
    EXPECT_EQ(bytes[3], 0x11);

    const Colour white;
    // The AND gives 255 only if all four channels are 255.
    EXPECT_EQ(white.r & white.g & white.b & white.a, 255);

    Vector4 f;
    Colour(255, 0, 0, 128).ToVector4(f);
    EXPECT_EQ(f.x, 1.0f);
    EXPECT_EQ(f.y, 0.0f);
    EXPECT_FLOAT_EQ(f.w, 0.5019608f);

    // Each byte value must survive the trip to float and back. A conversion that cut off the
    // fraction could lose a step where i / 255 * 255 falls just short of i.
    for (int i = 0; i < 256; ++i) {
        const auto byte = static_cast<std::uint8_t>(i);
        Colour(byte, byte, byte, byte).ToVector4(f);
        const Colour back = Colour::FromFloats(f.x, f.y, f.z, f.w);
        EXPECT_EQ(back.r, byte);
        EXPECT_EQ(back.a, byte);
    }
}

TEST(ScreenPosition, KeepsTheVector3Values)
{
    const ScreenPosition p(Vector3(640.0f, 360.0f, 0.25f));
    EXPECT_EQ(p.GetX(), 640.0f);
    EXPECT_EQ(p.GetY(), 360.0f);
    EXPECT_EQ(p.depth, 0.25f);
}

// The returned value must not refer to an argument: temporaries die at the end of the call's statement.
static_assert(!std::is_reference_v<decltype(Clamp(1, 0, 2))>);
static_assert(!std::is_reference_v<decltype(Min(1.0f, 2.0f))>);

TEST(MathTemplates, ClampMinAndApproxEqual)
{
    struct Case {
        float v, lo, hi, expected;
    };
    // The last three cases have lo above hi. The upper bound is tested first and wins: 2 in 3..1
    // is above 1 and gives 1, while -5 is not above 1, is below 3 and gives 3.
    const Case cases[] = {{0.5f, 0.0f, 1.0f, 0.5f}, {2.0f, 0.0f, 1.0f, 1.0f},  {-1.0f, 0.0f, 1.0f, 0.0f},
                          {5.0f, 3.0f, 1.0f, 1.0f}, {-5.0f, 3.0f, 1.0f, 3.0f}, {2.0f, 3.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(Clamp(c.v, c.lo, c.hi), c.expected) << c.v << " in " << c.lo << ".." << c.hi;
    // Comparisons with NaN are false, so it passes both bounds and comes back unchanged.
    EXPECT_TRUE(std::isnan(Clamp(NAN, 0.0f, 1.0f)));
    EXPECT_EQ(Clamp(7u, 1u, 5u), 5u);
    EXPECT_EQ(Clamp(-7, -5, 5), -5);

    // Equal arguments give the second one.
    struct Tagged {
        int key;
        char tag;
        bool operator<(const Tagged& o) const { return key < o.key; }
    };
    // std::min would give the first of two equal arguments, so swapping it in changes which object
    // is returned.
    EXPECT_EQ(Min(Tagged{3, 'a'}, Tagged{3, 'b'}).tag, 'b');
    EXPECT_EQ(Min(Tagged{2, 'a'}, Tagged{3, 'b'}).tag, 'a');
    EXPECT_EQ(Min(4, -4), -4);

    // The tolerance is inclusive. These values are exact in binary, so the difference is exactly
    // 0.5 here and 0.5625 in the failing pair, with no rounding to blur the limit.
    EXPECT_TRUE(ApproxEqual(1.0f, 1.5f, 0.5f));
    EXPECT_TRUE(ApproxEqual(1.5f, 1.0f, 0.5f));
    EXPECT_FALSE(ApproxEqual(1.0f, 1.5625f, 0.5f));
    EXPECT_FALSE(ApproxEqual(1.5625f, 1.0f, 0.5f));
}
