#pragma once

#include "hxcore/maths/Matrix33.h"
#include "hxcore/maths/Vector4.h"

// Row-vector convention: v' = v x M, translation in row 3. A * B applies B first, then A.
struct Matrix44 {
    Vector4 rows[4];

    Matrix44() = default;
    Matrix44(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3) : rows{r0, r1, r2, r3} {}

    static Matrix44 Identity()
    {
        return Matrix44(Vector4::UnitX(), Vector4::UnitY(), Vector4::UnitZ(), Vector4::UnitW());
    }
    static Matrix44 MakeTranslation(const Vector3& t);
    static Matrix44 MakeScale(const Vector3& s);
    static Matrix44 MakeRotationY(float angle);
    static Matrix44 MakeRotationZ(float angle);
    // Rx(x) Ry(y) Rz(z), the same rotation as Matrix33::FromEuler.
    static Matrix44 MakeRotationEuler(const Vector3& angles);
    // The general 4x4 inverse; no determinant test, no shortcut for rigid transforms.
    static Matrix44 Inverse(const Matrix44& m);
    // Right-handed projections (the eye looks down -z); bodies in Projection.cpp.
    static void SetPerspective(Matrix44& out, float fov, float aspect, float nearDistance, float farDistance);
    static void SetPerspectiveFov(Matrix44& out, float fov, float aspect, float nearDistance, float farDistance)
    {
        SetPerspective(out, fov, aspect, nearDistance, farDistance);
    }
    static void SetOrthographic(Matrix44& out, float l, float r, float b, float t, float n, float f);

    // Rows 0-2 from the rotation (w 0), row 3 = (position, 1).
    void Set(const Matrix33& rotation, const Vector3& position);

    Vector4 GetXAxis() const { return rows[0]; }
    Vector4 GetYAxis() const { return rows[1]; }
    Vector4 GetZAxis() const { return rows[2]; }
    Vector4 GetColumn(int i) const { return Vector4(rows[0][i], rows[1][i], rows[2][i], rows[3][i]); }
    float GetElement(int row, int column) const { return rows[row][column]; }
    void SetElement(int row, int column, float value) { rows[row].Set(column, value); }
    void SetRow(int i, const Vector4& v) { rows[i] = v; }
    void GetRow(Vector4& out, int i) const { out = rows[i]; }

    Matrix33 GetMatrix33() const { return Matrix33(rows[0].GetVector3(), rows[1].GetVector3(), rows[2].GetVector3()); }
    Vector3 GetTranslation() const { return rows[3].GetVector3(); }
    void SetTranslation(const Vector3& t) { rows[3].SetVector3(t); }

    Vector4 Transform(const Vector4& v) const
    {
        return Vector4(v.x * rows[0].x + v.y * rows[1].x + v.z * rows[2].x + v.w * rows[3].x,
                       v.x * rows[0].y + v.y * rows[1].y + v.z * rows[2].y + v.w * rows[3].y,
                       v.x * rows[0].z + v.y * rows[1].z + v.z * rows[2].z + v.w * rows[3].z,
                       v.x * rows[0].w + v.y * rows[1].w + v.z * rows[2].w + v.w * rows[3].w);
    }
    // p as (x, y, z, 1); w is kept, not divided by.
    void TransformPoint(Vector4& out, const Vector3& p) const { out = Transform(Vector4(p, 1.0f)); }
    // v as the direction (x, y, z, 0): the translation takes no part.
    Vector4 MultiplyVector3(const Vector3& v) const { return Transform(Vector4(v, 0.0f)); }

    Matrix44 operator*(const Matrix44& b) const
    {
        return Matrix44(Transform(b.rows[0]), Transform(b.rows[1]), Transform(b.rows[2]), Transform(b.rows[3]));
    }
    Matrix44& operator*=(const Matrix44& m)
    {
        *this = *this * m;
        return *this;
    }
};

// Rotation transposed, translation = -(position . each axis).
void InvertRigidMatrix44(Matrix44& out, const Matrix44& m);
// View matrix of an eye at eye looking at target.
void BuildLookAtMatrix(Matrix44& out, const Vector3& eye, const Vector3& target, const Vector3& up);
