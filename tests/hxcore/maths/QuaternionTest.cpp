/*
 * Checks the conversion from rotation matrix to quaternion, stored as x, y, z, w. Known rotations
 * are compared with their exact quaternions. Arbitrary ones are compared by effect: a vector
 * turned by the quaternion must land where the matrix puts it, with angles chosen so that the
 * different cases of the conversion are taken.
 */
#include "MathsExpect.h"

#include <gtest/gtest.h>

#include <numbers>

using hxTest::ExpectNear;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Vector4 QuaternionOf(const Matrix33& m)
{
    Vector4 q;
    q.SetFromRotation(m);
    return q;
}

Matrix33 Euler(float x, float y, float z)
{
    Matrix33 m;
    Matrix33::FromEuler(m, Vector3(x, y, z));
    return m;
}

} // namespace

TEST(Quaternion, KnownRotations)
{
    ExpectNear(QuaternionOf(Euler(0.0f, 0.0f, 0.0f)), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    // Trace -1: the x case.
    const Matrix33 halfTurnX(Vector3(1, 0, 0), Vector3(0, -1, 0), Vector3(0, 0, -1));
    // In a half turn w is cos(90 degrees) = 0, so the other components cannot be found by dividing
    // by w. The conversion starts from the largest diagonal element instead, here x with 1 against
    // -1 and -1.
    ExpectNear(QuaternionOf(halfTurnX), Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    const Matrix33 halfTurnY(Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, -1));
    ExpectNear(QuaternionOf(halfTurnY), Vector4(0.0f, 1.0f, 0.0f, 0.0f));
    const Matrix33 halfTurnZ(Vector3(-1, 0, 0), Vector3(0, -1, 0), Vector3(0, 0, 1));
    ExpectNear(QuaternionOf(halfTurnZ), Vector4(0.0f, 0.0f, 1.0f, 0.0f));
}

// Every branch of the matrix-to-quaternion conversion must rotate like the matrix it came from.
TEST(Quaternion, RotatesLikeItsMatrixInEveryBranch)
{
    // The last set has a trace of about -0.05, just below the value where the first case takes
    // over.
    const Vector3 cases[] = {
        {0.3f, -0.7f, 1.1f},      // trace >= 0
        {kPi * 0.9f, 0.1f, 0.2f}, // x largest
        {0.1f, kPi * 0.9f, 0.3f}, // y largest
        {0.2f, 0.1f, kPi * 0.9f}, // z largest
        {2.5f, -2.0f, 1.7f},
    };
    const Vector3 v(0.4f, -1.3f, 2.2f);
    for (const Vector3& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << ", " << angles.y << ", " << angles.z);
        const Matrix33 m = Euler(angles.x, angles.y, angles.z);
        Vector3 rotated;
        // Comparing rotated vectors leaves the quaternion's sign open, because q and -q describe
        // the same rotation.
        RotateByQuaternion(rotated, QuaternionOf(m), v);
        ExpectNear(rotated, m.Transform(v), 1e-4f);
    }
}
