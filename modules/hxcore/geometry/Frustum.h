#pragma once

#include "hxcore/geometry/Plane.h"

class AABB;

// A camera's view volume: projection, eight corners and six planes whose normals point out.
// Containment tests answer 0 outside, 1 intersecting, 2 inside.
class Frustum {
public:
    enum Corner {
        NearTopRight,
        NearTopLeft,
        NearBottomRight,
        NearBottomLeft,
        FarTopRight,
        FarTopLeft,
        FarBottomRight,
        FarBottomLeft
    };
    enum PlaneIndex { Top, Bottom, Right, Left, Near, Far };

    Frustum() : Frustum(1.0471976f, 1.7777778f, 0.1f, 100.0f) {}
    Frustum(float fov, float aspect, float nearDistance, float farDistance);

    // Stores the projection; corners and planes wait for the next Update.
    void SetProjection(float fov, float aspect, float nearDistance, float farDistance);
    // Direction = normalise(target - position); up and right are normalised, not re-orthogonalised.
    void SetView(const Vector3& position, const Vector3& target, const Vector3& right, const Vector3& up);
    void Update();
    void Scale(float s);
    void GetScaled(Frustum& out, float s) const;

    int ContainsPoint(const Vector3& p) const;
    int ContainsSphere(const Vector3& centre, float radius) const;
    int ContainsAABB(const AABB& box) const;

    float GetNear() const { return mNear; }
    float GetFar() const { return mFar; }
    const Vector3& GetNearCentre() const { return mNearCentre; }
    const Vector3& GetFarCentre() const { return mFarCentre; }
    const Vector3& GetCorner(Corner i) const { return mCorners[i]; }
    const Plane& GetPlane(PlaneIndex i) const { return mPlanes[i]; }
    // Half extents at a distance from the eye.
    float GetWidthAt(float distance) const;
    float GetHeightAt(float distance) const;
    float GetDistanceForWidth(float width) const;

private:
    float mFov;
    float mAspect;
    float mNear, mFar;
    float mNearHalfWidth, mNearHalfHeight;
    float mFarHalfWidth, mFarHalfHeight;
    Vector3 mCorners[8];
    Plane mPlanes[6];
    Vector3 mNearCentre, mFarCentre;
    Vector3 mPosition;
    Vector3 mDirection;
    Vector3 mUp;
    Vector3 mRight;
};
