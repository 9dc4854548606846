/*
 * Pins down the conventions of Matrix33 and Matrix44 that calling code relies on: where
 * translation is stored, which factor of a product acts first, the order of Euler rotations and
 * how inverses behave. Most checks compare two routes to one result, such as a product against two
 * transforms in turn, or Euler angles against three axis rotations. General supplies a matrix
 * without symmetry, so that a swapped index or a transpose used as an inverse shows up.
 */
#include "MathsExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using hxTest::ExpectNear;

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Wraps AxisAngleMatrix, which writes to an output argument, so that rotations can be chained in
// one expression. The tests pass axes of unit length.
Matrix33 AxisRotation(float angle, const Vector3& axis)
{
    Matrix33 m;
    AxisAngleMatrix(m, angle, axis);
    return m;
}

// Not a rotation: scale, shear and translation, so no shortcut can pass for the inverse.
Matrix44 General()
{
    return Matrix44(Vector4(2.0f, 0.5f, 0.0f, 0.0f), Vector4(0.3f, 1.5f, -0.4f, 0.0f), Vector4(0.1f, 0.2f, 3.0f, 0.0f),
                    Vector4(4.0f, -2.0f, 7.0f, 1.0f));
}

} // namespace

TEST(Matrix, RowVectorsTranslateInTheLastRowAndProductsApplyTheRightFactorFirst)
{
    const Matrix44 rz = Matrix44::MakeRotationZ(kHalfPi);
    ExpectNear(rz.Transform(Vector4(1.0f, 0.0f, 0.0f, 0.0f)), Vector4(0.0f, 1.0f, 0.0f, 0.0f));

    const Vector3 t(5.0f, 6.0f, 7.0f);
    Vector4 p;
    (Matrix44::MakeTranslation(t) * rz).TransformPoint(p, Vector3(1.0f, 0.0f, 0.0f));
    // The rotation takes (1, 0, 0) to (0, 1, 0) and the translation then gives (5, 7, 7). The
    // other order would move the point to (6, 6, 7) first and end at (-6, 6, 7).
    ExpectNear(p, Vector4(5.0f, 7.0f, 7.0f, 1.0f));

    // Directions ignore the translation row; points keep w without a divide.
    ExpectNear(Matrix44::MakeTranslation(t).MultiplyVector3(Vector3(1.0f, 2.0f, 3.0f)),
               Vector4(1.0f, 2.0f, 3.0f, 0.0f));

    const Matrix44 a = General(), b = Matrix44::MakeRotationEuler(Vector3(0.4f, -1.2f, 2.0f));
    const Vector4 v(0.7f, -1.1f, 2.5f, 1.0f);
    // Although vectors are rows, a * b applies b first, which is the reverse of the textbook
    // row-vector product. Swapping the factors anywhere changes the result. The wider tolerance
    // leaves room for rounding along two different routes.
    ExpectNear((a * b).Transform(v), a.Transform(b.Transform(v)), 1e-4f);
    Matrix44 c = a;
    c *= b;
    ExpectNear(c, a * b);

    const Matrix33 a3 = a.GetMatrix33(), b3 = b.GetMatrix33();
    const Vector3 v3(0.7f, -1.1f, 2.5f);
    ExpectNear((a3 * b3).Transform(v3), a3.Transform(b3.Transform(v3)), 1e-4f);
}

TEST(Matrix, EulerRotatesAboutXThenYThenZ)
{
    const Vector3 angles(0.3f, -0.7f, 1.1f);
    Matrix33 euler;
    Matrix33::FromEuler(euler, angles);
    // The right factor acts first, so the x rotation stands last in this product.
    const Matrix33 stepwise = AxisRotation(angles.z, Vector3(0, 0, 1)) * AxisRotation(angles.y, Vector3(0, 1, 0)) *
                              AxisRotation(angles.x, Vector3(1, 0, 0));
    for (int i = 0; i < 3; ++i)
        ExpectNear(euler.rows[i], stepwise.rows[i]);

    // A quarter turn about x takes y to z.
    Matrix33::FromEuler(euler, Vector3(kHalfPi, 0.0f, 0.0f));
    ExpectNear(euler.Transform(Vector3(0.0f, 1.0f, 0.0f)), Vector3(0.0f, 0.0f, 1.0f));

    const Matrix44 m = Matrix44::MakeRotationEuler(angles);
    Matrix33::FromEuler(euler, angles);
    for (int i = 0; i < 3; ++i)
        ExpectNear(m.rows[i], Vector4(euler.rows[i], 0.0f));
    ExpectNear(m.rows[3], Vector4::UnitW());
}

TEST(Matrix, AxisAngleAndNamedRotations)
{
    const Matrix33 aboutZ = AxisRotation(0.8f, Vector3(0.0f, 0.0f, 1.0f));
    const Matrix33 rz = Matrix44::MakeRotationZ(0.8f).GetMatrix33();
    for (int i = 0; i < 3; ++i)
        ExpectNear(aboutZ.rows[i], rz.rows[i]);

    const Matrix33 aboutY = AxisRotation(0.8f, Vector3(0.0f, 1.0f, 0.0f));
    const Matrix33 ry = Matrix44::MakeRotationY(0.8f).GetMatrix33();
    for (int i = 0; i < 3; ++i)
        ExpectNear(aboutY.rows[i], ry.rows[i]);

    // The axis itself stays put; a perpendicular vector turns by the angle.
    const Vector3 axis = Normalise(Vector3(1.0f, 2.0f, -2.0f));
    const Matrix33 r = AxisRotation(1.0f, axis);
    ExpectNear(r.Transform(axis), axis);
    // The cross product with the axis is perpendicular to it. As side has unit length and stays so
    // when turned, its dot product with its turned self is the cosine of the angle.
    const Vector3 side = Normalise(Cross(axis, Vector3(0.0f, 0.0f, 1.0f)));
    EXPECT_NEAR(Dot(r.Transform(side), side), std::cos(1.0f), 1e-5f);

    const Matrix44 s = Matrix44::MakeScale(Vector3(2.0f, 3.0f, 4.0f));
    ExpectNear(s.Transform(Vector4(1.0f, 1.0f, 1.0f, 1.0f)), Vector4(2.0f, 3.0f, 4.0f, 1.0f));
}

TEST(Matrix, InversesUndoTheirMatrixAndSingularOnesAreNotFinite)
{
    const Matrix44 m = General();
    // Both orders are checked, since the inverse has to cancel the matrix from either side.
    ExpectNear(m * Matrix44::Inverse(m), Matrix44::Identity(), 1e-5f);
    ExpectNear(Matrix44::Inverse(m) * m, Matrix44::Identity(), 1e-5f);

    const Matrix33 m3 = m.GetMatrix33();
    const Matrix33 product = m3 * Inverse(m3);
    ExpectNear(product.rows[0], Vector3(1, 0, 0));
    ExpectNear(product.rows[1], Vector3(0, 1, 0));
    ExpectNear(product.rows[2], Vector3(0, 0, 1));

    // Row 1 is twice row 0, so the determinant is 0. The inverse reports this through infinite or
    // NaN elements and not by an error, so a caller that may hold a singular matrix has to test
    // the result.
    const Matrix33 flat(Vector3(1, 2, 3), Vector3(2, 4, 6), Vector3(0, 1, 0));
    EXPECT_FALSE(std::isfinite(Inverse(flat).rows[0].x));
    Matrix44 flat44 = Matrix44::Identity();
    flat44.SetRow(1, Vector4(2.0f, 0.0f, 0.0f, 0.0f));
    flat44.SetRow(0, Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(std::isfinite(Matrix44::Inverse(flat44).rows[0].x));
}

TEST(Matrix, ElementAccessors)
{
    Matrix44 m = General();
    // Indices are row, then column: row 1 of General is (0.3, 1.5, -0.4, 0), so element (1, 2) is
    // its z.
    EXPECT_EQ(m.GetElement(1, 2), -0.4f);
    m.SetElement(1, 2, 9.0f);
    EXPECT_EQ(m.rows[1].z, 9.0f);
    ExpectNear(m.GetColumn(0), Vector4(2.0f, 0.3f, 0.1f, 4.0f));
    ExpectNear(m.GetTranslation(), Vector3(4.0f, -2.0f, 7.0f));
    m.SetTranslation(Vector3(1.0f, 2.0f, 3.0f));
    ExpectNear(m.rows[3], Vector4(1.0f, 2.0f, 3.0f, 1.0f));

    Matrix33 t;
    Matrix33::GetTranspose(t, m.GetMatrix33());
    ExpectNear(t.rows[0], Vector3(2.0f, 0.3f, 0.1f));
    // With source and destination the same, each element must be read before its mirror image
    // overwrites it. The second transpose brings back row 0 as (2, 0.5, 0).
    Matrix33::GetTranspose(t, t); // in place
    ExpectNear(t.rows[0], Vector3(2.0f, 0.5f, 0.0f));

    Matrix44 placed;
    placed.Set(m.GetMatrix33(), Vector3(8.0f, 9.0f, 10.0f));
    // The 9 is the element set above, carried over by GetMatrix33. Set also has to fill the w
    // column, with 0 in the first three rows and 1 in the translation row.
    ExpectNear(placed.rows[1], Vector4(0.3f, 1.5f, 9.0f, 0.0f));
    ExpectNear(placed.rows[3], Vector4(8.0f, 9.0f, 10.0f, 1.0f));
}
