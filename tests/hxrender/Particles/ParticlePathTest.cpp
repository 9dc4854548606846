/*
 * Checks ParticlePath, which answers closest-point queries and evaluates positions along a list of
 * points. Results come back through the out vector and as the return value, which these tests
 * compare within a small tolerance. An empty path returns the query point unchanged.
 */
#include "hxrender/Particles/ParticlePath.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

const Vector4 kSquare[4] = {Vector4(0, 0, 0, 1), Vector4(10, 0, 0, 1), Vector4(10, 10, 0, 1), Vector4(0, 10, 0, 1)};

TEST(ParticlePath, PolylineClosestPointUsesUnboundedLines)
{
    const Vector4 line[2] = {Vector4(0, 0, 0, 1), Vector4(10, 0, 0, 1)};
    ParticlePath path(line, 2);
    Vector3 out;
    ExpectNear(path.ClosestPointOnPolyline(out, Vector3(5, 3, 0)), 5, 0, 0);
    // The segment ends at x = 10, yet the answer is 15: the projection is not clamped to the
    // segment.
    ExpectNear(path.ClosestPointOnPolyline(out, Vector3(15, 3, 0)), 15, 0, 0);
}

TEST(ParticlePath, EmptyPathAndZeroLengthSegmentsGiveNoCandidate)
{
    ParticlePath empty;
    Vector3 out;
    ExpectNear(empty.ClosestPointOnPolyline(out, Vector3(1, 2, 3)), 1, 2, 3);
    ExpectNear(empty.ClosestPoint(out, Vector3(1, 2, 3)), 1, 2, 3);

    const Vector4 same[2] = {Vector4(4, 4, 4, 1), Vector4(4, 4, 4, 1)};
    ParticlePath degenerate(same, 2);
    // A segment of length zero has no direction to project on, so the result is the path's own
    // point, not the query.
    ExpectNear(degenerate.ClosestPointOnPolyline(out, Vector3(0, 0, 0)), 4, 4, 4);
}

TEST(ParticlePath, EvaluateHitsPointsAtWholeFractions)
{
    ParticlePath path(kSquare, 4);
    Vector3 out;
    // With four points, fraction k / 4 lands on point k - 1, so 0.25 is the first point and 1 the
    // last.
    ExpectNear(path.Evaluate(out, 0.25f), 0, 0, 0);
    ExpectNear(path.Evaluate(out, 0.5f), 10, 0, 0);
    ExpectNear(path.Evaluate(out, 0.75f), 10, 10, 0);
    ExpectNear(path.Evaluate(out, 1.0f), 0, 10, 0);
}

TEST(ParticlePath, ClosestPointOnAPointReturnsThatPoint)
{
    ParticlePath path(kSquare, 4);
    Vector3 out;
    ExpectNear(path.ClosestPoint(out, Vector3(10, 10, 0)), 10, 10, 0);
}

TEST(ParticlePath, ReserveDropsOldPointsAndCopiesKeepThem)
{
    ParticlePath path(kSquare, 2);
    ParticlePath copy(path);
    // Reserve leaves zeroed points behind. The copy has its own storage and still reads the old
    // ones.
    path.Reserve(8);
    ExpectNear(path.GetPoint(1)->GetVector3(), 0, 0, 0);
    ExpectNear(copy.GetPoint(1)->GetVector3(), 10, 0, 0);
    EXPECT_EQ(copy.GetCount(), 2u);
}

} // namespace
