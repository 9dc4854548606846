#pragma once

#include "hxcore/maths/Vector3.h"

// Unit normal, a point on the plane and d = -(normal . point).
class Plane {
public:
    Plane() : mNormal(0.0f, 1.0f, 0.0f), mPoint(0.0f, 0.0f, 0.0f), mD(0.0f) {}
    Plane(const Vector3& normal, const Vector3& point) { SetFromNormalPoint(normal, point); }
    Plane(const Vector3& a, const Vector3& b, const Vector3& c) { SetFromPoints(a, b, c); }

    // Normal = normalise((a - b) x (c - b)); the stored point is the midpoint of a and c.
    void SetFromPoints(const Vector3& a, const Vector3& b, const Vector3& c);
    void SetFromNormalPoint(const Vector3& normal, const Vector3& point);

    // Signed: positive on the side the normal points to.
    float DistanceTo(const Vector3& p) const { return Dot(mNormal, p) + mD; }

    // Distance t along the unit direction from -> to at which the line meets the plane;
    // true when t >= 0. The plane parallel to the line is never met.
    bool IntersectSegment(const Vector3& from, const Vector3& to, float& distance) const;

    const Vector3& GetNormal() const { return mNormal; }
    const Vector3& GetPoint() const { return mPoint; }
    float GetD() const { return mD; }

private:
    Vector3 mNormal;
    Vector3 mPoint;
    float mD;
};
