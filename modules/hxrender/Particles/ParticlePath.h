#pragma once

#include "hxcore/maths/Vector4.h"

#include <cstdint>
#include <vector>

// An ordered list of points that attractor and repulsor affectors pull or push particles along.
class ParticlePath {
public:
    ParticlePath() = default;
    ParticlePath(const Vector4* points, std::uint32_t n) { Set(points, n); }

    void Set(const Vector4* points, std::uint32_t n);
    // Makes room for n points; the old points are dropped and read as zero.
    void Reserve(std::uint32_t n);

    std::uint32_t GetCount() const { return mCount; }
    const Vector4* GetPoint(std::uint32_t i) const { return &mPoints[i]; }
    const Vector4* GetPoints() const { return mPoints.data(); }

    Vector3& ClosestPointOnPolyline(Vector3& out, const Vector3& position) const;
    static Vector3& CatmullRom(Vector3& out, float t, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                               const Vector3& p3);
    Vector3& Evaluate(Vector3& out, float t) const;
    Vector3& ClosestPoint(Vector3& out, const Vector3& position) const;

private:
    // Closest candidate on the infinite lines through the segments; segment is the index that gave it.
    Vector3 BestOnLines(const Vector3& position, std::uint32_t& segment) const;
    Vector3 At(std::uint32_t i) const { return mPoints[i].GetVector3(); }

    std::uint32_t mCount = 0;
    std::vector<Vector4> mPoints;
};
