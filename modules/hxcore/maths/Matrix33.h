#pragma once

#include "hxcore/maths/Vector3.h"

// Three rows at the Vector3 stride; row-vector convention (v' = v x M).
struct Matrix33 {
    Vector3 rows[3];

    Matrix33() = default;
    Matrix33(const Vector3& r0, const Vector3& r1, const Vector3& r2) : rows{r0, r1, r2} {}

    Vector3 GetXAxis() const { return rows[0]; }
    Vector3 GetYAxis() const { return rows[1]; }
    Vector3 GetZAxis() const { return rows[2]; }

    Vector3 Transform(const Vector3& v) const
    {
        return Vector3(v.x * rows[0].x + v.y * rows[1].x + v.z * rows[2].x,
                       v.x * rows[0].y + v.y * rows[1].y + v.z * rows[2].y,
                       v.x * rows[0].z + v.y * rows[1].z + v.z * rows[2].z);
    }

    // A * B applies B first, then A: row i of the result is B's row i transformed by A.
    Matrix33 operator*(const Matrix33& b) const
    {
        return Matrix33(Transform(b.rows[0]), Transform(b.rows[1]), Transform(b.rows[2]));
    }

    static void GetTranspose(Matrix33& out, const Matrix33& in);

    // Rx(x) Ry(y) Rz(z): rotates about x first, then y, then z.
    static void FromEuler(Matrix33& out, const Vector3& angles);
};

// No determinant test: a singular matrix gives non-finite elements.
Matrix33 Inverse(const Matrix33& m);

// Rotation by angle radians about a unit axis (not normalised here).
void AxisAngleMatrix(Matrix33& out, float angle, const Vector3& axis);
