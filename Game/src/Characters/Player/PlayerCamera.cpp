/*
 * Moves a focus point after the hero and turns it into the game camera's distance and target.
 * Update picks a zoom, works out the look offsets and speed limits, then lets Chase move the focus
 * and ClampToBounds hold the view inside the box. The shake is added last, to a focus whose
 * unshaken value has been saved for the next step. Trigger offsets are smoothed apart from the
 * focus and join it in ApplyToGameCamera. The order matters, as later steps read limits and
 * targets that earlier ones set.
 */
#include "Characters/Player/PlayerCamera.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Input/vxInputActionMapper.h"
#include "Level/LevelState.h"
#include "UI/Hud/ExplosionMeter.h"
#include "VexaroonApp.h"
#include "hxcore/Hash.h"
#include "hxcore/Random.h"
#include "hxrender/Camera/OrbitCamera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// By explosion level: Danger, Normal, Level 1, Level 2, Maximum.
constexpr std::array<float, 5> kZoomDistance = {32.0f, 32.0f, 34.5f, 37.0f, 40.0f};
constexpr std::array<float, 5> kLookAhead = {2.5f, 2.5f, 2.5f, 2.5f, 3.0f};
constexpr std::array<float, 5> kVerticalRange = {3.5f, 3.5f, 3.75f, 4.0f, 4.5f};

constexpr float kMaxStep = 0.5f;
constexpr float kMovingSpeed = 0.1f;
constexpr float kStickDeadZone = 0.6f;
constexpr float kStickSpeed = 10.0f;
constexpr float kFastFall = 3.5f;
constexpr float kVerticalLookHold = 5.0f;
constexpr float kDropBelow = 3.1f;
constexpr float kDropAbove = 3.6f;
constexpr float kShakeFade = 0.5f;
constexpr float kShakeDone = 0.001f;
constexpr float kShakeHzX = 3.2f;
constexpr float kShakeHzY = 10.0f;

float Sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// The offset moved by the stick, stopped where it would pass the focus's own offset.
float StickOffset(float offset, float moved, float current, float limit)
{
    // A move toward the focus's own offset that has not reached it yet jumps straight there, so
    // the stick acts from where the focus is: offset 2.0 moved to 1.9 with the focus at 1.0 gives
    // 1.0. Other moves are kept, within the limit.
    const bool passes = (offset > moved && moved > current) || (offset < moved && moved < current);
    return std::clamp(passes ? current : moved, -limit, limit);
}

OrbitCamera* GameCamera()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetGameCamera() : nullptr;
}

// The one room whose letterboxed scene frames outside its camera box.
bool IsUnclampedRoom(const VexaroonApp& app)
{
    constexpr std::uint32_t kRoomId = CRC32String("rodar_01_Rodar 1-6");
    if (!app.IsLetterboxActive())
        return false;
    const LevelState* level = PlayerCharacter::GetLevelState();
    return level != nullptr && level->GetCurrentRoom().GetId() == kRoomId;
}

} // namespace

void PlayerCamera::SmoothedOffset::Step(float dt, float offsets, float offsetsSpeed, float focus, float focusSpeed)
{
    // Zero means unset, so a trigger cannot ask for an offset of exactly 0 to override the other
    // source.
    if (offsets != 0.0f) {
        target = offsets;
        speed = offsetsSpeed;
    } else if (focus != 0.0f) {
        target = focus;
        speed = focusSpeed;
    } else {
        // The speed stays as it was, so the offset eases back at the pace of the trigger that last
        // set it.
        target = 0.0f;
    }
    current += dt * (target - current) * speed;
}

// The previous focus is copied from mFocusX and mFocusY, which works because the header declares
// those two first.
PlayerCamera::PlayerCamera(const ExplosionMeter* meter, const Target& target)
    : mpMeter(meter),
      mLookDirection(target.facing),
      mFocusX(target.position.x),
      mFocusY(target.position.y),
      mPreviousFocusX(mFocusX),
      mPreviousFocusY(mFocusY),
      mReferenceHeight(target.position.y)
{
}

void PlayerCamera::Reset(const Target& target)
{
    // Update starts from the previous focus, so setting mFocusX and mFocusY alone would be undone
    // on the next step.
    mFocusX = mPreviousFocusX = target.position.x;
    mFocusY = mPreviousFocusY = target.position.y;
    ClearOffsets();
    mZoomInitialised = false;
}

void PlayerCamera::StartShake()
{
    // A new shake restarts at full amplitude instead of adding to one still fading; the random
    // phases keep the two axes from moving alike each time.
    mShakeAmplitudeX = mShakeAmplitudeY = kShakeAmplitude;
    mShakePhaseX = Random::RangeFloat(0.0f, std::numbers::pi_v<float>);
    mShakePhaseY = Random::RangeFloat(0.0f, std::numbers::pi_v<float>);
    mShakeOffset = Vector3(0.0f, 0.0f, 0.0f);
}

void PlayerCamera::SetBounds(const Vector3& min, const Vector3& max, bool enabled)
{
    mBoundsMin = min;
    mBoundsMax = max;
    mBoundsEnabled = enabled;
    OrbitCamera* camera = GameCamera();
    // The frustum's widths are measured from the centre here, as in ClampToBounds, so a box 40
    // wide asks for the distance that shows 20. When disabled or without a camera, the old zoom is
    // kept.
    if (enabled && camera != nullptr)
        mBoundsZoom = camera->GetFrustum()->GetDistanceForWidth((max.x - min.x) * 0.5f);
}

void PlayerCamera::GetBounds(Vector3& min, Vector3& max) const
{
    min = mBoundsMin;
    max = mBoundsMax;
}

void PlayerCamera::DisableBounds()
{
    // A box no longer in force stops holding the focus too.
    mBoundsEnabled = false;
    // ClampToBounds does not look at mBoundsEnabled, so it takes a box this large to let the focus
    // go; the flag governs the zoom and the stick.
    mBoundsMin = Vector3(-1000.0f, -1000.0f, -1000.0f);
    mBoundsMax = Vector3(1000.0f, 1000.0f, 1000.0f);
}

void PlayerCamera::SetTriggerFocus(float height, float horizontal, float zoom, std::uint32_t owner, float offsetSpeed,
                                   float zoomSpeed)
{
    // The fields are filled in the order TriggerValues declares them, which differs from the order
    // of the parameters.
    mTriggerFocus = {height, horizontal, offsetSpeed, zoom, zoomSpeed};
    mTriggerOwner = owner;
}

void PlayerCamera::ReleaseTrigger(std::uint32_t owner)
{
    // A trigger that has been replaced must not clear its successor: if B takes over while the
    // hero is still in A, leaving A changes nothing.
    if (owner != mTriggerOwner)
        return;
    mTriggerFocus.horizontal = mTriggerFocus.zoom = mTriggerFocus.height = 0.0f;
    mLookOffsetY = 0.0f;
    mTriggerOwner = 0;
}

void PlayerCamera::SetTriggerOffsets(float height, float horizontal, float zoom, float offsetSpeed, float zoomSpeed)
{
    mTriggerOffsets = {height, horizontal, offsetSpeed, zoom, zoomSpeed};
}

void PlayerCamera::ClearOffsets()
{
    mTriggerOffsets.height = mTriggerOffsets.horizontal = mTriggerOffsets.offsetSpeed = mTriggerOffsets.zoom = 0.0f;
}

void PlayerCamera::Update(float dt, const Target& target)
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (app != nullptr && app->IsFreeCameraActive())
        return;
    // The last step left its shake in the focus; going back to the saved value keeps the shake out
    // of the chase.
    mFocusX = mPreviousFocusX;
    mFocusY = mPreviousFocusY;
    // The level indexes tables of five, hence the clamp; without a meter it is 1, Normal.
    const auto level = static_cast<std::size_t>(std::clamp(mpMeter != nullptr ? mpMeter->GetLevel() : 1, 0, 4));
    float zoomTarget = kZoomDistance[level];
    const float lookAhead = kLookAhead[level];
    const float range = kVerticalRange[level];

    const vxInputActionMapper* mapper = app != nullptr ? app->GetInputMapper() : nullptr;
    float lookX = mEnabled && mapper != nullptr ? mapper->GetLookX(0) : 0.0f;
    float lookY = mEnabled && mapper != nullptr ? mapper->GetLookY(0) : 0.0f;
    float zoomScale = 1.0f;
    if (mBoundsEnabled) {
        zoomTarget = mBoundsZoom;
        lookX = lookY = 0.0f;
    }
    // The zoom is chosen by rank: trigger offsets, then the focus trigger, then the bounds box,
    // then the explosion level.
    if (mTriggerOffsets.zoom != 0.0f) {
        zoomTarget = mTriggerOffsets.zoom;
        zoomScale = mTriggerOffsets.zoomSpeed;
    } else if (mTriggerFocus.zoom != 0.0f) {
        zoomTarget = mTriggerFocus.zoom;
        zoomScale = mTriggerFocus.zoomSpeed;
    }

    if (!mZoomInitialised) {
        mZoom = zoomTarget;
        mZoomInitialised = true;
    }
    // At the cap of 0.5 s and a scale of 1 the zoom closes 0.5 * 2, or all, of its gap; a longer
    // step would overshoot.
    dt = std::min(dt, kMaxStep);
    mZoom += (zoomTarget - mZoom) * dt * 2.0f * zoomScale;

    UpdateHorizontalLook(dt, target, lookX, lookAhead);
    const float v = std::fabs(target.verticalSpeed);
    // A fast fall lets the focus move at twice the hero's speed so it can catch up: falling at 10
    // gives a limit of 20.
    mVerticalLimit = v > kFastFall ? v * 2.0f : kFastFall;
    // This step comes before UpdateVerticalLook, which reads mHeightOffset.target.
    mHeightOffset.Step(dt, mTriggerOffsets.height, mTriggerOffsets.offsetSpeed, mTriggerFocus.height,
                       mTriggerFocus.offsetSpeed);
    mHorizontalOffset.Step(dt, mTriggerOffsets.horizontal, mTriggerOffsets.offsetSpeed, mTriggerFocus.horizontal,
                           mTriggerFocus.offsetSpeed);
    UpdateVerticalLook(dt, target, lookX, lookY, range);
    // These values replace what the look updates have just set, so the block has to follow them
    // and precede Chase.
    if (target.debugState) {
        mLookOffsetY = 0.0f;
        mLookOffsetX = static_cast<float>(mLookDirection) * lookAhead;
        mHorizontalLimit = mVerticalLimit = kStickSpeed;
        mReferenceHeight = target.position.y;
    }
    Chase(dt, target, lookAhead, range);
    OrbitCamera* camera = app != nullptr ? app->GetGameCamera() : nullptr;
    if (camera != nullptr && !IsUnclampedRoom(*app))
        ClampToBounds(*camera, target, mHeightOffset.current, mHorizontalOffset.current);

    mPreviousFocusX = mFocusX;
    mPreviousFocusY = mFocusY;
    UpdateShake(dt);
    mFocusX += mShakeOffset.x;
    mFocusY += mShakeOffset.y;
    if (camera != nullptr)
        ApplyToGameCamera(*camera);
}

void PlayerCamera::UpdateHorizontalLook(float dt, const Target& target, float lookX, float lookAhead)
{
    const float h = target.horizontalSpeed;
    if (std::fabs(h) > kMovingSpeed) {
        mLookDirection = h > 0.0f ? 1 : -1;
        mLookOffsetX = static_cast<float>(mLookDirection) * lookAhead;
        // The focus must be faster than the hero to get ahead of it: a speed of 4 allows 6.
        mHorizontalLimit = std::fabs(h) * 1.5f;
        mVerticalLookIdle = 0.0f;
        mLookAheadHeld = false;
        return;
    }
    mLookDirection = target.facing;
    // After the stick is let go its offset stays until the hero moves again, which clears the
    // flag.
    if (!mLookAheadHeld)
        mLookOffsetX = static_cast<float>(mLookDirection) * lookAhead;
    if (std::fabs(lookX) > kStickDeadZone) {
        mLookOffsetX =
            StickOffset(mLookOffsetX, mLookOffsetX + dt * lookX * kStickSpeed, mFocusX - target.position.x, lookAhead);
        mLookAheadHeld = true;
        mVerticalLookIdle = 0.0f;
        mHorizontalLimit = std::fabs(lookX) * kStickSpeed;
    } else {
        mHorizontalLimit = 1.5f;
    }
}

void PlayerCamera::UpdateVerticalLook(float dt, const Target& target, float lookX, float lookY, float range)
{
    const float y = target.position.y;
    if (std::fabs(lookY) > kStickDeadZone) {
        mLookOffsetY = StickOffset(mLookOffsetY, mLookOffsetY - dt * lookY * kStickSpeed, mFocusY - y, range);
        const float centre = y + mHeightOffset.target + mLookOffsetY;
        // The look counts as active only if the whole view would fit in the box. mHalfHeight is
        // still that of the step before, as ClampToBounds runs later.
        if (mBoundsMin.y < centre - mHalfHeight && mBoundsMax.y > centre + mHalfHeight) {
            mVerticalLookActive = true;
            mVerticalLookIdle = 0.0f;
            mReferenceHeight = y;
            mVerticalLimit = std::fabs(lookY) * kStickSpeed;
        }
        return;
    }
    if (std::fabs(target.verticalSpeed) > kFastFall)
        mVerticalLookIdle = 0.0f;
    bool reset = false;
    // Sideways use of the stick holds off this reset. An active vertical look is kept for 5 idle
    // seconds; moving sideways or falling fast starts that count again.
    if (std::fabs(lookX) <= kStickDeadZone) {
        if (mVerticalLookActive) {
            mVerticalLookIdle += dt;
            reset = mVerticalLookIdle > kVerticalLookHold;
        } else {
            reset = true;
        }
    }
    // A large change of height ends the look at once. With a reference of 10 and the focus above
    // the hero, a drop to 6.8 is 3.2 and exceeds 3.1.
    if ((y < mFocusY && mReferenceHeight - y > kDropBelow) || (y > mFocusY && y - mReferenceHeight > kDropAbove))
        reset = true;
    if (reset)
        ResetVerticalLook(y);
}

void PlayerCamera::ResetVerticalLook(float y)
{
    mVerticalLookIdle = 0.0f;
    mLookOffsetY = 0.0f;
    mReferenceHeight = y;
    mVerticalLookActive = false;
}

void PlayerCamera::Chase(float dt, const Target& target, float lookAhead, float range)
{
    // Full speed until the last (slow-down) stretch before the target.
    const auto velocity = [](float from, float to, float limit, float slowDown) {
        // With a look-ahead of 2.5 the horizontal slow-down stretch is 2.5 * 0.25 + 1 = 1.625, so
        // at 0.8125 from the target the focus moves at half its limit. Sign gives 0 on the target
        // itself.
        return Sign(to - from) * limit * std::min(1.0f, std::fabs(from - to) / slowDown);
    };
    mVelocityX = velocity(mFocusX, target.position.x + mLookOffsetX, mHorizontalLimit, lookAhead * 0.25f + 1.0f);
    mVelocityY = velocity(mFocusY, target.position.y + mLookOffsetY, mVerticalLimit, range * 0.25f + 1.0f);
    mFocusX += dt * mVelocityX;
    mFocusY += dt * mVelocityY;
}

void PlayerCamera::ClampToBounds(OrbitCamera& camera, const Target& target, float heightOffset, float horizontalOffset)
{
    mHalfWidth = camera.GetFrustum()->GetWidthAt(mZoom);
    mHalfHeight = camera.GetFrustum()->GetHeightAt(mZoom);
    // The offset counts because it is added to the camera's target later: max 20, half 8 and
    // offset 1 pull a focus of 15 back to 11. When both edges are overrun, the max side decides.
    const auto clamp = [](float& focus, float& lookOffset, float hero, float half, float offset, float min, float max) {
        if (max < focus + half + offset)
            focus = max - half - offset;
        else if (min > focus - half + offset)
            focus = min + half - offset;
        else
            return;
        // The look offset is refitted to the clamped focus, so it does not build up beyond the
        // edge.
        lookOffset = focus - hero;
    };
    clamp(mFocusX, mLookOffsetX, target.position.x, mHalfWidth, horizontalOffset, mBoundsMin.x, mBoundsMax.x);
    clamp(mFocusY, mLookOffsetY, target.position.y, mHalfHeight, heightOffset, mBoundsMin.y, mBoundsMax.y);
}

void PlayerCamera::UpdateShake(float dt)
{
    if (mShakeAmplitudeX <= kShakeDone && mShakeAmplitudeY <= kShakeDone) {
        // Once the amplitudes are spent, what is left of the offset eases out instead of jumping
        // to 0.
        mShakeOffset = Lerp(dt, mShakeOffset, Vector3(0.0f, 0.0f, 0.0f));
        return;
    }
    // The amplitude falls by 0.05 / 0.5 = 0.1 per second, so a shake lasts about half a second.
    const float fade = dt / kShakeFade * kShakeAmplitude;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    if (mShakeAmplitudeX > kShakeDone) {
        mShakePhaseX += dt * kTwoPi * kShakeHzX;
        mShakeOffset.x = std::sin(mShakePhaseX) * mShakeAmplitudeX;
        mShakeAmplitudeX -= fade;
    }
    if (mShakeAmplitudeY > kShakeDone) {
        mShakePhaseY += dt * kTwoPi * kShakeHzY;
        mShakeOffset.y = std::sin(mShakePhaseY) * mShakeAmplitudeY;
        mShakeAmplitudeY -= fade;
    }
}

void PlayerCamera::ApplyToGameCamera(OrbitCamera& camera) const
{
    camera.SetDistance(mZoom);
    camera.SetYaw(0.0f);
    camera.SetPitch(0.0f);
    camera.SetTarget(mFocusX + mHorizontalOffset.current, mFocusY + mHeightOffset.current, 0.0f);
}
