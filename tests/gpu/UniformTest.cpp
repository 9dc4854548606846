/*
 * Checks three parts of the GPU layer without drawing anything on screen: finding uniform
 * declarations in shader text, working out how many primitives a draw yields, and the bookkeeping
 * of the null device. The first two are plain functions run over tables of input and expected
 * result. The device test follows one life cycle, from creating objects through drawing to
 * destroying them, and compares the device's counters between the steps.
 */
#include "platform/gpu/Device.h"
#include "platform/gpu/null/NullDevice.h"

#include <gtest/gtest.h>

namespace hxGpu {
namespace {

TEST(ParseUniforms, ReadsDeclarationsInOrder)
{
    // Sampler units follow the order of the samplers: uDiffuse gets 0 despite its binding of 3,
    // and uSky gets 1. Other types carry -1. Names in comments, inside the Settings block or after
    // "uniformly" give no entry, which leaves seven.
    const char* source = R"(
// uniform float uCommented;
/* uniform vec4 uBlock;
   still a comment */
uniform mat4 uWorldViewProj;
layout(binding = 3) uniform sampler2D uDiffuse;
uniform highp vec4 uLights[8], uFog;
uniform float uScale = 2.0, uBias;
uniform samplerCube uSky;
uniform Settings { vec4 uInBlock; };
uniformly vec4 notOne;
)";
    const auto u = ParseUniforms(Stage::Fragment, source);
    // Has to end the test on a mismatch, because the loop below indexes the seven expected rows by
    // the parser's count.
    ASSERT_EQ(u.size(), 7u);
    const struct {
        const char* name;
        UniformType type;
        int arraySize;
        int unit;
    } expected[] = {
        {"uWorldViewProj", UniformType::Mat4, 1, -1}, {"uDiffuse", UniformType::Sampler2D, 1, 0},
        {"uLights", UniformType::Vec4, 8, -1},        {"uFog", UniformType::Vec4, 1, -1},
        {"uScale", UniformType::Float, 1, -1},        {"uBias", UniformType::Float, 1, -1},
        {"uSky", UniformType::SamplerCube, 1, 1},
    };
    for (std::size_t i = 0; i < u.size(); ++i) {
        EXPECT_EQ(u[i].name, expected[i].name);
        EXPECT_EQ(u[i].type, expected[i].type) << u[i].name;
        EXPECT_EQ(u[i].arraySize, expected[i].arraySize) << u[i].name;
        EXPECT_EQ(u[i].samplerUnit, expected[i].unit) << u[i].name;
    }
}

TEST(ParseUniforms, SurvivesTruncatedAndBrokenSource)
{
    // An array size of zero or less drops the declaration; it is not read as 1.
    for (const char* source : {"uniform", "uniform vec4", "uniform vec4 a[", "uniform vec4 a[0];", "uniform ;",
                               "uniform vec4 a[-1];", "/* uniform vec4 a;"}) {
        EXPECT_TRUE(ParseUniforms(Stage::Fragment, source).empty()) << source;
    }
}

TEST(PrimitiveCount, FollowsThePrimitiveType)
{
    // Left-over vertices are dropped: a list of 7 gives 7 / 3 = 2 triangles. Strips and fans give
    // count - 2, so 2 vertices give 0.
    const struct {
        Primitive type;
        int count;
        int primitives;
    } cases[] = {{Primitive::TriangleList, 7, 2}, {Primitive::TriangleStrip, 2, 0}, {Primitive::TriangleStrip, 5, 3},
                 {Primitive::TriangleFan, 6, 4},  {Primitive::LineList, 5, 2},      {Primitive::PointList, 3, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(PrimitiveCount(c.type, c.count), c.primitives) << static_cast<int>(c.type);
    }
    EXPECT_EQ(PrimitiveCount(static_cast<Primitive>(9), 30), 0);
}

TEST(NullDevice, TracksObjectsAndDraws)
{
    NullDevice device(640, 480);
    const VertexElement position{0, ComponentType::Float, 4, Usage::Position, 0};
    const Handle layout = device.CreateVertexLayout(&position, 1, 16);
    const Handle buffer = device.CreateBuffer(96);
    const Handle texture = device.CreateTexture({TextureKind::Plane, Format::L8, 4, 4, 1, false});
    EXPECT_EQ(device.CreateTexture({TextureKind::Plane, static_cast<Format>(13), 4, 4, 1, false}), 0u);
    // Layout, buffer and texture. The refused texture returned handle 0 and adds nothing.
    EXPECT_EQ(device.LiveObjects(), 3);
    device.Draw(Primitive::TriangleStrip, layout, buffer, 0, IndexType::U16, 0, 4);
    device.Draw(Primitive::TriangleList, layout, buffer, 0, IndexType::U16, 0, 6);
    EXPECT_EQ(device.Count(NullDevice::Op::Draw), 2);
    // The strip of 4 gives 2 triangles and the list of 6 gives another 2.
    EXPECT_EQ(device.Primitives(), 4);
    device.DestroyBuffer(buffer);
    device.DestroyBuffer(buffer);
    device.DestroyTexture(texture);
    device.DestroyVertexLayout(layout);
    EXPECT_EQ(device.LiveObjects(), 0);
    // The second destroy of the same handle is not counted and does not lower the live total.
    EXPECT_EQ(device.Count(NullDevice::Op::DestroyBuffer), 1);
}

} // namespace
} // namespace hxGpu
