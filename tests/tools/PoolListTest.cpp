/*
 * Runs pool lists through ReadPoolList and looks at the parsed effects or at the error text. Good
 * input must give one entry per effect line with defaults for options left out. Bad input must be
 * refused with its line number, the option as written and the range the field takes.
 */
#include "tools/particles/PoolEffect.h"

#include <gtest/gtest.h>

namespace {

TEST(PoolList, ReadsEachEffectsOptions)
{
    std::vector<PtlWriter::PoolEffect> pools;
    std::string error;
    // The comment and the blank line must yield no entry of their own, which leaves two.
    ASSERT_TRUE(PtlWriter::ReadPoolList("# pools\nspark.ptl\n\nmenu.ptl duration=0.5 loop=1 group=255 capacity=16\n",
                                        pools, error))
        << error;
    ASSERT_EQ(pools.size(), 2u);
    EXPECT_EQ(pools[0].file, "spark.ptl");
    // spark.ptl has no options, so this and the next check show the defaults: a duration of 1 and
    // group 0.
    EXPECT_FLOAT_EQ(pools[0].duration, 1.0f);
    EXPECT_EQ(pools[0].updateGroup, 0u);
    EXPECT_FLOAT_EQ(pools[1].duration, 0.5f);
    EXPECT_EQ(pools[1].loopMode, 1u);
    EXPECT_EQ(pools[1].updateGroup, 255u);
    EXPECT_EQ(pools[1].capacity, 16u);
}

TEST(PoolList, RefusesValuesItsFieldsCannotHold)
{
    // 4294967304 is 2^32 + 8 and would become a capacity of 8 if it were cut to 32 bits. In the
    // first case a valid line comes before the bad one, and the call still fails as a whole.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        // 256 would become group 0 and -1 group 255, the one that runs while the game is paused.
        {"a.ptl\nb.ptl group=256\n", "line 2: group=256 is not a whole number from 0 to 255"},
        {"a.ptl group=-1\n", "line 1: group=-1 is not a whole number from 0 to 255"},
        {"a.ptl loop=7x\n", "line 1: loop=7x is not a whole number from 0 to 4294967295"},
        {"a.ptl capacity=4294967304\n", "line 1: capacity=4294967304 is not a whole number from 0 to 4294967295"},
        {"a.ptl duration=nan\n", "line 1: duration=nan is not a finite number"},
        {"a.ptl duration=2s\n", "line 1: duration=2s is not a finite number"},
        {"a.ptl colour=1\n", "line 1: cannot read \"colour=1\""},
    };
    for (const auto& c : cases) {
        std::vector<PtlWriter::PoolEffect> pools;
        std::string error;
        EXPECT_FALSE(PtlWriter::ReadPoolList(c.text, pools, error)) << c.text;
        // Compared whole, so a change to the wording of an error must be made here too.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
