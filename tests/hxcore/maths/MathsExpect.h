/*
 * Compares vectors and matrices component by component within an absolute tolerance; the matrix
 * form hands its rows to the Vector4 form, so each component that is off is reported separately
 * and the test carries on.
 */
#pragma once

#include "hxcore/maths/Matrix44.h"

#include <gtest/gtest.h>

namespace hxTest {

inline void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline void ExpectNear(const Vector4& a, const Vector4& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

inline void ExpectNear(const Matrix44& a, const Matrix44& b, float eps = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        ExpectNear(a.rows[r], b.rows[r], eps);
}

} // namespace hxTest
