/*
 * Compares the random generator with std::mt19937 under the same seed, then checks its range
 * functions for bounds, scaling and the draws they use up. The generator is shared static state,
 * so each test seeds it before drawing.
 */
#include "hxcore/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

constexpr std::uint32_t kGameSeed = 812734682u;

TEST(Random, SeedFollowsTheReferenceTwister)
{
    std::mt19937 reference(kGameSeed);
    Random::Seed(kGameSeed);
    // 2000 draws go through the 624-word state more than three times, so its refills are compared
    // too.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(Random::Next(), reference()) << "draw " << i;

    // The reference generator's published 10000th output for its default seed.
    Random::Seed(5489u);
    std::uint32_t last = 0;
    for (int i = 0; i < 10000; ++i)
        last = Random::Next();
    EXPECT_EQ(last, 4123659995u);
}

TEST(Random, SeedAndWarmReturnsTheThirtySeventhDrawAndRepeats)
{
    std::mt19937 reference(kGameSeed);
    // Dropping 36 makes the reference's next output the 37th, the one SeedAndWarm returns; the
    // draw after it is the 38th.
    reference.discard(36);
    const std::uint32_t warm = Random::SeedAndWarm(kGameSeed);
    EXPECT_EQ(warm, reference());
    const std::uint32_t first = Random::Next();
    EXPECT_EQ(first, reference());
    EXPECT_EQ(Random::SeedAndWarm(kGameSeed), warm);
    EXPECT_EQ(Random::Next(), first);
}

TEST(Random, SeedByArrayContinuesThePublishedSequence)
{
    // Published outputs for this key are 1067595299, 955945823, 477289528, ...; the 625 discarded draws
    // end on the first of them.
    const std::uint32_t key[] = {0x123u, 0x234u, 0x345u, 0x456u};
    Random::SeedByArray(key, 4);
    EXPECT_EQ(Random::Next(), 955945823u);
    EXPECT_EQ(Random::Next(), 477289528u);

    // With length 0 the key has no effect and no draws are dropped: the first output is that of
    // the plain seed 19650218.
    Random::SeedByArray(key, 0);
    std::mt19937 reference(19650218u);
    EXPECT_EQ(Random::Next(), reference());
}

TEST(Random, EmptyAndReversedRangesDoNotDraw)
{
    Random::Seed(kGameSeed);
    EXPECT_EQ(Random::RangeInt(5, 5), 5);
    // A reversed range gives the smallest 32-bit integer, written as a difference because
    // 2147483648 does not fit an int.
    EXPECT_EQ(Random::RangeInt(6, 5), -2147483647 - 1);
    EXPECT_EQ(Random::RangeIntScaled(5, 5), 5);
    EXPECT_EQ(Random::RangeIntScaled(6, 5), -2147483647 - 1);
    // Still the seed's first output, so none of the four calls above drew.
    EXPECT_EQ(Random::Next(), std::mt19937(kGameSeed)());
}

TEST(Random, RangesStayInsideTheirBounds)
{
    Random::Seed(kGameSeed);
    int counts[2] = {0, 0};
    for (int i = 0; i < 20000; ++i) {
        const std::int32_t coin = Random::RangeInt(0, 1);
        ASSERT_TRUE(coin == 0 || coin == 1);
        ++counts[coin];
        const std::int32_t die = Random::RangeIntScaled(-3, 3);
        ASSERT_GE(die, -3);
        ASSERT_LE(die, 3);
        const std::int32_t wide = Random::RangeInt(-1000000, 7);
        ASSERT_GE(wide, -1000000);
        ASSERT_LE(wide, 7);
        const float f = Random::RangeFloat(-2.5f, 0.25f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 0.25f);
        const float u = Random::NextUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // A fair coin over 20000 throws stays well within 4% of even.
    EXPECT_NEAR(counts[0], 10000, 400);
}

TEST(Random, ScaledRangeIsTheDrawTimesTheSpanOverTwoToThe32)
{
    std::mt19937 reference(kGameSeed);
    Random::Seed(kGameSeed);
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t raw = reference();
        // 10 to 19 inclusive spans 10 values. A raw draw of 0x80000000 gives 5 and so 15, and the
        // largest draw gives 9 and so 19. The product needs 64 bits.
        ASSERT_EQ(Random::RangeIntScaled(10, 19),
                  10 + static_cast<std::int32_t>((static_cast<std::uint64_t>(raw) * 10) >> 32));
    }
}

} // namespace
