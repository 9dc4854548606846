/*
 * Checks the code that turns a particle into billboard or line vertices, from texture edges and
 * turned corner offsets to the finished bytes in a caller's buffer. The tests hand the writer
 * plain arrays of structs that mirror its two vertex layouts, then read the fields back directly.
 * No graphics device is needed, and the expected numbers can be worked out by hand.
 */
#include "hxrender/Particles/BillboardVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Vertex36 {
    float x, y, z, r, g, b, a, u, v;
};
// The writer gets only a raw pointer and a stride, so a struct of another size would make the
// tests read fields at the wrong offsets.
static_assert(sizeof(Vertex36) == kParticleVertexStride);

struct Vertex60 {
    float x, y, z, nx, ny, nz, r, g, b, a, u, v, tx, ty, tz;
};
static_assert(sizeof(Vertex60) == kLitParticleVertexStride);

const BillboardAxes kFacingZ{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};

TEST(BillboardVertices, UVNumbersFollowTheFlips)
{
    // The rectangle is u0, v0, u1, v1. Unflipped v edges come out as 1 - v, so top is 1 - 0.1 =
    // 0.9, while flipping V leaves 0.1 as it is. Flipping U takes 1 - u of each edge, so left
    // becomes 0.75; the edges are not swapped.
    const float rect[4] = {0.25f, 0.1f, 0.5f, 0.6f};
    const struct {
        bool flipU, flipV;
        BillboardUVs expected;
    } cases[] = {{false, false, {0.25f, 0.5f, 0.9f, 0.4f}},
                 {true, false, {0.75f, 0.5f, 0.9f, 0.4f}},
                 {false, true, {0.25f, 0.5f, 0.1f, 0.6f}},
                 {true, true, {0.75f, 0.5f, 0.1f, 0.6f}}};
    for (const auto& c : cases) {
        const BillboardUVs uv = MakeBillboardUVs(rect, c.flipU, c.flipV);
        EXPECT_FLOAT_EQ(uv.left, c.expected.left);
        EXPECT_FLOAT_EQ(uv.right, c.expected.right);
        EXPECT_FLOAT_EQ(uv.top, c.expected.top);
        EXPECT_FLOAT_EQ(uv.bottom, c.expected.bottom);
    }
}

TEST(BillboardVertices, CornersTurnWithTheParticle)
{
    float c[4][2];
    // Corners are offsets from the centre at half the size: (1, 2) for a 2 by 4 quad, with corner
    // 2 opposite corner 0.
    BillboardCorners(2.0f, 4.0f, 0.0f, c);
    EXPECT_FLOAT_EQ(c[0][0], 1.0f);
    EXPECT_FLOAT_EQ(c[0][1], 2.0f);
    EXPECT_FLOAT_EQ(c[2][0], -1.0f);
    EXPECT_FLOAT_EQ(c[2][1], -2.0f);

    BillboardCorners(2.0f, 4.0f, 1.5707964f, c);
    EXPECT_NEAR(c[0][0], -2.0f, 1e-6f); // (-h/2, w/2)
    EXPECT_NEAR(c[0][1], 1.0f, 1e-6f);
}

TEST(BillboardVertices, QuadIsTwoTrianglesAroundThePosition)
{
    std::vector<Vertex36> out(6);
    ParticleVertexWriter writer(out.data(), 6, kParticleVertexStride);
    const BillboardUVs uv{0.0f, 1.0f, 1.0f, 0.0f};
    ASSERT_TRUE(writer.AddBillboard(Vector3(5, 5, 0), Vector4(1, 0.5f, 0.25f, 1), 2.0f, 4.0f, 0.0f, uv, kFacingZ));
    EXPECT_EQ(writer.GetCount(), 6u);
    // Half sizes 1 and 2 around (5, 5) give x from 4 to 6 and y from 3 to 7. The triangles share
    // the bottom-left and top-right corners, which are therefore written twice.
    const float expected[6][4] = {{4, 3, 0, 0}, {6, 7, 1, 1}, {4, 7, 0, 1}, {4, 3, 0, 0}, {6, 3, 1, 0}, {6, 7, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(out[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(out[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(out[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(out[i].v, expected[i][3]) << i;
        EXPECT_FLOAT_EQ(out[i].g, 0.5f);
    }
}

TEST(BillboardVertices, CornersUseTheCameraAxes)
{
    const Matrix44 view = Matrix44::MakeRotationY(1.5707964f);
    const BillboardAxes axes = BillboardAxes::FromView(view);
    std::vector<Vertex36> out(6);
    ParticleVertexWriter writer(out.data(), 6, kParticleVertexStride);
    writer.AddBillboard(Vector3(0, 0, 0), Vector4(1, 1, 1, 1), 2.0f, 2.0f, 0.0f, BillboardUVs{}, axes);
    // c0 = right + up; right is row 0 of the inverted view.
    const Vector3 c0 = axes.right + axes.up;
    EXPECT_NEAR(out[1].x, c0.x, 1e-6f);
    EXPECT_NEAR(out[1].y, c0.y, 1e-6f);
    EXPECT_NEAR(out[1].z, c0.z, 1e-6f);
    EXPECT_NEAR(std::fabs(axes.right.z), 1.0f, 1e-6f);
}

TEST(BillboardVertices, WriterNeverPassesItsRoom)
{
    std::vector<Vertex36> out(8, Vertex36{-1, -1, -1, -1, -1, -1, -1, -1, -1});
    // The room is one vertex more than a quad and one less than the array. With a single vertex
    // left, neither a quad nor a two-vertex line fits, and a refused call must write nothing, so
    // both -1 markers survive.
    ParticleVertexWriter writer(out.data(), 7, kParticleVertexStride);
    const float rect[4] = {0, 0, 1, 1};
    EXPECT_TRUE(writer.AddBillboard(Vector3(0, 0, 0), Vector4(1, 1, 1, 1), 1, 1, 0, BillboardUVs{}, kFacingZ));
    EXPECT_FALSE(writer.AddBillboard(Vector3(0, 0, 0), Vector4(1, 1, 1, 1), 1, 1, 0, BillboardUVs{}, kFacingZ));
    EXPECT_FALSE(writer.AddLine(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector4(1, 1, 1, 1), rect));
    EXPECT_EQ(writer.GetCount(), 6u);
    EXPECT_FLOAT_EQ(out[6].x, -1.0f);
    EXPECT_FLOAT_EQ(out[7].x, -1.0f);

    ParticleVertexWriter empty(nullptr, 0, kParticleVertexStride);
    EXPECT_FALSE(empty.AddBillboard(Vector3(0, 0, 0), Vector4(1, 1, 1, 1), 1, 1, 0, BillboardUVs{}, kFacingZ));
}

TEST(BillboardVertices, LitLinesCarryNormalAndTangent)
{
    std::vector<Vertex60> out(2);
    ParticleVertexWriter writer(out.data(), 2, kLitParticleVertexStride);
    const float rect[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    ASSERT_TRUE(writer.AddLine(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector4(0.1f, 0.2f, 0.3f, 0.4f), rect));
    // AddLine is given no axes, so the normal and tangent come from this later pass over the
    // vertices already written.
    writer.FinishLit(kFacingZ);
    EXPECT_FLOAT_EQ(out[0].x, 1.0f);
    EXPECT_FLOAT_EQ(out[1].z, 6.0f);
    EXPECT_FLOAT_EQ(out[0].u, 0.1f);
    EXPECT_FLOAT_EQ(out[0].v, 0.8f);
    EXPECT_FLOAT_EQ(out[1].u, 0.3f);
    EXPECT_FLOAT_EQ(out[1].v, 0.6f);
    EXPECT_FLOAT_EQ(out[1].a, 0.4f);
    for (const Vertex60& v : out) {
        EXPECT_FLOAT_EQ(v.nz, 1.0f); // backward axis
        EXPECT_FLOAT_EQ(v.ty, 1.0f); // up axis
    }
}

} // namespace
