/*
 * Matrix and quaternion arithmetic for combining and applying joint transforms. The functions hold
 * no state and return new values. Slerp and Lerp can lose unit length, which Rotate needs;
 * Normalise restores it.
 */
#include "hxrender/Animation/JointPose.h"

#include <cmath>

Matrix34 operator*(const Matrix34& a, const Matrix34& b)
{
    Matrix34 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
        // Only the translation column meets the 1 of the implied fourth row, so a's translation is
        // added here alone.
        out.m[r][3] += a.m[r][3];
    }
    return out;
}

namespace hxQuat {

Vector4 Multiply(const Vector4& a, const Vector4& b)
{
    return Vector4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                   a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Vector4 Lerp(const Vector4& a, const Vector4& b, float t)
{
    return Vector4(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w));
}

Vector4 Slerp(const Vector4& a, const Vector4& b, float t)
{
    Vector4 from = a;
    float d = Dot(a, b);
    // q and -q are the same rotation. Negating one source makes d, for unit inputs, the cosine of
    // at most 90 degrees.
    if (d < 0.0f) {
        from = Vector4(-a.x, -a.y, -a.z, -a.w);
        d = -d;
    }
    // Above this limit sin(theta) would be too close to 0 to divide by. The negated test also
    // sends a NaN here.
    if (!(d < 0.999f))
        return Lerp(from, b, t);
    const float theta = std::acos(d);
    const float inverseSin = 1.0f / std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) * inverseSin;
    const float wb = std::sin(t * theta) * inverseSin;
    return Vector4(from.x * wa + b.x * wb, from.y * wa + b.y * wb, from.z * wa + b.z * wb, from.w * wa + b.w * wb);
}

Vector4 Normalise(const Vector4& q)
{
    const float inverse = 1.0f / std::sqrt(Dot(q, q));
    return Vector4(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}

Vector3 Rotate(const Vector4& q, const Vector3& v)
{
    const Vector3 axis(q.x, q.y, q.z);
    const Vector3 inner = Cross(axis, v) + v * q.w;
    return v + Cross(axis, inner) * 2.0f;
}

} // namespace hxQuat
