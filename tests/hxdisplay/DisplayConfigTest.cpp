/*
 * Checks three small display value types without a device: the configuration and its copy, the
 * packed words that describe vertex elements, and the initial state of a light. The standard
 * vertex declarations are shared and created on demand, so the test that uses them frees them at
 * the end.
 */
#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/DisplayDevice/LightState.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayConfig, DefaultsCopyWholeAndGiveTheAspect)
{
    DisplayConfig a;
    a.SetDefaults();
    // The defaults are 1280x720, and 1280 / 720 = 1.7777778.
    EXPECT_FLOAT_EQ(a.GetAspectRatio(), 1.7777778f);
    a.SetWidth(800);
    a.SetVSync(0);
    a.SetClearColour(Colour(1, 2, 3, 4));
    // SetDefaults is not called on this one, so the height, light count and windowed flag checked
    // below can only come from the copy.
    DisplayConfig b;
    b.CopyFrom(a);
    EXPECT_EQ(b.GetWidth(), 800u);
    EXPECT_EQ(b.GetHeight(), 720u);
    EXPECT_EQ(b.GetVSync(), 0u);
    EXPECT_EQ(b.GetLightCount(), 8u);
    EXPECT_EQ(b.IsWindowed(), 1u);
    EXPECT_EQ(b.GetClearColour()->r, 1);
    EXPECT_EQ(b.GetClearColour()->a, 4);
    b.SetHeight(0);
    // A zero height gives a ratio of 0 instead of a division by zero.
    EXPECT_EQ(b.GetAspectRatio(), 0.0f);
}

TEST(VertexDeclaration, PackedWordsReadBack)
{
    // The offset takes the top byte of the word and the component count the lowest, so an offset
    // can be at most 255.
    const std::uint32_t word = PackVertexElement(48, 0, 4, 3, 0);
    EXPECT_EQ(word >> 24, 48u);
    EXPECT_EQ(word & 0xFF, 3u);
    VertexDeclaration d(&word, 1, 60);
    EXPECT_EQ(d.GetElementOffset(0), 48u);
    EXPECT_EQ(d.GetElementUsage(0), 4u);
    EXPECT_EQ(d.GetElementUsageIndex(0), 0u);
    EXPECT_EQ(d.GetElementType(0), 0u);
    EXPECT_EQ(d.GetElementCount(0), 3u);

    const VertexDeclaration* standard = GetStandardVertexDeclaration();
    EXPECT_EQ(standard->GetStride(), 60);
    EXPECT_EQ(standard->GetNumElements(), 4u);
    EXPECT_EQ(GetSkinnedMeshVertexDeclaration()->GetElementOffset(7), 108u);
    FreeStandardVertexDeclarations();
    // Asking again after the release builds the declaration anew. Pointers fetched before the
    // release are not used past this point.
    EXPECT_EQ(GetStandardVertexDeclaration()->GetStride(), 60);
    FreeStandardVertexDeclarations();
}

TEST(LightState, StartsDisabledWhiteAndUnitRange)
{
    // The constructor alone sets these values; no separate call for defaults is needed.
    LightState light;
    EXPECT_EQ(light.IsEnabled(), 0u);
    EXPECT_EQ(light.GetType(), 4);
    EXPECT_EQ(light.GetColour()->r, 255);
    EXPECT_EQ(light.GetColour()->a, 255);
    EXPECT_EQ(light.GetRange(), 1.0f);
    EXPECT_EQ(light.GetIntensity(), 1.0f);
    EXPECT_EQ(light.GetFogEndRange(), 100.0f);
    EXPECT_EQ(light.GetDirection()->z, 1.0f);
}

} // namespace
