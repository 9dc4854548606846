#include "hxrender/Camera/Camera.h"

Camera::Camera(float aspect) : mFrustum(kCameraFov, aspect, kCameraNear, kCameraFar)
{
    // Cull as the identity view draws: eye at the origin looking down -z.
    mFrustum.SetView(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f), Vector3(-1.0f, 0.0f, 0.0f),
                     Vector3(0.0f, 1.0f, 0.0f));
}

void Camera::SetOrthographic(float left, float right, float bottom, float top, float nearDistance, float farDistance)
{
    Matrix44::SetOrthographic(mProjection, left, right, bottom, top, nearDistance, farDistance);
    // No Update: screen cameras use near 0, whose near corners coincide and give no near plane.
    mFrustum.SetProjection(1.0f, 1.0f, nearDistance, farDistance);
}

void Camera::SetPerspective(float fov, float aspect, float nearDistance, float farDistance)
{
    Matrix44::SetPerspective(mProjection, fov, aspect, nearDistance, farDistance);
    mFrustum.SetProjection(fov, aspect, nearDistance, farDistance);
    mFrustum.Update();
}

void Camera::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    BuildLookAtMatrix(mView, eye, target, up);
    // The view matrix makes up perpendicular to the view direction; the frustum must use the same up.
    const Vector3 right = Cross(up, target - eye);
    mFrustum.SetView(eye, target, right, Cross(Normalise(target - eye), Normalise(right)));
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
