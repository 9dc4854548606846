#include "GpuFixture.h"

namespace hxTest {
namespace {

using hxGpu::BlendFactor;
using hxGpu::BlendOp;
using hxGpu::Compare;
using hxGpu::CullMode;
using hxGpu::StencilOp;

constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr Rgba kDrawn = {255, 255, 255, 255};
constexpr Rgba kBlack = {0, 0, 0, 255};

using StateTest = GpuFixture;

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
    mDevice->SetDepthTest(true, Compare::Less);
    const float red[4] = {1, 0, 0, 1};
    DrawQuad(-1, -1, 1, 1, red, 0.2f);
    DrawQuad(-1, -1, 1, 1, kWhite, 0.8f);
    EXPECT_EQ(Pixel(5, 5), kDrawn);
}

struct BlendCase {
    BlendFactor src;
    BlendFactor dest;
    BlendOp op;
    Rgba expected;
};

class BlendTest : public StateTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, CombinesSourceAndDestination)
{
    const BlendCase& c = GetParam();
    ClearTo(0.25f, 0.5f, 0.75f, 0.5f);
    mDevice->SetBlend({true, c.src, c.dest, c.op, c.op});
    const float source[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    DrawQuad(-1, -1, 1, 1, source);
    EXPECT_TRUE(Near(Pixel(32, 32), c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Factors, BlendTest,
    ::testing::Values(BlendCase{BlendFactor::One, BlendFactor::Zero, BlendOp::Add, {128, 64, 255, 191}},
                      BlendCase{BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add, {112, 80, 239, 175}},
                      BlendCase{BlendFactor::One, BlendFactor::One, BlendOp::Add, {191, 191, 255, 255}},
                      BlendCase{BlendFactor::One, BlendFactor::One, BlendOp::Subtract, {64, 0, 64, 64}},
                      BlendCase{BlendFactor::One, BlendFactor::One, BlendOp::RevSubtract, {0, 64, 0, 0}},
                      BlendCase{BlendFactor::One, BlendFactor::One, BlendOp::Min, {64, 64, 191, 128}},
                      BlendCase{BlendFactor::One, BlendFactor::One, BlendOp::Max, {128, 128, 255, 191}},
                      BlendCase{BlendFactor::DestColour, BlendFactor::Zero, BlendOp::Add, {32, 32, 191, 96}},
                      BlendCase{BlendFactor::InvDestColour, BlendFactor::Zero, BlendOp::Add, {96, 32, 64, 96}},
                      BlendCase{BlendFactor::DestAlpha, BlendFactor::Zero, BlendOp::Add, {64, 32, 128, 96}},
                      BlendCase{BlendFactor::InvDestAlpha, BlendFactor::SrcColour, BlendOp::Add, {96, 64, 255, 191}},
                      BlendCase{BlendFactor::Zero, BlendFactor::InvSrcColour, BlendOp::Add, {32, 96, 0, 32}}));

struct CompareCase {
    Compare func;
    float value; // depth of the quad, or its alpha
    bool drawn;
};

class DepthTest : public StateTest, public ::testing::WithParamInterface<CompareCase> {};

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
                         ::testing::Values(CompareCase{Compare::Never, 0.25f, false},
                                           CompareCase{Compare::Less, 0.25f, true},
                                           CompareCase{Compare::Less, 0.75f, false},
                                           CompareCase{Compare::Equal, 0.75f, false},
                                           CompareCase{Compare::LessEqual, 0.25f, true},
                                           CompareCase{Compare::Greater, 0.75f, true},
                                           CompareCase{Compare::Greater, 0.25f, false},
                                           CompareCase{Compare::GreaterEqual, 0.75f, true},
                                           CompareCase{Compare::NotEqual, 0.25f, true},
                                           CompareCase{Compare::Always, 0.75f, true}));

class AlphaTest : public StateTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(AlphaTest, ComparesAlphaWithReference)
{
    const CompareCase& c = GetParam();
    mDevice->SetAlphaTest(true, c.func, 128);
    const float colour[4] = {1, 1, 1, c.value / 255.0f};
    DrawQuad(-1, -1, 1, 1, colour);
    EXPECT_EQ(Pixel(32, 32), c.drawn ? (Rgba{255, 255, 255, static_cast<int>(c.value)}) : kBlack);
}

INSTANTIATE_TEST_SUITE_P(Functions, AlphaTest,
                         ::testing::Values(CompareCase{Compare::Never, 200, false},
                                           CompareCase{Compare::Less, 127, true},
                                           CompareCase{Compare::Less, 128, false},
                                           CompareCase{Compare::Equal, 128, true},
                                           CompareCase{Compare::Equal, 129, false},
                                           CompareCase{Compare::LessEqual, 128, true},
                                           CompareCase{Compare::Greater, 128, false},
                                           CompareCase{Compare::GreaterEqual, 128, true},
                                           CompareCase{Compare::NotEqual, 128, false},
                                           CompareCase{Compare::Always, 0, true}));

TEST_F(StateTest, AlphaTestOffDrawsEverything)
{
    mDevice->SetAlphaTest(true, Compare::Never, 0);
    mDevice->SetAlphaTest(false, Compare::Never, 0);
    const float clear[4] = {1, 1, 1, 0};
    DrawQuad(-1, -1, 1, 1, clear);
    EXPECT_EQ(Pixel(32, 32), (Rgba{255, 255, 255, 0}));
}

struct StencilCase {
    Compare func;
    int ref;
    bool drawn;
};

class StencilTest : public StateTest, public ::testing::WithParamInterface<StencilCase> {};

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
                         ::testing::Values(StencilCase{Compare::Equal, 1, true}, StencilCase{Compare::Equal, 2, false},
                                           StencilCase{Compare::NotEqual, 2, true},
                                           StencilCase{Compare::Less, 0, true},
                                           StencilCase{Compare::Greater, 0, false},
                                           StencilCase{Compare::Never, 1, false}));

TEST_F(StateTest, StencilOperationsWriteThroughTheWriteMask)
{
    const float black[4] = {0, 0, 0, 1};
    mDevice->Clear(hxGpu::kClearStencil, black, 1.0f, 1);
    // Increment 1 to 2, then replace with 7 through a mask that keeps the low two bits: 0b011 = 3.
    mDevice->SetStencil({true, Compare::Always, 7, 0xFF, 0xFF, StencilOp::Keep, StencilOp::Keep, StencilOp::IncrSat});
    DrawQuad(-1, -1, 1, 1, black);
    mDevice->SetStencil({true, Compare::Always, 7, 0xFF, 0x01, StencilOp::Keep, StencilOp::Keep, StencilOp::Replace});
    DrawQuad(-1, -1, 1, 1, black);
    mDevice->SetStencil({true, Compare::Equal, 3, 0xFF, 0, StencilOp::Keep, StencilOp::Keep, StencilOp::Keep});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_EQ(Pixel(32, 32), kDrawn);
}

struct CullCase {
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
        target = mDevice->CreateTexture({hxGpu::TextureKind::Plane, hxGpu::Format::A8R8G8B8, kSize, kSize, 1, true});
        mDevice->SetRenderTarget(target, 0);
        ClearTo(0, 0, 0, 1);
    }
    mDevice->SetCullMode(c.mode);
    DrawTriangle({{-1, -1, 0.5f, 1, 1, 1, 1, 1, 0, 0}, {-1, 1, 0.5f, 1, 1, 1, 1, 1, 0, 0},
                  {1, -1, 0.5f, 1, 1, 1, 1, 1, 0, 0}});
    EXPECT_EQ(Pixel(8, 32), c.drawn ? kDrawn : kBlack);
    mDevice->DestroyTexture(target);
}

INSTANTIATE_TEST_SUITE_P(Modes, CullTest,
                         ::testing::Combine(::testing::Values(CullCase{CullMode::None, true},
                                                              CullCase{CullMode::Clockwise, false},
                                                              CullCase{CullMode::CounterClockwise, true}),
                                            ::testing::Bool()));

} // namespace
} // namespace hxTest
