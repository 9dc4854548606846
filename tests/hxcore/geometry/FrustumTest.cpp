/*
 * Checks a view frustum's corners, planes and containment queries on a symmetric view whose sides
 * lie at 45 degrees, so expected values can be read straight off the coordinates. The fixture
 * gives each test a fresh frustum, with the projection set on construction and then the view.
 * Containment answers are graded: 2 for fully inside, 1 for partly inside and 0 for outside. The
 * last test covers the order of calls needed when the projection changes later.
 */
#include "../maths/MathsExpect.h"

#include "hxcore/geometry/AABB.h"
#include "hxcore/geometry/Frustum.h"

#include <gtest/gtest.h>

#include <numbers>

using hxTest::ExpectNear;

namespace {

// Eye at the origin looking down +z; a 90 degree square view from z = 1 to z = 10,
// so the side planes are x = +-z and y = +-z.
class FrustumFixture : public testing::Test {
protected:
    FrustumFixture() : frustum(std::numbers::pi_v<float> / 2.0f, 1.0f, 1.0f, 10.0f)
    {
        // This call also brings corners and planes up to date, as most tests query them without
        // calling Update. The second vector is not unit length, yet the near centre must still
        // land at z = 1.
        frustum.SetView(Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(1, 0, 0), Vector3(0, 1, 0));
    }
    Frustum frustum;
};

} // namespace

TEST_F(FrustumFixture, CornersAndOutwardPlanes)
{
    // Half the height at depth z is z * tan(45 degrees) = z, hence 1 at the near plane and 10 at
    // the far one.
    ExpectNear(frustum.GetCorner(Frustum::NearTopRight), Vector3(1, 1, 1));
    ExpectNear(frustum.GetCorner(Frustum::FarBottomLeft), Vector3(-10, -10, 10));
    ExpectNear(frustum.GetNearCentre(), Vector3(0, 0, 1));
    ExpectNear(frustum.GetFarCentre(), Vector3(0, 0, 10));

    const float s = std::numbers::sqrt2_v<float> / 2.0f;
    // Normals point out of the view, so a positive distance to a plane means outside it. The top
    // plane is y = z, and its outward side is up and back towards the eye.
    ExpectNear(frustum.GetPlane(Frustum::Top).GetNormal(), Vector3(0, s, -s));
    ExpectNear(frustum.GetPlane(Frustum::Bottom).GetNormal(), Vector3(0, -s, -s));
    ExpectNear(frustum.GetPlane(Frustum::Right).GetNormal(), Vector3(s, 0, -s));
    ExpectNear(frustum.GetPlane(Frustum::Left).GetNormal(), Vector3(-s, 0, -s));
    ExpectNear(frustum.GetPlane(Frustum::Near).GetNormal(), Vector3(0, 0, -1));
    ExpectNear(frustum.GetPlane(Frustum::Far).GetNormal(), Vector3(0, 0, 1));

    // Width and height are measured from the view axis to one side: at depth 4 the view spans -4
    // to 4 and the answer is 4. GetDistanceForWidth inverts this.
    EXPECT_NEAR(frustum.GetWidthAt(4.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(frustum.GetHeightAt(4.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(frustum.GetDistanceForWidth(3.0f), 3.0f, 1e-5f);
}

TEST_F(FrustumFixture, PointsAndSpheres)
{
    struct PointCase {
        Vector3 p;
        int expected;
    };
    // Points on the near and far planes count as inside. (6, 0, 5) is out because the side plane
    // sits at x = 5 at that depth.
    const PointCase points[] = {
        {{0, 0, 5}, 2},  {{0, 0, 1}, 2} /* on the near plane */,
        {{0, 0, 10}, 2}, {{0, 0, 0.5f}, 0},
        {{0, 0, 11}, 0}, {{6, 0, 5}, 0},
        {{0, -6, 5}, 0},
    };
    for (const PointCase& c : points)
        EXPECT_EQ(frustum.ContainsPoint(c.p), c.expected) << c.p.x << ", " << c.p.y << ", " << c.p.z;

    struct SphereCase {
        Vector3 centre;
        float radius;
        int expected;
    };
    // At z = 9.5 a radius of 1 reaches 10.5 and crosses the far plane. At 11 the sphere just
    // touches it and still gives 1; at 11.5 its nearest point is 10.5, giving 0.
    const SphereCase spheres[] = {
        {{0, 0, 5}, 1.0f, 2},     {{0, 0, 9.5f}, 1.0f, 1}, {{0, 0, 11}, 1.0f, 1} /* touches far */,
        {{0, 0, 11.5f}, 1.0f, 0}, {{20, 0, 5}, 1.0f, 0},
    };
    for (const SphereCase& c : spheres)
        EXPECT_EQ(frustum.ContainsSphere(c.centre, c.radius), c.expected) << c.centre.z << " r " << c.radius;
}

TEST_F(FrustumFixture, Boxes)
{
    struct BoxCase {
        Vector3 centre;
        float size;
        int expected;
    };
    // A vertex on a plane is not enough for 2, unlike a single point. The size 40 box has no
    // vertex inside the view, so finding vertices outside must not by itself lead to 0.
    const BoxCase boxes[] = {
        {{0, 0, 5}, 2.0f, 2},
        {{0, 0, 10}, 2.0f, 1},
        {{0, 0, 9}, 2.0f, 1} /* farthest vertex on the far plane */,
        {{0, 0, 12}, 2.0f, 0},
        {{0, 0, 0}, 1.0f, 0},
        {{30, 0, 5}, 2.0f, 0},
        {{0, 0, 5}, 40.0f, 1} /* encloses the whole frustum */,
    };
    for (const BoxCase& c : boxes)
        EXPECT_EQ(frustum.ContainsAABB(AABB(c.centre, c.size, c.size, c.size)), c.expected)
            << c.centre.x << ", " << c.centre.z << " size " << c.size;
}

TEST_F(FrustumFixture, ProjectionWaitsForTheNextUpdate)
{
    // At depth 5 the first view reaches x = 5, short of 8. With an angle of 2.5 it reaches 5 *
    // tan(1.25), about 15.
    const Vector3 wide(8.0f, 0.0f, 5.0f);
    frustum.SetProjection(2.5f, 1.0f, 1.0f, 10.0f);
    EXPECT_EQ(frustum.ContainsPoint(wide), 0);
    frustum.Update();
    EXPECT_EQ(frustum.ContainsPoint(wide), 2);

    // GetScaled fills another frustum and leaves its source alone, while Scale changes the frustum
    // itself. Neither needs an Update before the next query.
    Frustum narrow;
    frustum.GetScaled(narrow, 0.1f);
    EXPECT_EQ(narrow.ContainsPoint(wide), 0);
    EXPECT_EQ(frustum.ContainsPoint(wide), 2);
    frustum.Scale(0.1f);
    EXPECT_EQ(frustum.ContainsPoint(wide), 0);
}
