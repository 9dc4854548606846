#include "hxrender/Camera/OrbitCamera.h"

#include <cmath>

OrbitCamera::OrbitCamera(float aspect) : Camera(kCameraWideAspect)
{
    mFrustum.SetProjection(kCameraFov, aspect, kCameraNear, kCameraFar);
}

Vector3 OrbitCamera::GetPosition()
{
    const float cp = std::cos(mPitch);
    return mOrbitTarget + Vector3(-cp * std::sin(mYaw), std::sin(mPitch), cp * std::cos(mYaw)) * mDistance;
}

const Matrix44* OrbitCamera::GetViewMatrix()
{
    UpdateView();
    return &mView;
}

void OrbitCamera::SetTarget(float x, float y, float z)
{
    mOrbitTarget = Vector3(x, y, z);
    UpdateView();
}

void OrbitCamera::SetPitch(float pitch)
{
    mPitch = pitch;
    UpdateView();
}

void OrbitCamera::SetYaw(float yaw)
{
    mYaw = yaw;
    UpdateView();
}

void OrbitCamera::SetDistance(float distance)
{
    mDistance = distance;
    UpdateView();
}

void OrbitCamera::UpdateView()
{
    const Vector3 p = GetPosition();
    const Vector3 d = Normalise(mOrbitTarget - p);
    const Vector3 right = Normalise(Cross(d, Vector3(0.0f, 1.0f, 0.0f)));
    const Vector3 up = Normalise(Cross(right, d));
    BuildLookAtMatrix(mView, p, mOrbitTarget, up);
    mFrustum.SetView(p, mOrbitTarget, right * -1.0f, up);
}
