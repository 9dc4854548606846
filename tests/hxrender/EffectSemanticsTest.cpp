/*
 * Checks the fixed table that links semantic names to indices and says when each value is
 * computed. Names are matched without regard to case, and a name not in the table, even an empty
 * one, gives kUnknown.
 */
#include "hxrender/Effect/EffectSemantics.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectSemantics, NamesCompareWithoutCase)
{
    EXPECT_EQ(EffectSemantics::GetCount(), 49u);
    EXPECT_EQ(EffectSemantics::FindSemantic("WORLDVIEWPROJECTION"), 7u);
    EXPECT_EQ(EffectSemantics::FindSemantic("FogDensity"), 47u);
    EXPECT_EQ(EffectSemantics::FindSemantic("NotASemantic"), EffectSemantics::kUnknown);
    EXPECT_EQ(EffectSemantics::FindSemantic(""), EffectSemantics::kUnknown);
}

TEST(EffectSemantics, KindsSayWhenValuesAreComputed)
{
    EXPECT_EQ(EffectSemantics::GetKind(0), EffectSemantics::eKind_PerDraw);
    EXPECT_EQ(EffectSemantics::GetKind(4), EffectSemantics::eKind_PerPass);
    EXPECT_EQ(EffectSemantics::GetKind(30), EffectSemantics::eKind_PerDraw);
    EXPECT_EQ(EffectSemantics::GetKind(38), EffectSemantics::eKind_PerDraw);
    // With 49 entries, index 48 is the last one; 1000 is past the end and is answered with the
    // same kind.
    EXPECT_EQ(EffectSemantics::GetKind(48), EffectSemantics::eKind_Never);
    EXPECT_EQ(EffectSemantics::GetKind(1000), EffectSemantics::eKind_Never);
    EXPECT_STREQ(EffectSemantics::GetName(29), "viewportpixelsize");
}

} // namespace
