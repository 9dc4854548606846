/*
 * Keeps a list of points and finds the place on them nearest a position. BestOnLines picks the
 * best projection onto the lines through neighbouring points; ClosestPointOnPolyline returns it as
 * it is, while ClosestPoint turns it into a curve parameter that Evaluate feeds to CatmullRom. An
 * empty path still gives an answer.
 */
#include "hxrender/Particles/ParticlePath.h"

#include <algorithm>
#include <cmath>

void ParticlePath::Set(const Vector4* points, std::uint32_t n)
{
    Reserve(n);
    // mCount, not the size of the vector, says how many points are valid, since Reserve keeps a
    // larger vector when a shorter list follows.
    mCount = n;
    for (std::uint32_t i = 0; i < n; ++i) {
        mPoints[i] = points[i];
    }
}

void ParticlePath::Reserve(std::uint32_t n)
{
    if (mPoints.size() >= n) {
        return;
    }
    mPoints.assign(n, Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

Vector3 ParticlePath::BestOnLines(const Vector3& p, std::uint32_t& segment) const
{
    // The first point is the starting candidate, so a path whose points coincide still gives an
    // answer. Callers must rule out an empty path first.
    Vector3 best = At(0);
    segment = 0;
    for (std::uint32_t i = 0; i + 1 < mCount; ++i) {
        const Vector3 a = At(i);
        const Vector3 ab = At(i + 1) - a;
        const float lengthSq = LengthSquared(ab);
        if (lengthSq <= 0.0f) {
            continue; // a point, not a line: no candidate
        }
        const Vector3 q = a + ab * (Dot(p - a, ab) / lengthSq);
        if (Length(p - best) > Length(p - q)) {
            best = q;
            segment = i;
        }
    }
    return best;
}

Vector3& ParticlePath::ClosestPointOnPolyline(Vector3& out, const Vector3& position) const
{
    std::uint32_t segment = 0;
    out = mCount == 0 ? position : BestOnLines(position, segment);
    return out;
}

Vector3& ParticlePath::CatmullRom(Vector3& out, float t, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                  const Vector3& p3)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                       (3.0f * b - a - 3.0f * c + d) * t3);
    };
    // At t = 0 only b is left and at t = 1 only c, so the curve runs from p1 to p2.
    out = Vector3(axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z));
    return out;
}

Vector3& ParticlePath::Evaluate(Vector3& out, float t) const
{
    if (mCount == 0) {
        out = Vector3(0.0f, 0.0f, 0.0f);
        return out;
    }
    const float scaled = static_cast<float>(mCount) * t;
    const float s = std::floor(scaled);
    const float f = scaled - s;
    // Callers keep t at or above 1 / count; clamp so a stray t never reads outside the points.
    const std::int64_t last = static_cast<std::int64_t>(mCount) - 1;
    const std::int64_t c = std::clamp(static_cast<std::int64_t>(s) - 1, std::int64_t{0}, last);
    // At the ends a point stands in for its missing neighbour: with 4 points, c = 0 gives 0, 0, 1,
    // 2 and c = 3 gives 2, 3, 3, 3.
    const std::uint32_t i0 = static_cast<std::uint32_t>(c > 0 ? c - 1 : c);
    const std::uint32_t i1 = static_cast<std::uint32_t>(c);
    const std::uint32_t i2 = static_cast<std::uint32_t>(c + 1 <= last ? c + 1 : c);
    const std::uint32_t i3 = c + 2 <= last ? static_cast<std::uint32_t>(c + 2) : i2;
    return CatmullRom(out, f, At(i0), At(i1), At(i2), At(i3));
}

Vector3& ParticlePath::ClosestPoint(Vector3& out, const Vector3& position) const
{
    if (mCount < 2) {
        out = mCount == 0 ? position : At(0);
        return out;
    }
    std::uint32_t a = 0;
    const Vector3 best = BestOnLines(position, a);
    const float segmentLength = Length(At(a + 1) - At(a));
    const float along = segmentLength > 0.0f ? Length(best - At(a)) / segmentLength : 0.0f;
    // The inverse of the split in Evaluate: with 4 points, halfway along segment 1 gives t = 2.5 /
    // 4 = 0.625, which Evaluate turns back into point 1 and fraction 0.5.
    const float t = (along + static_cast<float>(a) + 1.0f) / static_cast<float>(mCount);
    return Evaluate(out, t);
}
