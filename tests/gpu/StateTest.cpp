/*
 * Checks the device's render state by drawing over a known background and reading pixels back:
 * write masks, blending, depth, alpha and stencil tests, and culling. A test starts from the
 * fixture's black target with depth test and culling off, sets the state in question and then
 * draws, because state only affects the draws that come after it. The parameterized tests take
 * their setting and expected result from a row of a table. Where a quad should be dropped, the
 * background must still be there.
 */
#include "CaseName.h"
#include "GpuFixture.h"

#include <string>
#include <tuple>

namespace hxTest {
namespace {

using hxGpu::BlendFactor;
using hxGpu::BlendOp;
using hxGpu::Compare;
using hxGpu::CullMode;
using hxGpu::StencilOp;

constexpr float kWhite[4] = {1, 1, 1, 1};
// An opaque white quad with blending off leaves kDrawn; a quad that is rejected leaves kBlack, the
// colour the fixture clears to.
constexpr Rgba kDrawn = {255, 255, 255, 255};
constexpr Rgba kBlack = {0, 0, 0, 255};

using StateTest = GpuFixture;

// GL clears obey the write masks, so the device must open them for the clear and then put them
// back. The white quad tests the second half: with all masks off it must leave the cleared 51,
// 102, 153, 204 (0.2 to 0.8 times 255) as it is.
TEST_F(StateTest, ClearIgnoresWriteMasksAndKeepsThem)
{
    mDevice->SetWriteMask(false, false, false, false, false);
    ClearTo(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_TRUE(Near(Pixel(10, 10), {51, 102, 153, 204}, 1));
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_TRUE(Near(Pixel(10, 10), {51, 102, 153, 204}, 1)) << "masks were not restored after the clear";
}

TEST_F(StateTest, WriteMasks)
{
    mDevice->SetWriteMask(true, false, false, true, true);
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_EQ(Pixel(5, 5), (Rgba{255, 0, 0, 255}));

    // Without depth writes a far quad still passes a less-than test after a near one.
    mDevice->SetWriteMask(true, true, true, true, false);
    // GL writes depth only while the depth test is enabled, so the test has to be on for the mask
    // to matter. If the red quad's 0.2 were stored, white at 0.8 would fail Less and the pixel
    // would stay red.
    mDevice->SetDepthTest(true, Compare::Less);
    const float red[4] = {1, 0, 0, 1};
    DrawQuad(-1, -1, 1, 1, red, 0.2f);
    DrawQuad(-1, -1, 1, 1, kWhite, 0.8f);
    EXPECT_EQ(Pixel(5, 5), kDrawn);
}

struct BlendCase {
    const char* name;
    BlendFactor src;
    BlendFactor dest;
    BlendOp op;
    Rgba expected;
};

class BlendTest : public StateTest, public ::testing::WithParamInterface<BlendCase> {};

// The source is (0.5, 0.25, 1, 0.75) over a destination of (0.25, 0.5, 0.75, 0.5). For
// SrcAlphaInvSrcAlpha, red is 0.5 * 0.75 + 0.25 * 0.25 = 0.4375, which is 112 of 255. Sums are
// clamped to 1, so blue under OneOne is 1.75 and stores 255.
TEST_P(BlendTest, CombinesSourceAndDestination)
{
    const BlendCase& c = GetParam();
    ClearTo(0.25f, 0.5f, 0.75f, 0.5f);
    mDevice->SetBlend({true, c.src, c.dest, c.op, c.op});
    const float source[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    DrawQuad(-1, -1, 1, 1, source);
    EXPECT_TRUE(Near(Pixel(32, 32), c.expected));
}

// Subtract takes destination from source and RevSubtract source from destination: red gives 0.25,
// or 64, one way and a negative value clamped to 0 the other.
INSTANTIATE_TEST_SUITE_P(
    Factors, BlendTest,
    ::testing::Values(
        BlendCase{"OneZero", BlendFactor::One, BlendFactor::Zero, BlendOp::Add, {128, 64, 255, 191}},
        BlendCase{
            "SrcAlphaInvSrcAlpha", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add, {112, 80, 239, 175}},
        BlendCase{"OneOne", BlendFactor::One, BlendFactor::One, BlendOp::Add, {191, 191, 255, 255}},
        BlendCase{"OneOneSubtract", BlendFactor::One, BlendFactor::One, BlendOp::Subtract, {64, 0, 64, 64}},
        BlendCase{"OneOneRevSubtract", BlendFactor::One, BlendFactor::One, BlendOp::RevSubtract, {0, 64, 0, 0}},
        BlendCase{"OneOneMin", BlendFactor::One, BlendFactor::One, BlendOp::Min, {64, 64, 191, 128}},
        BlendCase{"OneOneMax", BlendFactor::One, BlendFactor::One, BlendOp::Max, {128, 128, 255, 191}},
        BlendCase{"DestColourZero", BlendFactor::DestColour, BlendFactor::Zero, BlendOp::Add, {32, 32, 191, 96}},
        BlendCase{"InvDestColourZero", BlendFactor::InvDestColour, BlendFactor::Zero, BlendOp::Add, {96, 32, 64, 96}},
        BlendCase{"DestAlphaZero", BlendFactor::DestAlpha, BlendFactor::Zero, BlendOp::Add, {64, 32, 128, 96}},
        BlendCase{"InvDestAlphaSrcColour",
                  BlendFactor::InvDestAlpha,
                  BlendFactor::SrcColour,
                  BlendOp::Add,
                  {96, 64, 255, 191}},
        BlendCase{"ZeroInvSrcColour", BlendFactor::Zero, BlendFactor::InvSrcColour, BlendOp::Add, {32, 96, 0, 32}}),
    CaseName());

// DepthTest takes value as a depth from 0 to 1; AlphaTest takes it as an alpha from 0 to 255 and
// divides it itself.
struct CompareCase {
    const char* name;
    Compare func;
    float value; // depth of the quad, or its alpha
    bool drawn;
};

class DepthTest : public StateTest, public ::testing::WithParamInterface<CompareCase> {};

// The quad's depth is the left operand: 0.25 Less 0.5 passes. No row uses 0.5 itself, so depth
// rounding can't decide a result.
TEST_P(DepthTest, ComparesAgainstClearedDepth)
{
    const CompareCase& c = GetParam();
    const float black[4] = {0, 0, 0, 1};
    mDevice->Clear(hxGpu::kClearColour | hxGpu::kClearDepth, black, 0.5f, 0);
    mDevice->SetDepthTest(true, c.func);
    DrawQuad(-1, -1, 1, 1, kWhite, c.value);
    EXPECT_EQ(Pixel(32, 32), c.drawn ? kDrawn : kBlack);
}

INSTANTIATE_TEST_SUITE_P(Functions, DepthTest,
                         ::testing::Values(CompareCase{"NeverNear", Compare::Never, 0.25f, false},
                                           CompareCase{"LessNear", Compare::Less, 0.25f, true},
                                           CompareCase{"LessFar", Compare::Less, 0.75f, false},
                                           CompareCase{"EqualFar", Compare::Equal, 0.75f, false},
                                           CompareCase{"LessEqualNear", Compare::LessEqual, 0.25f, true},
                                           CompareCase{"GreaterFar", Compare::Greater, 0.75f, true},
                                           CompareCase{"GreaterNear", Compare::Greater, 0.25f, false},
                                           CompareCase{"GreaterEqualFar", Compare::GreaterEqual, 0.75f, true},
                                           CompareCase{"NotEqualNear", Compare::NotEqual, 0.25f, true},
                                           CompareCase{"AlwaysFar", Compare::Always, 0.75f, true}),
                         CaseName());

class AlphaTest : public StateTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(AlphaTest, ComparesAlphaWithReference)
{
    const CompareCase& c = GetParam();
    mDevice->SetAlphaTest(true, c.func, 128);
    // Dividing by 255 puts the alpha on a whole 8-bit step, so 127, 128 and 129 fall just below,
    // on and above the reference of 128.
    const float colour[4] = {1, 1, 1, c.value / 255.0f};
    DrawQuad(-1, -1, 1, 1, colour);
    EXPECT_EQ(Pixel(32, 32), c.drawn ? (Rgba{255, 255, 255, static_cast<int>(c.value)}) : kBlack);
}

INSTANTIATE_TEST_SUITE_P(Functions, AlphaTest,
                         ::testing::Values(CompareCase{"NeverAlpha200", Compare::Never, 200, false},
                                           CompareCase{"LessAlpha127", Compare::Less, 127, true},
                                           CompareCase{"LessAlpha128", Compare::Less, 128, false},
                                           CompareCase{"EqualAlpha128", Compare::Equal, 128, true},
                                           CompareCase{"EqualAlpha129", Compare::Equal, 129, false},
                                           CompareCase{"LessEqualAlpha128", Compare::LessEqual, 128, true},
                                           CompareCase{"GreaterAlpha128", Compare::Greater, 128, false},
                                           CompareCase{"GreaterEqualAlpha128", Compare::GreaterEqual, 128, true},
                                           CompareCase{"NotEqualAlpha128", Compare::NotEqual, 128, false},
                                           CompareCase{"AlwaysAlpha0", Compare::Always, 0, true}),
                         CaseName());

TEST_F(StateTest, AlphaTestOffDrawsEverything)
{
    // Turned on with Never first, so that the second call really has to switch the test off; left
    // on, it would drop the quad.
    mDevice->SetAlphaTest(true, Compare::Never, 0);
    mDevice->SetAlphaTest(false, Compare::Never, 0);
    const float clear[4] = {1, 1, 1, 0};
    DrawQuad(-1, -1, 1, 1, clear);
    EXPECT_EQ(Pixel(32, 32), (Rgba{255, 255, 255, 0}));
}

struct StencilCase {
    const char* name;
    Compare func;
    int ref;
    bool drawn;
};

class StencilTest : public StateTest, public ::testing::WithParamInterface<StencilCase> {};

// The reference is the left operand, compared with the stored 1: LessRef0 asks 0 < 1 and draws.
// Write mask 0 leaves the stencil untouched.
TEST_P(StencilTest, ComparesReferenceWithClearedStencil)
{
    const StencilCase& c = GetParam();
    const float black[4] = {0, 0, 0, 1};
    mDevice->Clear(hxGpu::kClearColour | hxGpu::kClearStencil, black, 1.0f, 1);
    mDevice->SetStencil({true, c.func, c.ref, 0xFF, 0, StencilOp::Keep, StencilOp::Keep, StencilOp::Keep});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_EQ(Pixel(32, 32), c.drawn ? kDrawn : kBlack);
}

INSTANTIATE_TEST_SUITE_P(Functions, StencilTest,
                         ::testing::Values(StencilCase{"EqualRef1", Compare::Equal, 1, true},
                                           StencilCase{"EqualRef2", Compare::Equal, 2, false},
                                           StencilCase{"NotEqualRef2", Compare::NotEqual, 2, true},
                                           StencilCase{"LessRef0", Compare::Less, 0, true},
                                           StencilCase{"GreaterRef0", Compare::Greater, 0, false},
                                           StencilCase{"NeverRef1", Compare::Never, 1, false}),
                         CaseName());

TEST_F(StateTest, StencilOperationsWriteThroughTheWriteMask)
{
    const float black[4] = {0, 0, 0, 1};
    mDevice->Clear(hxGpu::kClearStencil, black, 1.0f, 1);
    // Increment 1 to 2, then replace with 7 through a mask that keeps the low two bits: 0b011 = 3.
    mDevice->SetStencil({true, Compare::Always, 7, 0xFF, 0xFF, StencilOp::Keep, StencilOp::Keep, StencilOp::IncrSat});
    // Black on black: this quad and the next change only the stencil, so white can come only from
    // the last one.
    DrawQuad(-1, -1, 1, 1, black);
    // Write mask 0x01 lets only bit 0 of 7 through, turning 0b010 into 0b011.
    mDevice->SetStencil({true, Compare::Always, 7, 0xFF, 0x01, StencilOp::Keep, StencilOp::Keep, StencilOp::Replace});
    DrawQuad(-1, -1, 1, 1, black);
    // Reads the stencil back through a comparison: white appears only where it holds exactly 3.
    mDevice->SetStencil({true, Compare::Equal, 3, 0xFF, 0, StencilOp::Keep, StencilOp::Keep, StencilOp::Keep});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_EQ(Pixel(32, 32), kDrawn);
}

struct CullCase {
    const char* name;
    CullMode mode;
    bool drawn;
};

class CullTest : public StateTest, public ::testing::WithParamInterface<std::tuple<CullCase, bool>> {};

// A triangle wound clockwise on screen is a front face; the answer must not change when drawing
// into a texture render target.
TEST_P(CullTest, DropsTheNamedWinding)
{
    const auto [c, intoTarget] = GetParam();
    hxGpu::Handle target = 0;
    if (intoTarget) {
        // Same size as the screen target, so that Pixel(8, 32) is the same spot inside the
        // triangle in both cases.
        target = mDevice->CreateTexture({hxGpu::TextureKind::Plane, hxGpu::Format::A8R8G8B8, kSize, kSize, 1, true});
        mDevice->SetRenderTarget(target, 0);
        // A new target has no defined contents, so it needs its own clear before kBlack can be
        // expected.
        ClearTo(0, 0, 0, 1);
    }
    mDevice->SetCullMode(c.mode);
    // Lower left, upper left, lower right: clockwise, so only CullMode::Clockwise drops it.
    DrawTriangle(
        {{-1, -1, 0.5f, 1, 1, 1, 1, 1, 0, 0}, {-1, 1, 0.5f, 1, 1, 1, 1, 1, 0, 0}, {1, -1, 0.5f, 1, 1, 1, 1, 1, 0, 0}});
    EXPECT_EQ(Pixel(8, 32), c.drawn ? kDrawn : kBlack);
    mDevice->DestroyTexture(target);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CullTest,
    ::testing::Combine(::testing::Values(CullCase{"CullNone", CullMode::None, true},
                                         CullCase{"CullClockwise", CullMode::Clockwise, false},
                                         CullCase{"CullCounterClockwise", CullMode::CounterClockwise, true}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<CullCase, bool>>& info) {
        // Each mode runs twice and test names must be unique, so the name carries both parts, as
        // in CullNoneOnScreen.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "IntoTarget" : "OnScreen");
    });

} // namespace
} // namespace hxTest
