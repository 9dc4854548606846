#pragma once

#include "hxrender/Camera/Camera.h"

// A camera at pitch, yaw and distance around a target point.
class OrbitCamera : public Camera {
public:
    explicit OrbitCamera(float aspect);

    // The view is made again whenever something it depends on changes, so reading it (once for every
    // queued fragment) rebuilds nothing; the base class's setters would leave the frustum's corners or the
    // view off the orbit, so each one is followed by a rebuild here.
    const Matrix44* GetViewMatrix() override { return &mView; }
    Vector3 GetPosition() override;
    void SetOrthographic(float left, float right, float bottom, float top, float nearDistance,
                         float farDistance) override;
    void SetPerspective(float fov, float aspect, float nearDistance, float farDistance) override;
    void LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) override;
    void CopyFrom(const Camera& other) override;

    void SetTarget(float x, float y, float z);
    void SetPitch(float pitch);
    void SetYaw(float yaw);
    void SetDistance(float distance);
    const Vector3& GetTarget() const { return mOrbitTarget; }
    float GetPitch() const { return mPitch; }
    float GetYaw() const { return mYaw; }
    float GetDistance() const { return mDistance; }

private:
    void UpdateView();

    float mPitch = 0.0f;
    float mDistance = 100.0f;
    float mYaw = 0.0f;
    Vector3 mOrbitTarget{0.0f, 0.0f, 0.0f};
};
