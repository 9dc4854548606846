#pragma once

#include "hxcore/debug/DebugPrim.h"
#include "hxcore/maths/Matrix33.h"

namespace DebugPrim {

// Appends vertices: local points are rotated by the Euler angles (through their quaternion,
// as every rotated shape does) and moved to the centre.
class VertexWriter {
public:
    VertexWriter(StandardVertex* out, const Vector3& centre, const Vector3& rotation);

    // A placed point with the colour; returns the vertex so callers can add texture coordinates.
    StandardVertex& Point(const Vector3& local, const Vector4& colour);
    // A point used exactly as given.
    StandardVertex& RawPoint(const Vector3& p, const Vector4& colour);
    void Line(const Vector3& a, const Vector3& b, const Vector4& colour)
    {
        Point(a, colour);
        Point(b, colour);
    }

private:
    StandardVertex* mOut;
    Vector3 mCentre;
    Vector4 mRotation;
};

inline Vector4 ToFloats(const Colour& c)
{
    Vector4 v;
    c.ToVector4(v);
    return v;
}

// Angle of step i of n around a circle.
inline float CircleAngle(unsigned i, unsigned n) { return static_cast<float>(i) / static_cast<float>(n) * 6.2831855f; }

} // namespace DebugPrim
