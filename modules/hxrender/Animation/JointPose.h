#pragma once

#include "hxcore/maths/Vector4.h"

#include <type_traits>

// One joint's local or world transform: the 48-byte record of skeleton base poses and of poses.
struct JointPose {
    Vector4 rotation;    // quaternion, w the scalar part
    Vector4 translation; // w unused
    Vector4 scale;

    static JointPose Identity()
    {
        return JointPose{Vector4::UnitW(), Vector4(0.0f, 0.0f, 0.0f, 0.0f), Vector4(1.0f, 1.0f, 1.0f, 1.0f)};
    }
};

static_assert(sizeof(JointPose) == 48 && std::is_trivially_copyable_v<JointPose>, "joint poses are copied as bytes");

// Three rows of four: maps a column vector (x, y, z, 1) with the translation in the fourth column.
struct Matrix34 {
    float m[3][4];

    static Matrix34 Identity() { return Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}; }
};

static_assert(sizeof(Matrix34) == 48, "3x4 matrices are twelve floats");

// a then b as affine transforms completed with a row (0, 0, 0, 1): the result applies b first.
Matrix34 operator*(const Matrix34& a, const Matrix34& b);

namespace hxQuat {

// Hamilton product a b.
Vector4 Multiply(const Vector4& a, const Vector4& b);
inline Vector4 Conjugate(const Vector4& q) { return Vector4(-q.x, -q.y, -q.z, q.w); }
inline float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Componentwise a + t (b - a) over all four components.
Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
// Spherical interpolation along the shorter arc; linear near 0 degrees; not normalised.
Vector4 Slerp(const Vector4& a, const Vector4& b, float t);
Vector4 Normalise(const Vector4& q);
// v + 2 qv x (qv x v + qw v), for a unit q.
Vector3 Rotate(const Vector4& q, const Vector3& v);

} // namespace hxQuat
