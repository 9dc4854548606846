/*
 * Derives a plane's unit normal and offset, and finds where a line meets it.
 */
#include "hxcore/geometry/Plane.h"

void Plane::SetFromPoints(const Vector3& a, const Vector3& b, const Vector3& c)
{
    mNormal = Normalise(Cross(a - b, c - b));
    mPoint = (a + c) * 0.5f;
    mD = -Dot(mNormal, mPoint);
}

void Plane::SetFromNormalPoint(const Vector3& normal, const Vector3& point)
{
    mPoint = point;
    mNormal = Normalise(normal);
    mD = -Dot(mNormal, mPoint);
}

bool Plane::IntersectSegment(const Vector3& from, const Vector3& to, float& distance) const
{
    const float den = Dot(mNormal, Normalise(to - from));
    if (den == 0.0f)
        return false;
    // Solves normal . (from + t * direction) + d = 0 for t; a negative t lies behind the start.
    distance = -(Dot(mNormal, from) + mD) / den;
    return distance >= 0.0f;
}
