#include "hxrender/Camera/OrbitCamera.h"

#include <cmath>
#include <cstring>

OrbitCamera::OrbitCamera(float aspect) : Camera(kCameraWideAspect)
{
    mFrustum.SetProjection(kCameraFov, aspect, kCameraNear, kCameraFar);
    UpdateView(); // so a setter that changes nothing finds the view and frustum built
}

Vector3 OrbitCamera::GetPosition()
{
    const float cp = std::cos(mPitch);
    return mOrbitTarget + Vector3(-cp * std::sin(mYaw), std::sin(mPitch), cp * std::cos(mYaw)) * mDistance;
}

void OrbitCamera::SetOrthographic(float left, float right, float bottom, float top, float nearDistance,
                                  float farDistance)
{
    Camera::SetOrthographic(left, right, bottom, top, nearDistance, farDistance);
    UpdateView();
}

void OrbitCamera::SetPerspective(float fov, float aspect, float nearDistance, float farDistance)
{
    Camera::SetPerspective(fov, aspect, nearDistance, farDistance);
    UpdateView();
}

void OrbitCamera::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    Camera::LookAt(eye, target, up);
    UpdateView();
}

void OrbitCamera::CopyFrom(const Camera& other)
{
    Camera::CopyFrom(other);
    UpdateView();
}

namespace {

// Bit for bit, so a setter skips the rebuild only where it would store what the camera already holds.
bool Assign(float& field, float value)
{
    if (std::memcmp(&field, &value, sizeof value) == 0)
        return false;
    field = value;
    return true;
}

} // namespace

// The view depends on these four alone: a setter that changes nothing leaves it as it is.
void OrbitCamera::SetTarget(float x, float y, float z)
{
    // Each component is assigned, whatever the others did.
    bool moved = Assign(mOrbitTarget.x, x);
    moved = Assign(mOrbitTarget.y, y) || moved;
    moved = Assign(mOrbitTarget.z, z) || moved;
    if (moved)
        UpdateView();
}

void OrbitCamera::SetPitch(float pitch)
{
    if (Assign(mPitch, pitch))
        UpdateView();
}

void OrbitCamera::SetYaw(float yaw)
{
    if (Assign(mYaw, yaw))
        UpdateView();
}

void OrbitCamera::SetDistance(float distance)
{
    if (Assign(mDistance, distance))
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
