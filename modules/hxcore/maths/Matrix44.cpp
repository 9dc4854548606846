/*
 * Builds 4x4 transforms for row vectors and computes the general inverse. The affine builders keep
 * column 3 at (0, 0, 0, 1), so a transformed point keeps w = 1 and a direction keeps w = 0. Euler
 * rotations are worked out by Matrix33 and widened through Set, which keeps the angle order and
 * signs in one place.
 */
#include "hxcore/maths/Matrix44.h"

Matrix44 Matrix44::MakeTranslation(const Vector3& t)
{
    Matrix44 m = Identity();
    m.rows[3] = Vector4(t, 1.0f);
    return m;
}

Matrix44 Matrix44::MakeScale(const Vector3& s)
{
    // A zero factor makes the matrix singular, and Inverse would then divide by zero.
    return Matrix44(Vector4(s.x, 0.0f, 0.0f, 0.0f), Vector4(0.0f, s.y, 0.0f, 0.0f), Vector4(0.0f, 0.0f, s.z, 0.0f),
                    Vector4::UnitW());
}

Matrix44 Matrix44::MakeRotationY(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // A positive quarter turn takes +x to -z, the same sign as the y angle in Matrix33::FromEuler.
    return Matrix44(Vector4(c, 0.0f, -s, 0.0f), Vector4::UnitY(), Vector4(s, 0.0f, c, 0.0f), Vector4::UnitW());
}

Matrix44 Matrix44::MakeRotationZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix44(Vector4(c, s, 0.0f, 0.0f), Vector4(-s, c, 0.0f, 0.0f), Vector4::UnitZ(), Vector4::UnitW());
}

Matrix44 Matrix44::MakeRotationEuler(const Vector3& angles)
{
    Matrix33 r;
    Matrix33::FromEuler(r, angles);
    // Starts uninitialised; Set writes all sixteen elements, so no Identity is needed first.
    Matrix44 m;
    m.Set(r, Vector3(0.0f, 0.0f, 0.0f));
    return m;
}

void Matrix44::Set(const Matrix33& rotation, const Vector3& position)
{
    for (int i = 0; i < 3; ++i)
        rows[i] = Vector4(rotation.rows[i], 0.0f);
    rows[3] = Vector4(position, 1.0f);
}

Matrix44 Matrix44::Inverse(const Matrix44& m)
{
    // Element (r, c) goes to a[r * 4 + c], so a[4] to a[7] are row 1. The result is built in a
    // separate matrix, so callers may assign it back over the input.
    float a[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r * 4 + c] = m.rows[r][c];

    // 2x2 sub-determinants of the top two and bottom two rows.
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];

    // Expands the determinant by pairing each top minor with the bottom minor of the other two
    // columns. For a scale of 2, 4, 5 only s0 = 8 and c5 = 5 count, giving 40.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    const float k = 1.0f / det;

    Matrix44 out;
    // Cofactors, already transposed, over the determinant. In the same example the first element
    // is 4 * 5 / 40 = 0.5, the reciprocal of the x scale.
    out.rows[0] = Vector4((a[5] * c5 - a[6] * c4 + a[7] * c3) * k, (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
                          (a[13] * s5 - a[14] * s4 + a[15] * s3) * k, (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k);
    out.rows[1] = Vector4((-a[4] * c5 + a[6] * c2 - a[7] * c1) * k, (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
                          (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k, (a[8] * s5 - a[10] * s2 + a[11] * s1) * k);
    out.rows[2] = Vector4((a[4] * c4 - a[5] * c2 + a[7] * c0) * k, (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
                          (a[12] * s4 - a[13] * s2 + a[15] * s0) * k, (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k);
    out.rows[3] = Vector4((-a[4] * c3 + a[5] * c1 - a[6] * c0) * k, (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
                          (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k, (a[8] * s3 - a[9] * s1 + a[10] * s0) * k);
    return out;
}
