/*
 * Checks axis-aligned boxes, oriented boxes, planes and rectangles against results worked out by
 * hand on small shapes. Each test builds its own shapes, so the tests share no state and can run
 * in any order. The oriented-box tests lean on TurnedBox, whose quarter turn moves edges onto
 * other world axes and so exposes a mixed-up axis or sign. Much of the value lies in the borders:
 * whether touching counts as a hit differs from one query to the next, and callers depend on it.
 */
#include "../maths/MathsExpect.h"

#include "hxcore/geometry/AABB.h"
#include "hxcore/geometry/OBB.h"
#include "hxcore/geometry/Rect.h"

#include <gtest/gtest.h>

#include <numbers>

using hxTest::ExpectNear;

TEST(AABB, RaySlabs)
{
    // Three floats after the centre are full edge lengths, so 2 reaches 1 unit to either side.
    const AABB box(Vector3(0, 0, 0), 2.0f, 2.0f, 2.0f); // -1..1
    struct Case {
        const char* name;
        Vector3 from, to;
        bool hit;
        float nearDistance, farDistance;
    };
    // The second point only gives a direction: in the second row it stops at x = -4, yet the hit
    // at x = -1 is still reported. Distances are world units from the first point. The diagonal
    // enters at (-1, -1), 2 * sqrt(2) = 2.828 away, and leaves at (1, 1), 4 * sqrt(2) = 5.657
    // away.
    const Case cases[] = {
        {"through from outside", {-5, 0, 0}, {5, 0, 0}, true, 4.0f, 6.0f},
        {"segment shorter than the hit", {-5, 0, 0}, {-4, 0, 0}, true, 4.0f, 6.0f},
        {"from inside gives the exit twice", {0, 0, 0}, {0, 3, 0}, true, 1.0f, 1.0f},
        {"diagonal", {-3, -3, 0}, {0, 0, 0}, true, 2.828427f, 5.656854f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1, which no case expects, shows up an output that was never written.
        float nearDistance = -1.0f, farDistance = -1.0f;
        ASSERT_EQ(box.IntersectRay(c.from, c.to, nearDistance, farDistance), c.hit);
        EXPECT_NEAR(nearDistance, c.nearDistance, 1e-4f);
        EXPECT_NEAR(farDistance, c.farDistance, 1e-4f);
    }

    const Vector3 misses[][2] = {
        {{5, 0, 0}, {10, 0, 0}},  // points away
        {{-5, 2, 0}, {5, 2, 0}},  // parallel to the y slab, outside it
        {{-5, 0, 0}, {-5, 5, 0}}, // passes beside the box
    };
    for (const auto& m : misses) {
        // Left unset because the distances are not read after a miss.
        float nearDistance, farDistance;
        EXPECT_FALSE(box.IntersectRay(m[0], m[1], nearDistance, farDistance)) << m[0].x << ", " << m[0].y;
    }
}

TEST(AABB, OverlapsAndContainment)
{
    const AABB box(Vector3(0, 0, 0), Vector3(2, 2, 2)); // min/max form: 0..2
    ExpectNear(box.GetCentre(), Vector3(1, 1, 1));
    EXPECT_TRUE(box.Intersects(AABB(Vector3(2, 0, 0), Vector3(3, 2, 2)))); // shared face
    EXPECT_FALSE(box.Intersects(AABB(Vector3(2.01f, 0, 0), Vector3(3, 2, 2))));
    // The nearest box point is (2, 1, 1), exactly one radius away. The sphere test is strict,
    // unlike the box test above, where a shared face counts as overlap.
    EXPECT_FALSE(box.IntersectsSphere(Vector3(3, 1, 1), 1.0f)); // touching only
    EXPECT_TRUE(box.IntersectsSphere(Vector3(3, 1, 1), 1.01f));
    EXPECT_TRUE(box.IntersectsSphere(Vector3(1, 1, 1), 0.1f));
    EXPECT_TRUE(box.ContainsPoint(Vector3(2, 0, 1)));
    EXPECT_FALSE(box.ContainsPoint(Vector3(2.01f, 0, 1)));
    // Containment includes the border: the inner box shares several faces with the outer one.
    EXPECT_TRUE(box.Contains(AABB(Vector3(0, 0, 0), Vector3(2, 1, 1))));
    EXPECT_FALSE(box.Contains(AABB(Vector3(-0.1f, 0, 0), Vector3(1, 1, 1))));

    Vector3 closest;
    // Each coordinate is clamped to the box by itself: x 5 becomes 2, y -1 becomes 0, and z 1 is
    // already inside.
    box.ClosestPoint(closest, Vector3(5, -1, 1));
    ExpectNear(closest, Vector3(2, 0, 1));
}

TEST(AABB, Growing)
{
    AABB box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Adding a point moves only the sides it lies beyond: x max goes from 1 to 3 and y min from 0
    // to -1, while z 0.5 changes nothing.
    box += Vector3(3, -1, 0.5f);
    Vector3 lo, hi;
    box.GetMinMax(lo, hi);
    ExpectNear(lo, Vector3(0, -1, 0));
    ExpectNear(hi, Vector3(3, 1, 1));

    const AABB grown = box + AABB(Vector3(-2, 0, 0), Vector3(-1, 5, 1));
    grown.GetMinMax(lo, hi);
    ExpectNear(lo, Vector3(-2, -1, 0));
    ExpectNear(hi, Vector3(3, 5, 1));
    box.GetMinMax(lo, hi);
    ExpectNear(lo, Vector3(0, -1, 0)); // the original is untouched

    // Scaling works about the centre, not the origin: size (3, 2, 1) doubles while the centre
    // stays at (1.5, 0, 0.5).
    const AABB doubled = box * 2.0f;
    ExpectNear(doubled.GetSize(), Vector3(6, 4, 2));
    ExpectNear(doubled.GetCentre(), box.GetCentre());
    ExpectNear(doubled.GetMidPoint(), box.GetCentre());
}

namespace {

// A box of edge lengths 4 (x), 2 (y), 1 (z) turned a quarter about z: its x axis points along world y.
OBB TurnedBox()
{
    Matrix33 rotation;
    Matrix33::FromEuler(rotation, Vector3(0.0f, 0.0f, std::numbers::pi_v<float> / 2.0f));
    return OBB(Vector3(10, 0, 0), Vector3(4, 2, 1), rotation);
}

} // namespace

TEST(OBB, AxesCornersAndBounds)
{
    const OBB box = TurnedBox();
    // Axes are stored in reverse order, z edge first and x edge last, and their length is the full
    // edge. The x edge of 4 therefore comes back as axis 2, turned onto world y.
    ExpectNear(box.GetAxis0(), Vector3(0, 0, 1));
    ExpectNear(box.GetAxis2(), Vector3(0, 4, 0));
    float a, b, c;
    box.GetExtents(a, b, c);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(c, 4.0f);

    Vector3 corners[8];
    box.GetCorners(corners);
    // Corner 0 is the centre minus half of each axis, corner 5 the centre plus half of each. The
    // turned y edge is (-2, 0, 0), so subtracting its half gives x = 10 + 1 = 11.
    ExpectNear(corners[0], Vector3(11, -2, -0.5f));
    ExpectNear(corners[5], Vector3(9, 2, 0.5f));

    Vector3 lo, hi;
    ASSERT_TRUE(box.GetMinMax(&lo, &hi));
    ExpectNear(lo, Vector3(9, -2, -0.5f));
    ExpectNear(hi, Vector3(11, 2, 0.5f)); // corner 0 is the largest along x
    // Both outputs are required; a null one makes the call return false.
    EXPECT_FALSE(box.GetMinMax(&lo, nullptr));

    // Going through an AABB loses the turn: the new box takes world axes, so axis 2 is now the x
    // size of 2 rather than the old edge of 4.
    const AABB bounds(box);
    ExpectNear(bounds.GetSize(), Vector3(2, 4, 1));
    const OBB back(bounds);
    ExpectNear(back.GetAxis2(), Vector3(2, 0, 0));

    OBB fromMatrix;
    Matrix44 m;
    box.GetMatrix(m);
    // The matrix has to carry edge lengths as well as directions, or axis 1 would not survive the
    // round trip.
    fromMatrix.SetFromMatrix(m);
    ExpectNear(fromMatrix.GetAxis1(), box.GetAxis1());
    ExpectNear(fromMatrix.GetCentre(), Vector3(10, 0, 0));

    // Changes length only: axis 2 goes from (0, 4, 0) to (0, 3, 0) and keeps its direction.
    fromMatrix.SetUniformExtent(3.0f);
    ExpectNear(fromMatrix.GetAxis2(), Vector3(0, 3, 0));
    // The reverse of the step above: the direction changes to world x and the length of 3 is kept.
    fromMatrix.SetOrientation(Vector3(1, 1, 1), Matrix33(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)));
    ExpectNear(fromMatrix.GetAxis2(), Vector3(3, 0, 0));
}

TEST(OBB, RayPointAndPlaneTests)
{
    const OBB box = TurnedBox(); // spans x 9..11, y -2..2, z -0.5..0.5
    float nearDistance, farDistance;
    // Starting at y = -10, the ray meets y = -2 after 8 units and y = 2 after 12.
    ASSERT_TRUE(box.IntersectRay(Vector3(10, -10, 0), Vector3(10, 10, 0), nearDistance, farDistance));
    EXPECT_NEAR(nearDistance, 8.0f, 1e-4f);
    EXPECT_NEAR(farDistance, 12.0f, 1e-4f);
    EXPECT_FALSE(box.IntersectRay(Vector3(12, -10, 0), Vector3(12, 10, 0), nearDistance, farDistance));

    EXPECT_TRUE(box.ContainsPoint(Vector3(10.9f, 1.9f, 0.4f)));
    EXPECT_FALSE(box.ContainsPoint(Vector3(10.9f, 2.1f, 0.4f)));
    // A box with an edge this thin contains no point, not even its own centre.
    EXPECT_FALSE(
        OBB(Vector3(0, 0, 0), Vector3(1, 1, 0.00001f), Matrix33(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)))
            .ContainsPoint(Vector3(0, 0, 0)));
    // This constructor takes the three edges as vectors. A y edge of 1 fits; in the next check an
    // edge of 5 reaches 2.5 from the centre, past the outer box's 2.
    EXPECT_TRUE(box.ContainsOBB(OBB(Vector3(10, 0, 0), Vector3(0, 0, 0.5f), Vector3(0, 1, 0), Vector3(1, 0, 0))));
    EXPECT_FALSE(box.ContainsOBB(OBB(Vector3(10, 0, 0), Vector3(0, 0, 0.5f), Vector3(0, 5, 0), Vector3(1, 0, 0))));
    EXPECT_FALSE(box.IntersectOBB(box));

    float gap = -1.0f;
    // The gap is 0 when the plane cuts the box, otherwise the signed distance to the nearest part
    // of it. Against x = 6 the box starts at 9, giving 3; against y = 5 it ends at 2, behind the
    // normal, giving -3.
    EXPECT_TRUE(box.IntersectPlane(Plane(Vector3(1, 0, 0), Vector3(10.5f, 0, 0)), gap));
    EXPECT_EQ(gap, 0.0f);
    EXPECT_FALSE(box.IntersectPlane(Plane(Vector3(1, 0, 0), Vector3(6, 0, 0)), gap));
    EXPECT_NEAR(gap, 3.0f, 1e-5f);
    EXPECT_FALSE(box.IntersectPlane(Plane(Vector3(0, 1, 0), Vector3(0, 5, 0)), gap));
    EXPECT_NEAR(gap, -3.0f, 1e-5f);
}

TEST(OBB, FlatBoxKeepsADirectionForItsZeroAxis)
{
    // A flat box's zero edge takes the direction perpendicular to the other two.
    Matrix33 turned;
    Matrix33::FromEuler(turned, Vector3(0.0f, 0.0f, std::numbers::pi_v<float> / 2.0f));
    struct Case {
        const char* name;
        OBB box;
        Vector3 from, to;
        // Expected for the far distance too, since a box without thickness is entered and left at
        // the same point.
        float nearDistance;
        Vector3 uniformAxis0, uniformAxis1, uniformAxis2; // after SetUniformExtent(2)
    };
    // The rays run along the flat direction, where a lost axis would show. In the first row the
    // box lies at z = 3 and the ray starts at z = -7, so it hits after 10.
    const Case cases[] = {
        {"flat in z",
         OBB(AABB(Vector3(1, 2, 3), 4.0f, 2.0f, 0.0f)),
         {1, 2, -7},
         {1, 2, 13},
         10.0f,
         {0, 0, 2},
         {0, 2, 0},
         {2, 0, 0}},
        {"flat in y",
         OBB(AABB(Vector3(0, 0, 0), 4.0f, 0.0f, 2.0f)),
         {0.5f, 5, 0.5f},
         {0.5f, -5, 0.5f},
         5.0f,
         {0, 0, 2},
         {0, 2, 0},
         {2, 0, 0}},
        {"flat in x",
         OBB(AABB(Vector3(0, 0, 0), 0.0f, 4.0f, 2.0f)),
         {-3, 1, 0},
         {3, 1, 0},
         3.0f,
         {0, 0, 2},
         {0, 2, 0},
         {2, 0, 0}},
        {"turned, flat in x",
         OBB(Vector3(10, 0, 0), Vector3(0, 2, 1), turned),
         {10, -4, 0},
         {10, 4, 0},
         4.0f,
         {0, 0, 2},
         {-2, 0, 0},
         {0, 2, 0}},
    };
    for (const Case& c : cases) {
        float nearDistance = -1.0f, farDistance = -1.0f;
        EXPECT_TRUE(c.box.IntersectRay(c.from, c.to, nearDistance, farDistance)) << c.name;
        EXPECT_NEAR(nearDistance, c.nearDistance, 1e-4f) << c.name;
        EXPECT_NEAR(farDistance, c.nearDistance, 1e-4f) << c.name;
        // Shifting both ends keeps the direction but takes the ray past the box, so a flat box
        // must not accept just any ray.
        EXPECT_FALSE(
            c.box.IntersectRay(c.from + Vector3(20, 20, 20), c.to + Vector3(20, 20, 20), nearDistance, farDistance))
            << c.name;

        OBB uniform = c.box;
        // A zero-length axis can only grow to 2 if its direction was kept; scaling the zero vector
        // would leave it at zero.
        uniform.SetUniformExtent(2.0f);
        SCOPED_TRACE(c.name);
        ExpectNear(uniform.GetAxis0(), c.uniformAxis0);
        ExpectNear(uniform.GetAxis1(), c.uniformAxis1);
        ExpectNear(uniform.GetAxis2(), c.uniformAxis2);
        ExpectNear(uniform.GetCentre(), c.box.GetCentre());
    }
}

TEST(Plane, FromPointsNormalAndSegment)
{
    // Point order decides the side the normal faces. Here (p1 - p0) x (p2 - p0) is (0, -1, 0) and
    // the normal is its opposite, so swapping two points would flip the sign of DistanceTo.
    const Plane plane(Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 1, 1)); // y = 1
    ExpectNear(plane.GetNormal(), Vector3(0, 0, 0) - Vector3(0, -1, 0));
    EXPECT_FLOAT_EQ(plane.DistanceTo(Vector3(5, 3, 5)), 2.0f);
    // Halfway between the first and third points, not the mean of the three, which would be about
    // (0.67, 1, 0.33).
    ExpectNear(plane.GetPoint(), Vector3(0.5f, 1, 0.5f));

    // The normal is scaled to unit length, and D is minus its dot product with the point: -(1 * 2)
    // = -2.
    const Plane ground(Vector3(0, 4, 0), Vector3(0, 2, 0));
    ExpectNear(ground.GetNormal(), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(ground.GetD(), -2.0f);
    float t = 0.0f;
    // The second point is only a direction here as well: the piece ends at y = 4, but the plane at
    // y = 2 is still found, 3 units from the start. Pointing away or running parallel gives false.
    EXPECT_TRUE(ground.IntersectSegment(Vector3(0, 5, 0), Vector3(0, 4, 0), t));
    EXPECT_FLOAT_EQ(t, 3.0f);
    EXPECT_FALSE(ground.IntersectSegment(Vector3(0, 5, 0), Vector3(0, 6, 0), t));
    EXPECT_FALSE(ground.IntersectSegment(Vector3(0, 5, 0), Vector3(3, 5, 0), t));
}

TEST(Rect, CentreFormBorderAndEquality)
{
    const Rect r(Vector3(0, 0, 0), 2.0f, 4.0f);
    EXPECT_EQ(r.GetTop(), 2.0f);
    EXPECT_EQ(r.GetBottom(), -2.0f);
    EXPECT_EQ(r.GetLeft(), -1.0f);
    EXPECT_EQ(r.GetRight(), 1.0f);
    // The four-float form is ordered top, left, bottom, right.
    EXPECT_TRUE(r == Rect(2.0f, -1.0f, -2.0f, 1.0f));
    EXPECT_TRUE(r != Rect(2.0f, -1.0f, -2.0f, 1.5f));
    EXPECT_TRUE(r.ContainsPoint(Vector3(0.9f, -1.9f, 0)));
    // Points on the border are outside, unlike AABB::ContainsPoint, which accepts them.
    EXPECT_FALSE(r.ContainsPoint(Vector3(1.0f, 0, 0)));
    EXPECT_FALSE(r.ContainsPoint(Vector3(0, 2.0f, 0)));

    // Top lies below bottom and left is right of right; width and height still come out positive,
    // and the centre is the plain average, (3 + 1) / 2 = 2.
    const Rect flipped(-2.0f, 3.0f, 2.0f, 1.0f);
    EXPECT_EQ(flipped.GetWidth(), 2.0f);
    EXPECT_EQ(flipped.GetHeight(), 4.0f);
    Vector3 c;
    flipped.GetCentre(c);
    ExpectNear(c, Vector3(2.0f, 0.0f, 0.0f));
}
