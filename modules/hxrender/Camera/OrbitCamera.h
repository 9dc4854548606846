#pragma once

#include "hxrender/Camera/Camera.h"

// A camera at pitch, yaw and distance around a target point.
class OrbitCamera : public Camera {
public:
    explicit OrbitCamera(float aspect);

    const Matrix44* GetViewMatrix() override;
    Vector3 GetPosition() override;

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
