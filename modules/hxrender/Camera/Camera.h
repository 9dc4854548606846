/*
 * Holds the matrices and culling frustum of a viewpoint and lets derived cameras replace how they
 * are set and read. LookAt changes the view matrix and frustum together, and the projection
 * setters do the same for the projection.
 */
#pragma once

#include "hxcore/geometry/Frustum.h"
#include "hxcore/maths/Matrix44.h"

// View, projection and culling frustum of one viewpoint; right-handed, the eye looks down -z.
class Camera {
public:
    explicit Camera(float aspect);
    virtual ~Camera() = default;

    virtual void Update() {}
    virtual void SetOrthographic(float left, float right, float bottom, float top, float nearDistance,
                                 float farDistance);
    virtual void SetPerspective(float fov, float aspect, float nearDistance, float farDistance);
    // Points at the member, so a kept pointer sees later changes and must not outlive the camera.
    virtual const Matrix44* GetProjectionMatrix() { return &mProjection; }
    virtual const Matrix44* GetViewMatrix() { return &mView; }
    virtual Vector3 GetPosition() { return mPosition; }
    virtual void LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
    virtual Frustum* GetFrustum() { return &mFrustum; }
    virtual void CopyFrom(const Camera& other);

protected:
    Matrix44 mView = Matrix44::Identity();
    Matrix44 mProjection = Matrix44::Identity();
    Frustum mFrustum;
    // A record of the last LookAt or CopyFrom; writing these three directly rebuilds neither view
    // nor frustum.
    Vector3 mPosition{0.0f, 0.0f, 10.0f};
    Vector3 mTarget{0.0f, 0.0f, 0.0f};
    Vector3 mUp{0.0f, 1.0f, 0.0f};
};

constexpr float kCameraFov = 0.7853982f;
constexpr float kCameraNear = 1.0f;
constexpr float kCameraFar = 5000.0f;
// Passed to the base by derived cameras that then give the frustum their own aspect.
constexpr float kCameraWideAspect = 1.7777778f;
