#include "hxrender/Camera/Camera.h"

Camera::Camera(float aspect) : mFrustum(kCameraFov, aspect, kCameraNear, kCameraFar) {}

void Camera::SetOrthographic(float left, float right, float bottom, float top, float nearDistance, float farDistance)
{
    Matrix44::SetOrthographic(mProjection, left, right, bottom, top, nearDistance, farDistance);
    mFrustum.SetProjection(1.0f, 1.0f, nearDistance, farDistance);
}

void Camera::SetPerspective(float fov, float aspect, float nearDistance, float farDistance)
{
    Matrix44::SetPerspective(mProjection, fov, aspect, nearDistance, farDistance);
    mFrustum.SetProjection(fov, aspect, nearDistance, farDistance);
}

void Camera::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    BuildLookAtMatrix(mView, eye, target, up);
    mFrustum.SetView(eye, target, Cross(up, target - eye), up);
    mPosition = eye;
    mTarget = target;
    mUp = up;
}

void Camera::CopyFrom(const Camera& other)
{
    mView = other.mView;
    mProjection = other.mProjection;
    mFrustum = other.mFrustum;
    mPosition = other.mPosition;
    mTarget = other.mTarget;
    mUp = other.mUp;
}
