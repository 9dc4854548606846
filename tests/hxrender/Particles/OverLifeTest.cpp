/*
 * Checks SampleKeys, which blends linearly between keys spaced evenly over a fraction from 0 to 1.
 * A call passes the table, its key count, the fraction and a fallback that comes back when the
 * count is zero. Fractions outside the range give the nearer end key, and NaN gives the first.
 */
#include "hxrender/Particles/OverLife.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(OverLifeTest, KeysAreEvenlySpacedOverTheLife)
{
    const float keys[] = {1.0f, 0.85f, 0.7f, 0.55f};
    EXPECT_FLOAT_EQ(SampleKeys(keys, 4, 0.0f, 0.0f), 1.0f);
    // Four keys make three intervals, so 0.5 lands at 1.5, halfway between 0.85 and 0.7.
    EXPECT_FLOAT_EQ(SampleKeys(keys, 4, 0.5f, 0.0f), 0.775f);
    EXPECT_FLOAT_EQ(SampleKeys(keys, 4, 1.0f, 0.0f), 0.55f);
    EXPECT_FLOAT_EQ(SampleKeys(keys, 1, 0.7f, 0.0f), 1.0f); // one key: a constant
}

TEST(OverLifeTest, EmptyTablesAndOddFractionsStayInside)
{
    const float keys[] = {2.0f, 4.0f};
    EXPECT_EQ(SampleKeys(keys, 0, 0.5f, 9.0f), 9.0f);
    EXPECT_EQ(SampleKeys(keys, 2, 3.0f, 0.0f), 4.0f);
    EXPECT_EQ(SampleKeys(keys, 2, -1.0f, 0.0f), 2.0f);
    EXPECT_EQ(SampleKeys(keys, 2, std::numeric_limits<float>::quiet_NaN(), 0.0f), 2.0f);
    EXPECT_EQ(SampleKeys(keys, 2, std::numeric_limits<float>::infinity(), 0.0f), 4.0f);
}

TEST(OverLifeTest, ColourKeysShareOnePositionForAllFourChannels)
{
    const Vector4 keys[] = {Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 0)};
    const Vector4 mid = SampleKeys(keys, 2, 0.25f, Vector4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(mid.x, 0.75f);
    EXPECT_FLOAT_EQ(mid.y, 0.25f);
    EXPECT_FLOAT_EQ(mid.w, 0.75f);
    EXPECT_EQ(SampleKeys(keys, 0, 0.25f, Vector4(1, 1, 1, 1)).y, 1.0f);
}

TEST(OverLifeTest, ALargeTableEndsOnItsLastKey)
{
    // From 16,777,220 keys, count - 1 rounds up as a float; the key one past the table is a marker.
    const uint32_t count = 16777220;
    // The extra element keeps a read at index count inside the vector, where it shows up as 99.
    std::vector<float> keys(count + 1, 1.0f);
    keys[count] = 99.0f;
    for (const float t : {1.0f, std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(SampleKeys(keys.data(), count, t, 0.0f), 1.0f) << t;
    }
}
