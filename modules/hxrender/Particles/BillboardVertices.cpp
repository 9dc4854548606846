/*
 * Turns particles into raw vertex bytes: quads of six vertices in the camera plane, or lines of
 * two. Corner offsets are turned by the particle's angle, then laid along the camera's right and
 * up axes. AddBillboard and AddLine check for room and append through Put, which advances the
 * count. FinishLit has to come after them, as it fills in only the vertices already counted.
 */
#include "hxrender/Particles/BillboardVertices.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

BillboardUVs MakeBillboardUVs(const float rect[4], bool flipU, bool flipV)
{
    // A rect of 0, 0.25, 0.5, 1 without flips gives left 0, right 0.5, top 0.75 and bottom 0; flip
    // V gives top 0.25 and bottom 1.
    return BillboardUVs{flipU ? 1.0f - rect[0] : rect[0], flipU ? 1.0f - rect[2] : rect[2],
                        flipV ? rect[1] : 1.0f - rect[1], flipV ? rect[3] : 1.0f - rect[3]};
}

void BillboardCorners(float w, float h, float angle, float out[4][2])
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Corner order is top right, bottom right, bottom left, top left; AddBillboard pairs its
    // texture coordinates with this order.
    const float x[4] = {w * 0.5f, w * 0.5f, -w * 0.5f, -w * 0.5f};
    const float y[4] = {h * 0.5f, -h * 0.5f, -h * 0.5f, h * 0.5f};
    for (int i = 0; i < 4; ++i) {
        out[i][0] = x[i] * c - y[i] * s;
        out[i][1] = x[i] * s + y[i] * c;
    }
}

BillboardAxes BillboardAxes::FromView(const Matrix44& view)
{
    const Matrix44 m = Matrix44::Inverse(view);
    return BillboardAxes{m.rows[0].GetVector3(), m.rows[1].GetVector3(), m.rows[2].GetVector3()};
}

namespace {

void PutFloats(std::uint8_t* at, std::initializer_list<float> values)
{
    std::memcpy(at, values.begin(), values.size() * sizeof(float));
}

} // namespace

void ParticleVertexWriter::Put(const Vector3& position, const Vector4& colour, float u, float v)
{
    std::uint8_t* at = mOut + static_cast<std::size_t>(mCount) * mStride;
    const bool lit = mStride == kLitParticleVertexStride;
    PutFloats(at, {position.x, position.y, position.z});
    // The lit layout leaves a gap of 12 bytes at 12 for the normal and at 48 for the tangent,
    // which FinishLit fills.
    PutFloats(at + (lit ? 24 : 12), {colour.x, colour.y, colour.z, colour.w});
    PutFloats(at + (lit ? 40 : 28), {u, v});
    ++mCount;
}

bool ParticleVertexWriter::AddBillboard(const Vector3& position, const Vector4& colour, float width, float height,
                                        float angle, const BillboardUVs& uv, const BillboardAxes& axes)
{
    // The count never passes mMax, so this unsigned subtraction cannot wrap. Room for 10 vertices
    // takes one quad and refuses the second.
    if (mMax - mCount < kBillboardVertexCount)
        return false;
    float corners[4][2];
    BillboardCorners(width, height, angle, corners);
    Vector3 c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = position + axes.right * corners[i][0] + axes.up * corners[i][1];
    Put(c[2], colour, uv.left, uv.bottom);
    Put(c[0], colour, uv.right, uv.top);
    Put(c[3], colour, uv.left, uv.top);
    Put(c[2], colour, uv.left, uv.bottom);
    Put(c[1], colour, uv.right, uv.bottom);
    Put(c[0], colour, uv.right, uv.top);
    return true;
}

bool ParticleVertexWriter::AddLine(const Vector3& from, const Vector3& to, const Vector4& colour, const float rect[4])
{
    if (mMax - mCount < kLineVertexCount)
        return false;
    Put(from, colour, rect[0], 1.0f - rect[1]);
    Put(to, colour, rect[2], 1.0f - rect[3]);
    return true;
}

void ParticleVertexWriter::FinishLit(const BillboardAxes& axes)
{
    if (mStride != kLitParticleVertexStride)
        return;
    for (std::uint32_t i = 0; i < mCount; ++i) {
        std::uint8_t* at = mOut + static_cast<std::size_t>(i) * mStride;
        PutFloats(at + 12, {axes.back.x, axes.back.y, axes.back.z});
        PutFloats(at + 48, {axes.up.x, axes.up.y, axes.up.z});
    }
}
