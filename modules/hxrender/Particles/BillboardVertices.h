#pragma once

#include "hxcore/maths/Matrix44.h"
#include "hxcore/maths/Vector4.h"

#include <cstdint>

// Texture coordinates of a particle image's left and right edges and top and bottom rows.
struct BillboardUVs {
    float left, right, top, bottom;
};

// rect is U0, V0, U1, V1. Without flip V the image's rows are turned over (v becomes 1 - v).
BillboardUVs MakeBillboardUVs(const float rect[4], bool flipU, bool flipV);

// Corners c0..c3 of a w x h quad turned by angle in the view plane, as (x, y) offsets.
void BillboardCorners(float w, float h, float angle, float out[4][2]);

// The camera's right, up and backward axes in world space: rows 0-2 of the inverted view.
struct BillboardAxes {
    Vector3 right, up, back;
    static BillboardAxes FromView(const Matrix44& view);
};

constexpr std::uint32_t kParticleVertexStride = 36;
constexpr std::uint32_t kLitParticleVertexStride = 60;
constexpr std::uint32_t kBillboardVertexCount = 6;
constexpr std::uint32_t kLineVertexCount = 2;

// Writes particle vertices (36-byte or 60-byte layout) into memory with room for a fixed number of
// vertices; a shape that does not fit whole is refused, so nothing is ever written past the room.
class ParticleVertexWriter {
public:
    ParticleVertexWriter(void* out, std::uint32_t maxVertices, std::uint32_t stride)
        : mOut(static_cast<std::uint8_t*>(out)), mMax(maxVertices), mStride(stride)
    {
    }

    // Two triangles c2-c0-c3 and c2-c1-c0 around the position, all in one colour.
    bool AddBillboard(const Vector3& position, const Vector4& colour, float width, float height, float angle,
                      const BillboardUVs& uv, const BillboardAxes& axes);
    // From the current position (U0, 1 - V0) to the previous one (U1, 1 - V1); rect is U0, V0, U1, V1.
    bool AddLine(const Vector3& from, const Vector3& to, const Vector4& colour, const float rect[4]);
    // 60-byte vertices only: the same normal and tangent for every vertex written so far.
    void FinishLit(const BillboardAxes& axes);

    std::uint32_t GetCount() const { return mCount; }
    const void* GetData() const { return mOut; }

private:
    void Put(const Vector3& position, const Vector4& colour, float u, float v);

    std::uint8_t* mOut;
    std::uint32_t mMax;
    std::uint32_t mStride;
    std::uint32_t mCount = 0;
};
