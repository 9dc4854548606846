/*
 * Declares a camera steered by relative moves and turns, which keeps its own position and
 * directions beside the base class's fields and derives the inherited view and frustum from them.
 */
#pragma once

#include "hxrender/Camera/Camera.h"

// The debug fly camera: a position and three direction vectors moved at a speed.
class FreeCamera : public Camera {
public:
    explicit FreeCamera(float aspect);

    const Matrix44* GetViewMatrix() override { return &mView; }
    // Overridden because moves update mFreePosition and leave the base's mPosition alone.
    Vector3 GetPosition() override { return mFreePosition; }
    void LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) override;

    void SetPosition(const Vector3& p);
    void Translate(const Vector3& v);
    void MoveForward(float d);
    void MoveRight(float d);
    void MoveUp(float d);
    void Yaw(float angle);
    void Pitch(float angle);
    void Roll(float angle);

    // Scales MoveForward, MoveRight and MoveUp: at speed 5, a move of 2 covers 10 units. Translate
    // and SetPosition ignore it.
    void SetSpeed(float speed) { mSpeed = speed; }
    float GetSpeed() const { return mSpeed; }
    const Vector3& GetRight() const { return mRight; }
    const Vector3& GetUp() const { return mFreeUp; }
    const Vector3& GetForward() const { return mForward; }

private:
    void Rotate(float angle, const Vector3& axis);
    void UpdateView();

    Vector3 mFreePosition{0.0f, 0.0f, 0.0f};
    Vector3 mRight{-1.0f, 0.0f, 0.0f};
    Vector3 mFreeUp{0.0f, 1.0f, 0.0f};
    Vector3 mForward{0.0f, 0.0f, -1.0f};
    float mSpeed = 1.0f;
};
