// The movement services the hero's states share: speeds, jumps, launches, the dash trigger and
// the input queries.
#include "Characters/Player/PlayerCharacter.h"
#include "Input/vxInputActionMapper.h"
#include "Level/LevelSounds.h"
#include "hxcore/Application.h"

#include <cmath>

namespace {

constexpr float kFastMargin = 0.1f;
constexpr float kStickThreshold = 0.6f;
constexpr int32_t kAnimJumpPose = 13;
constexpr float kDoubleJumpBlend = 0.1f;
constexpr int32_t kLaunchSound = 25;
constexpr uint32_t kActionMenuDown = 1051;

constexpr const char* kLaunchStates[] = {"Falling", "Idle", "Walking", "Crouch", "Slide", "AimMode", "Jumping",
                                         "LedgeGrab"};

} // namespace

// Advances the speeds by one step, in this order: cap the total speed, move the horizontal speed
// towards its target, add gravity, then limit the vertical speed. Gravity comes before the limits
// so that its gain cannot exceed them.
void PlayerCharacter::UpdateMovement(float dt)
{
    const Vector3 velocity(mHorizontalSpeed, mVerticalSpeed, 0.0f);
    const float s = Length(velocity);
    // Counts how long the total speed, vertical part included, has stayed within kFastMargin of
    // the top speed. One slower frame resets it to 0.
    mFastTime = s >= kTopSpeed - kFastMargin ? mFastTime + dt : 0.0f;
    if (s > kSpeedCap) {
        hxCore::Print("CAPPING PLAYER SPEED: %f %f %f\t", static_cast<double>(mHorizontalSpeed),
                      static_cast<double>(mTargetHorizontalSpeed), static_cast<double>(mVerticalSpeed));
        // Both parts shrink by the same factor, which keeps the direction: with a cap of 20, (24,
        // 32) has length 40 and becomes (12, 16). Under the speed lock only the horizontal part is
        // cut.
        const Vector3 capped = velocity * (kSpeedCap / s);
        mHorizontalSpeed = capped.x;
        if (!mSpeedLock)
            mVerticalSpeed = capped.y;
        if (mHorizontalSpeed < mTargetHorizontalSpeed)
            mTargetHorizontalSpeed = mHorizontalSpeed;
    }
    const float step = mHorizontalAcceleration * dt;
    // min and max stop the speed at the target: from 5.0 towards 5.1 with a step of 0.2 it ends at
    // 5.1, not 5.2.
    if (mTargetHorizontalSpeed > mHorizontalSpeed)
        mHorizontalSpeed = std::min(mHorizontalSpeed + step, mTargetHorizontalSpeed);
    else if (mTargetHorizontalSpeed < mHorizontalSpeed)
        mHorizontalSpeed = std::max(mHorizontalSpeed - step, mTargetHorizontalSpeed);
    if (mGravityEnabled)
        mVerticalSpeed += kGravity * dt;
    // The speed lock lifts the lower limit, so a locked fall may be faster; the upper limit holds
    // either way.
    if (mVerticalSpeed < mMinVerticalSpeed) {
        if (!mSpeedLock)
            mVerticalSpeed = mMinVerticalSpeed;
    } else if (mVerticalSpeed > mMaxVerticalSpeed) {
        mVerticalSpeed = mMaxVerticalSpeed;
    }
}

void PlayerCharacter::SetTargetHorizontalSpeed(float v)
{
    if (!mSpeedLock)
        mTargetHorizontalSpeed = v;
}

// Ignored while the speed is locked, unless forced.
void PlayerCharacter::SetVerticalSpeed(float v, bool forced)
{
    if (!mSpeedLock || forced)
        mVerticalSpeed = v;
}

bool PlayerCharacter::SetWallGrabAllowed(bool allowed)
{
    mWallGrabAllowed = allowed;
    if (allowed)
        mWallGrabBlockTime = 0.0f;
    return mWallGrabAllowed;
}

// Pushes away from the wall: a wall on side 1 gives a negative speed. Speed and target are set
// alike, so UpdateMovement does not pull the jump back towards an old target.
void PlayerCharacter::WallJumpKeepGrab()
{
    mTargetHorizontalSpeed = -static_cast<float>(mWallSide) * kWallJumpSpeed;
    mHorizontalSpeed = mTargetHorizontalSpeed;
    ChangeState("Jumping");
}

void PlayerCharacter::WallJump()
{
    WallJumpKeepGrab();
    SetWallGrabAllowed(false);
    // SetWallGrabAllowed clears this time only when it allows the grab, so it is cleared here by
    // hand.
    mWallGrabBlockTime = 0.0f;
}

bool PlayerCharacter::CanDoubleJump() const
{
    // The rise must be slower than kDoubleJumpSpeed, or the second jump would slow the hero down.
    return mDoubleJumpAvailable && mHasDoubleJump && mVerticalSpeed < kDoubleJumpSpeed;
}

void PlayerCharacter::DoubleJump()
{
    mDoubleJumpAvailable = false;
    // The lock must go first, because the unforced SetVerticalSpeed below would otherwise be
    // ignored.
    mSpeedLock = false;
    SetVerticalSpeed(kDoubleJumpSpeed, false);
    PlayAnimation(kAnimJumpPose, false, kDoubleJumpBlend, true, 0.0f, 1.0f);
    mDoubleJumped = true;
    if (!IsInState("Jumping"))
        ChangeState("Jumping");
}

// Only records the launch; the speeds change when ApplyLaunch runs. A request outside the listed
// states is dropped without a sound, and a second one before ApplyLaunch replaces the first.
void PlayerCharacter::Launch(const Vector3& direction, float speed, bool addHorizontal, bool addVertical)
{
    bool allowed = false;
    for (const char* state : kLaunchStates)
        allowed = allowed || IsInState(state);
    if (!allowed)
        return;
    mLaunchPending = true;
    mLaunchDirection = direction;
    mLaunchSpeed = speed;
    mLaunchAddHorizontal = addHorizontal;
    mLaunchAddVertical = addVertical;
    PlayLevelSound(kLaunchSound);
}

void PlayerCharacter::ApplyLaunch()
{
    if (!mLaunchPending)
        return;
    // Direction (0.6, 0.8) at speed 10 gives (6, 8); with addHorizontal and a current horizontal
    // speed of 3, the result is (9, 8).
    const Vector3 v = mLaunchDirection * mLaunchSpeed;
    const float h = v.x + (mLaunchAddHorizontal ? mHorizontalSpeed : 0.0f);
    const float y = v.y + (mLaunchAddVertical ? mVerticalSpeed : 0.0f);
    mSpeedLock = false;
    mHorizontalSpeed = h;
    mVerticalSpeed = y;
    mTargetHorizontalSpeed = h;
    mLaunchPending = false;
    // From here SetTargetHorizontalSpeed and unforced SetVerticalSpeed calls do nothing until the
    // lock is released, so steering cannot bend the launch.
    mSpeedLock = true;
}

void PlayerCharacter::LimitSpeed()
{
    if (std::fabs(mHorizontalSpeed) > kLetterboxSpeed)
        mHorizontalSpeed = static_cast<float>(mFacing) * kLetterboxSpeed;
    // With a target of 0 the hero slows to a stop from the limited speed.
    mTargetHorizontalSpeed = 0.0f;
    mDashing = false;
}

// A true result has already started the cooldown, so call this only where a dash will follow. The
// two block actions prevent the dash only when both are held.
bool PlayerCharacter::TryDash()
{
    if (!mHasEvasiveDash || mpInput == nullptr || !mpInput->IsPressed(kActionDash, kGameFocus) || mDashCooldown > 0.0f ||
        mBoosting || (mpInput->IsHeld(kActionDashBlockA, kGameFocus) && mpInput->IsHeld(kActionDashBlockB, kGameFocus)))
        return false;
    mDashCooldown = kDashCooldown;
    return true;
}

int32_t PlayerCharacter::GetStickSide() const
{
    if (mpInput == nullptr)
        return 0;
    const float x = mpInput->GetMoveX(kGameFocus);
    return x < -kStickThreshold ? -1 : x > kStickThreshold ? 1 : 0;
}

bool PlayerCharacter::IsDownHeld() const
{
    // Positive stick values mean down; IsUpHeld tests the negative side of the same axis.
    return mpInput != nullptr &&
           (mpInput->GetValue(kActionStickY, kGameFocus) > kStickThreshold ||
            mpInput->IsHeld(kActionMenuDown, kGameFocus) || mpInput->IsHeld(kActionKeyDown, kGameFocus));
}

bool PlayerCharacter::IsUpHeld() const
{
    return mpInput != nullptr &&
           (mpInput->GetValue(kActionStickY, kGameFocus) < -kStickThreshold || mpInput->IsHeld(kActionKeyUp, kGameFocus));
}
