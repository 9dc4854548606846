/*
 * Builds, transposes and inverts 3x3 matrices for row vectors, so row i is where axis i ends up.
 * Both rotation builders take radians and agree on sign: a quarter turn about z gives row 0 = (0,
 * 1, 0) from either. For a pure rotation the transpose equals the inverse and needs no division.
 */
#include "hxcore/maths/Matrix33.h"

void Matrix33::GetTranspose(Matrix33& out, const Matrix33& in)
{
    const Matrix33 m = in; // out may be in
    out.rows[0] = Vector3(m.rows[0].x, m.rows[1].x, m.rows[2].x);
    out.rows[1] = Vector3(m.rows[0].y, m.rows[1].y, m.rows[2].y);
    out.rows[2] = Vector3(m.rows[0].z, m.rows[1].z, m.rows[2].z);
}

void Matrix33::FromEuler(Matrix33& out, const Vector3& angles)
{
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    out.rows[0] = Vector3(cy * cz, cy * sz, -sy);
    out.rows[1] = Vector3(sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy);
    out.rows[2] = Vector3(cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy);
}

Matrix33 Inverse(const Matrix33& m)
{
    // Cross products of row pairs are the columns of the inverse before scaling, hence the
    // gathering by component below.
    const Vector3 p = Cross(m.rows[1], m.rows[2]);
    const Vector3 q = Cross(m.rows[2], m.rows[0]);
    const Vector3 r = Cross(m.rows[0], m.rows[1]);
    // Row 2 . (row 0 x row 1) is the determinant: for a scale of 2, 4, 5 it is 5 * 8 = 40.
    const float inv = 1.0f / Dot(m.rows[2], r);
    return Matrix33(Vector3(p.x, q.x, r.x) * inv, Vector3(p.y, q.y, r.y) * inv, Vector3(p.z, q.z, r.z) * inv);
}

void AxisAngleMatrix(Matrix33& out, float angle, const Vector3& axis)
{
    const float c = std::cos(angle), s = std::sin(angle), d = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    out.rows[0] = Vector3(c + d * x * x, d * x * y + s * z, d * x * z - s * y);
    out.rows[1] = Vector3(d * x * y - s * z, c + d * y * y, d * y * z + s * x);
    out.rows[2] = Vector3(d * x * z + s * y, d * y * z - s * x, c + d * z * z);
}
