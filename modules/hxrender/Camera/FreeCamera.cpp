/*
 * Flies a camera by changing a position and three unit directions, then rebuilding the view matrix
 * and frustum from them in UpdateView.
 */
#include "hxrender/Camera/FreeCamera.h"

FreeCamera::FreeCamera(float aspect) : Camera(kCameraWideAspect)
{
    // The aspect reaches just the frustum here; mProjection stays identity until a projection is
    // set.
    mFrustum.SetProjection(kCameraFov, aspect, kCameraNear, kCameraFar);
    mFrustum.Update();
}

void FreeCamera::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    mFreePosition = eye;
    mForward = Normalise(target - eye);
    // Needs eye and target apart and up not parallel to forward, or the cross product has no
    // direction.
    mRight = Normalise(Cross(mForward, Normalise(up)));
    // Up perpendicular to forward, as the view matrix makes it, so the frustum matches the view.
    mFreeUp = Normalise(Cross(mRight, mForward));
    UpdateView();
}

void FreeCamera::SetPosition(const Vector3& p)
{
    mFreePosition = p;
    UpdateView();
}

void FreeCamera::Translate(const Vector3& v) { SetPosition(mFreePosition + v); }
void FreeCamera::MoveForward(float d) { SetPosition(mFreePosition + mForward * (d * mSpeed)); }
void FreeCamera::MoveRight(float d) { SetPosition(mFreePosition + mRight * (d * mSpeed)); }
void FreeCamera::MoveUp(float d) { SetPosition(mFreePosition + mFreeUp * (d * mSpeed)); }

// Turns about the world's y axis, not mFreeUp, so yawing a pitched camera does not tilt the
// horizon.
void FreeCamera::Yaw(float angle) { Rotate(angle, Vector3(0.0f, 1.0f, 0.0f)); }
void FreeCamera::Pitch(float angle) { Rotate(angle, mRight); }
void FreeCamera::Roll(float angle) { Rotate(angle, mForward); }

void FreeCamera::Rotate(float angle, const Vector3& axis)
{
    Matrix33 r;
    // Built before the vectors change, since axis may refer to mRight or mForward.
    AxisAngleMatrix(r, -angle, axis);
    mForward = Normalise(r.Transform(mForward));
    mRight = Normalise(r.Transform(mRight));
    mFreeUp = Normalise(r.Transform(mFreeUp));
    UpdateView();
}

void FreeCamera::UpdateView()
{
    const Vector3 target = mFreePosition + mForward;
    BuildLookAtMatrix(mView, mFreePosition, target, mFreeUp);
    // Looking down -z with y up, this cross product is (-1, 0, 0), the side vector the base
    // constructor also passes.
    mFrustum.SetView(mFreePosition, target, Cross(mFreeUp, mForward), mFreeUp);
}
