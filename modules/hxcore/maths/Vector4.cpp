/*
 * Converts a rotation matrix to a quaternion and rotates vectors by quaternions, with signs chosen
 * to match the row-vector matrices. A quarter turn about z gives z = w = 0.7071 and takes +x to
 * +y, as the matrix does.
 */
#include "hxcore/maths/Vector4.h"

#include "hxcore/maths/Matrix33.h"

void Vector4::SetFromRotation(const Matrix33& m)
{
    const Vector3& r0 = m.rows[0];
    const Vector3& r1 = m.rows[1];
    const Vector3& r2 = m.rows[2];
    // For a rotation the trace is 4w² - 1. When it is not negative, root is at least 1 and the
    // division is well conditioned; otherwise the largest diagonal element picks the component to
    // solve for first, which keeps root away from zero.
    const float trace = r0.x + r1.y + r2.z;
    if (trace >= 0.0f) {
        const float root = std::sqrt(trace + 1.0f);
        const float k = 0.5f / root;
        w = 0.5f * root;
        x = (r1.z - r2.y) * k;
        y = (r2.x - r0.z) * k;
        z = (r0.y - r1.x) * k;
    } else if (r2.z > r0.x && r2.z > r1.y) {
        // A half turn about z has diagonal (-1, -1, 1): root is 2, z is 1 and w is 0, where
        // dividing by w would fail.
        const float root = std::sqrt(1.0f - r0.x - r1.y + r2.z);
        const float k = 0.5f / root;
        z = 0.5f * root;
        x = (r2.x + r0.z) * k;
        y = (r1.z + r2.y) * k;
        w = (r0.y - r1.x) * k;
    } else if (r1.y > r0.x) {
        const float root = std::sqrt(1.0f - r0.x + r1.y - r2.z);
        const float k = 0.5f / root;
        y = 0.5f * root;
        x = (r0.y + r1.x) * k;
        z = (r1.z + r2.y) * k;
        w = (r2.x - r0.z) * k;
    } else {
        const float root = std::sqrt(1.0f + r0.x - r1.y - r2.z);
        const float k = 0.5f / root;
        x = 0.5f * root;
        y = (r0.y + r1.x) * k;
        z = (r2.x + r0.z) * k;
        w = (r1.z - r2.y) * k;
    }
}

void RotateByQuaternion(Vector3& out, const Vector4& q, const Vector3& v)
{
    // t and -d are the vector and scalar parts of q (v, 0). Both are finished before out is
    // written, so out may be v. A q of length 2 scales the result by 4.
    const Vector3 t(q.w * v.x + q.y * v.z - q.z * v.y, q.w * v.y + q.z * v.x - q.x * v.z,
                    q.w * v.z + q.x * v.y - q.y * v.x);
    const float d = q.x * v.x + q.y * v.y + q.z * v.z;
    out = Vector3(t.x * q.w + d * q.x - t.y * q.z + t.z * q.y, t.y * q.w + d * q.y - t.z * q.x + t.x * q.z,
                  t.z * q.w + d * q.z - t.x * q.y + t.y * q.x);
}
