/*
 * Builds a camera's view volume and classifies points, spheres and boxes against it. SetProjection
 * turns the field of view into half extents of the near and far rectangles, SetView stores the
 * camera's unit vectors, and Update combines both into corners and planes. The containment tests
 * read only the planes, so they reflect the last Update.
 */
#include "hxcore/geometry/Frustum.h"

#include "hxcore/geometry/AABB.h"

Frustum::Frustum(float fov, float aspect, float nearDistance, float farDistance)
    : mCorners(),
      mNearCentre(),
      mFarCentre(),
      mPosition(0.0f, 0.0f, 0.0f),
      mDirection(0.0f, 0.0f, 1.0f),
      mUp(0.0f, 1.0f, 0.0f),
      mRight(1.0f, 0.0f, 0.0f)
{
    SetProjection(fov, aspect, nearDistance, farDistance);
}

// The field of view is vertical and in radians. With tan(fov / 2) = 1, aspect 2 and near 10, the
// near half height is 10 and the half width 20.
void Frustum::SetProjection(float fov, float aspect, float nearDistance, float farDistance)
{
    mFov = fov;
    mAspect = aspect;
    mNear = nearDistance;
    mFar = farDistance;
    const float t = std::tan(fov * 0.5f);
    mNearHalfHeight = nearDistance * t;
    mNearHalfWidth = aspect * nearDistance * t;
    mFarHalfHeight = farDistance * t;
    mFarHalfWidth = aspect * farDistance * t;
}

void Frustum::SetView(const Vector3& position, const Vector3& target, const Vector3& right, const Vector3& up)
{
    mPosition = position;
    mDirection = Normalise(target - position);
    mUp = Normalise(up);
    mRight = Normalise(right);
    Update();
}

void Frustum::Update()
{
    mNearCentre = mPosition + mDirection * mNear;
    mFarCentre = mPosition + mDirection * mFar;

    const Vector3 nu = mUp * mNearHalfHeight, nr = mRight * mNearHalfWidth;
    const Vector3 fu = mUp * mFarHalfHeight, fr = mRight * mFarHalfWidth;
    mCorners[NearTopRight] = mNearCentre + nu + nr;
    mCorners[NearTopLeft] = mNearCentre + nu - nr;
    mCorners[NearBottomRight] = mNearCentre - nu + nr;
    mCorners[NearBottomLeft] = mNearCentre - nu - nr;
    mCorners[FarTopRight] = mFarCentre + fu + fr;
    mCorners[FarTopLeft] = mFarCentre + fu - fr;
    mCorners[FarBottomRight] = mFarCentre - fu + fr;
    mCorners[FarBottomLeft] = mFarCentre - fu - fr;

    // Point order makes every normal face outwards when right x up = direction.
    const Vector3* c = mCorners;
    // Five of the planes take an edge from the near rectangle, so the near distance must not be 0:
    // its corners would coincide and those planes would have no normal.
    mPlanes[Top].SetFromPoints(c[1], c[0], c[4]);
    mPlanes[Bottom].SetFromPoints(c[2], c[3], c[7]);
    mPlanes[Right].SetFromPoints(c[0], c[2], c[6]);
    mPlanes[Left].SetFromPoints(c[3], c[1], c[7]);
    mPlanes[Near].SetFromPoints(c[0], c[1], c[3]);
    mPlanes[Far].SetFromPoints(c[5], c[4], c[6]);
}

// Widens or narrows the cross-section while near and far stay put. Repeated calls multiply, and
// SetProjection sets the half extents afresh.
void Frustum::Scale(float s)
{
    mNearHalfWidth *= s;
    mNearHalfHeight *= s;
    mFarHalfWidth *= s;
    mFarHalfHeight *= s;
    Update();
}

void Frustum::GetScaled(Frustum& out, float s) const
{
    out = *this;
    out.Scale(s);
}

// A point on a plane counts as inside, and the answer is never 1.
int Frustum::ContainsPoint(const Vector3& p) const
{
    for (const Plane& plane : mPlanes)
        if (plane.DistanceTo(p) > 0.0f)
            return 0;
    return 2;
}

int Frustum::ContainsSphere(const Vector3& centre, float radius) const
{
    int result = 2;
    for (const Plane& plane : mPlanes) {
        const float d = plane.DistanceTo(centre);
        if (d > radius)
            return 0;
        // The loop goes on after a crossing because a later plane may still reject the sphere.
        // With radius 2, a distance of -5 is inside, -1 crosses and 3 is outside.
        if (-radius <= d)
            result = 1;
    }
    return result;
}

int Frustum::ContainsAABB(const AABB& box) const
{
    Vector3 lo, hi;
    box.GetMinMax(lo, hi);
    int result = 2;
    for (const Plane& plane : mPlanes) {
        const Vector3& n = plane.GetNormal();
        // The corner lying furthest against the normal: if even this one is in front of the plane,
        // the whole box is outside.
        const Vector3 nearest(n.x > 0.0f ? lo.x : hi.x, n.y > 0.0f ? lo.y : hi.y, n.z > 0.0f ? lo.z : hi.z);
        if (plane.DistanceTo(nearest) > 0.0f)
            return 0;
        const Vector3 farthest(n.x > 0.0f ? hi.x : lo.x, n.y > 0.0f ? hi.y : lo.y, n.z > 0.0f ? hi.z : lo.z);
        if (plane.DistanceTo(farthest) >= 0.0f)
            result = 1;
    }
    return result;
}

float Frustum::GetWidthAt(float distance) const { return std::tan(mFov * 0.5f) * distance * mAspect; }

float Frustum::GetHeightAt(float distance) const { return std::tan(mFov * 0.5f) * distance; }

// The inverse of GetWidthAt, so the width is a half width too.
float Frustum::GetDistanceForWidth(float width) const { return width / (std::tan(mFov * 0.5f) * mAspect); }
