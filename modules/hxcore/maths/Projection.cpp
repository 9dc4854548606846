/*
 * Fills in projection matrices and the view matrix that goes before them, all for row vectors.
 * BuildLookAtMatrix first makes the eye's world matrix, then has InvertRigidMatrix44 turn it into
 * a view matrix.
 */
#include "hxcore/maths/Matrix44.h"

#include <cmath>

void Matrix44::SetPerspective(Matrix44& out, float fov, float aspect, float nearDistance, float farDistance)
{
    // tan(pi/2 - fov/2) is cot(fov/2), with fov the full vertical angle in radians: a quarter turn
    // gives 1. After the divide by w = -z, depth runs from -1 at the near distance to 1 at the far
    // one, so the two must differ.
    const float c = std::tan(1.5707964f - fov * 0.5f);
    const float n = nearDistance, f = farDistance;
    out = Matrix44(Vector4(c / aspect, 0.0f, 0.0f, 0.0f), Vector4(0.0f, c, 0.0f, 0.0f),
                   Vector4(0.0f, 0.0f, (n + f) / (n - f), -1.0f), Vector4(0.0f, 0.0f, 2.0f * n * f / (n - f), 0.0f));
}

void Matrix44::SetOrthographic(Matrix44& out, float l, float r, float b, float t, float n, float f)
{
    // x runs from -1 at l to 1 at r, and y likewise from b to t: with l = 0 and r = 1280, x = 640
    // lands on 0.
    out = Matrix44(Vector4(2.0f / (r - l), 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f / (t - b), 0.0f, 0.0f),
                   Vector4(0.0f, 0.0f, -1.0f / (f - n), 0.0f),
                   Vector4(-(r + l) / (r - l), -(t + b) / (t - b), f / (f - n), 1.0f));
}

void InvertRigidMatrix44(Matrix44& out, const Matrix44& m)
{
    // Copied before out is written, so out may be m. The rows must be unit length and
    // perpendicular, since the transpose undoes nothing but a rotation; a scaled matrix needs
    // Matrix44::Inverse.
    const Vector3 x = m.rows[0].GetVector3(), y = m.rows[1].GetVector3(), z = m.rows[2].GetVector3();
    const Vector3 p = m.GetTranslation();
    out = Matrix44(Vector4(x.x, y.x, z.x, 0.0f), Vector4(x.y, y.y, z.y, 0.0f), Vector4(x.z, y.z, z.z, 0.0f),
                   Vector4(-Dot(p, x), -Dot(p, y), -Dot(p, z), 1.0f));
}

void BuildLookAtMatrix(Matrix44& out, const Vector3& eye, const Vector3& target, const Vector3& up)
{
    // Points from the target back to the eye, because the view looks down -z. An eye at (0, 0, 5)
    // looking at the origin gives (0, 0, 1), and the origin lands at z = -5. If eye equals target,
    // or up is parallel to this axis, a zero vector is normalised and the result is non-finite.
    const Vector3 z = Normalise(eye - target);
    const Vector3 x = Normalise(Cross(Normalise(up), z));
    const Vector3 y = Cross(z, x);
    const Matrix44 world(Vector4(x, 0.0f), Vector4(y, 0.0f), Vector4(z, 0.0f), Vector4(eye, 1.0f));
    InvertRigidMatrix44(out, world);
}
