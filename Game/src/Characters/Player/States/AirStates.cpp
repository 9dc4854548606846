/*
 * Runs the hero's time in the air: rising, falling and the crouched forms of both. EndRise closes
 * a rise and leads to a fall, while a fall with a launch pending, or with upward speed off the
 * ground, goes back to CCStateJumping. The states pass data on through the player: speeds, the
 * speed lock, mDoubleJumped and even the current animation, from which CCStateFalling::Enter picks
 * its own.
 */
#include "Characters/Player/States/AirStates.h"

#include "Level/CollisionGroups.h"
#include "Level/LevelSounds.h"
#include "Managers/ParticleManager.h"
#include "Objects/MapObjects/Fields.h"
#include "hxcore/Application.h"
#include "hxgame/Objects/Object.h"
#include "hxphysics/IPhysicsObject.h"

#include <cmath>

namespace Name = PlayerStateName;

namespace {

constexpr std::uint32_t kJumpSound = 13;
constexpr std::uint32_t kDoubleJumpSound = 14;
constexpr int32_t kJumpSoundEvery = 4;
constexpr float kFallBlend = 0.4f;
constexpr float kLandingMoving = 0.1f;
constexpr float kStumbleSpeed = 3.0f;
constexpr float kLandingFall = 1.0f;
const Vector3 kDustOffset(0.0f, -0.75f, 0.0f);

} // namespace

// --- Take-off and rise ---

void JumpStateBase::TakeOff()
{
    PlayerCharacter& p = Player();
    mHoldTime = kHoldTime;
    mHolding = true;
    if (p.mLaunchPending)
        p.ApplyLaunch();
    else if (!p.mRespawnPending && !p.mRespawnJumping)
        p.SetVerticalSpeed(kJumpSpeed, false);
    // The counter runs 0, 1, 2, 3 and round again, so take-offs 1, 5 and 9 sound. It is a member,
    // so standing and crouched jumps count separately.
    if (mJumpCount == 0)
        PlayLevelSound(kJumpSound);
    mJumpCount = (mJumpCount + 1) % kJumpSoundEvery;
}

bool JumpStateBase::EndRise()
{
    PlayerCharacter& p = Player();
    const bool ceiling = SweepBlocked(2);
    if (p.mVerticalSpeed > 0.0f && !ceiling)
        return false;
    // With wall collision off, ResolveMovement lets the fall through; UpdateCommonMovement
    // switches it on again at the landing.
    if (p.IsAnySweepProbeHitInGroup(PlayerCharacter::kGroupOneWay))
        p.SetWallCollision(false);
    if (ceiling) {
        p.SetSpeedLock(false);
        p.SetVerticalSpeed(0.0f, false);
    }
    return true;
}

// --- Jumping ---

void CCStateJumping::Enter()
{
    PlayerCharacter& p = Player();
    p.mCrouched = false;
    // With mDoubleJumped set TakeOff is skipped, as it would put kJumpSpeed over the present
    // speed.
    if (p.mDoubleJumped)
        PlayLevelSound(kDoubleJumpSound);
    else
        TakeOff();
    if (p.GetCurrentAnimation() != PlayerAnim::kLedgeHoist) {
        Play(PlayerAnim::kJump, false, 0.0f);
        Queue(PlayerAnim::kJumpPose, true, 0.0f);
    } else {
        Queue(PlayerAnim::kJumpPose, true, 0.1f);
    }
    mBoostJumpTime = p.IsBoosting() ? kBoostJumpTime : 0.0f;
}

void CCStateJumping::Update(float dt)
{
    PlayerCharacter& p = Player();
    const float h = p.mHorizontalSpeed;
    const bool jumpHeld = p.GetInput()->IsHeld(kActionJump, 1);
    // A double jump is not raised by holding.
    if (p.mDoubleJumped) {
        mHolding = false;
        p.mDoubleJumped = false;
    }
    // Holding jump for the whole 0.25 s ends the boost; letting go earlier clears the timer and
    // the boost goes on.
    if (mBoostJumpTime > 0.0f) {
        if (jumpHeld) {
            mBoostJumpTime -= dt;
            if (mBoostJumpTime <= 0.0f)
                p.SetBoosting(false);
        } else {
            mBoostJumpTime = 0.0f;
        }
    }

    if (EndRise()) {
        CheckMidairDetonation();
        ChangeState(Name::kFalling);
    } else {
        AirControl(h, true);
        // This has to follow AirControl, which would otherwise set the target speed again and keep
        // pushing into the wall.
        if ((h < 0.0f && SweepHits(0)) || (h > 0.0f && SweepHits(1))) {
            p.mTargetHorizontalSpeed = 0.0f;
            p.mHorizontalSpeed = 0.0f;
            if (p.IsBoosting())
                p.SetBoosting(false);
        }
        // Holding jump cancels most of gravity for a while: a short tap gives a low jump.
        if (mHolding) {
            // A full hold adds just under 24.75 / 3 = 8.25 to the speed. Once let go the hold
            // cannot be resumed, as only TakeOff sets mHolding.
            mHoldTime -= dt;
            if (jumpHeld && mHoldTime > 0.0f)
                p.SetVerticalSpeed(p.mVerticalSpeed + dt * kHoldAcceleration, true);
            else
                mHolding = false;
        }
        CheckMidairDetonation();
        if (p.CanDoubleJump() && p.GetInput()->IsJumpPressed(1))
            p.DoubleJump();
    }

    if (p.TryDash()) {
        p.SetSpeedLock(false);
        ChangeState(Name::kEvasiveDash);
    }
    RequestDeathIfDead();
}

// A double jump left before its first update (a dash in the same frame) must not make the next
// jump skip its take-off.
void CCStateJumping::Exit() { Player().mDoubleJumped = false; }

void CCStateJumping::CheckMidairDetonation()
{
    if (!Player().Detonate())
        return;
    Player().ExplosionJump();
    // The hold's lift ends here, so it is not added to the explosion's.
    mHolding = false;
    Play(PlayerAnim::kExplosionJump, false, 0.1f);
}

// --- CrouchJumping ---

void CCStateCrouchJumping::Enter()
{
    Player().mCrouched = true;
    TakeOff();
}

void CCStateCrouchJumping::Update(float)
{
    if (EndRise())
        ChangeState(Name::kCrouchFalling);
    else
        Player().SetTargetHorizontalSpeed(0.0f);
}

// --- Falling ---

void CCStateFalling::Enter()
{
    PlayerCharacter& p = Player();
    // The fall stands the hero up (below), so a crouch or slide that ran off an edge ends here.
    p.mCrouched = false;
    p.mMinVerticalSpeed = kTerminalFallSpeed;
    if (!p.mOverrideAirSpeeds)
        p.SetSpeedLock(false);

    const int32_t current = p.GetCurrentAnimation();
    if (current == PlayerAnim::kExplosionJump) {
        Play(PlayerAnim::kJumpFallCycle, true, 0.0f);
    } else if (current == PlayerAnim::kJump || current == PlayerAnim::kJumpPose) {
        Play(PlayerAnim::kJumpFall, false, 0.0f);
        Queue(PlayerAnim::kJumpFallCycle, true, 0.0f);
    } else {
        // A one-shot animation that is nearly over blends out in the time it has left.
        float blend = kFallBlend;
        // With 0.25 s left the blend takes 0.25 s instead of 0.4, so it does not outlast the
        // animation.
        if (current >= 0 && !p.IsCurrentLooping()) {
            const float left = p.GetAnimationDuration(current) - p.GetAnimationTime(current);
            if (left < kFallBlend) {
                blend = left;
                hxCore::Print("Fall - %f\n", static_cast<double>(left));
            }
        }
        Play(PlayerAnim::kFallDropCycle, true, blend);
    }
    mFallDistance = 0.0f;
    mTerminal = false;
    mJumpBuffer = 0.0f;
    p.SetBodyPose(0);
}

void CCStateFalling::Update(float dt)
{
    PlayerCharacter& p = Player();
    if (p.mLaunchPending || (p.mVerticalSpeed > 0.0f && !p.IsOnGround())) {
        ChangeState(Name::kJumping);
        return;
    }
    const float h = p.mHorizontalSpeed;
    // Falling speed is negative, so the distance grows: -8 for 0.05 s adds 0.4.
    mFallDistance -= p.mVerticalSpeed * dt;
    if (p.mSpeedLock && p.mVerticalSpeed > kTerminalFallSpeed && std::fabs(h) < -kTerminalFallSpeed)
        p.SetSpeedLock(false);

    // A press arms the buffer for 0.15 s, holding the button runs it down and release clears it.
    // Landing 0.1 s after the press jumps if the button is still held; a tap let go before the
    // landing does not.
    const bool jumpPressed = p.GetInput()->IsJumpPressed(1);
    if (jumpPressed)
        mJumpBuffer = kJumpBufferTime;
    else if (p.GetInput()->IsHeld(kActionJump, 1))
        mJumpBuffer -= dt;
    else
        mJumpBuffer = 0.0f;

    AirControl(h, false);
    if ((h < 0.0f && SweepHits(0)) || (h > 0.0f && SweepHits(1))) {
        p.SetHorizontalSpeed(0.0f);
        if (p.IsBoosting())
            p.SetBoosting(false);
    }

    // The order is a ranking: wall jump, ledge grab, wall slide, dash, landing, then free fall.
    // Double jumps belong to free fall alone, so a press spent on a wall jump is not used twice.
    if (p.mWallGrabBlockTime > 0.0f && jumpPressed) {
        p.WallJump();
    } else if (p.mLedgeDetected) {
        ChangeState(Name::kLedgeGrab);
        p.SetVerticalSpeed(0.0f, false);
    } else if (CanStartWallSlide()) {
        ChangeState(Name::kWallSlide);
        p.SetHorizontalSpeed(0.0f);
        p.SetTargetHorizontalSpeed(0.0f);
    } else if (p.TryDash()) {
        p.SetSpeedLock(false);
        ChangeState(Name::kEvasiveDash);
    } else if (p.IsOnGround()) {
        // h is the speed from before the wall check, so a hero who lands while running into a wall
        // still counts as moving.
        Land(h);
    } else {
        CreepOffWalls(h);
        if (p.Detonate())
            p.ExplosionJump();
        if (p.CanDoubleJump() && jumpPressed)
            p.DoubleJump();
        // An exact match: a speed just short of the limit does not count. mTerminal makes the
        // animation change happen once and tells Land about the hard landing.
        if (p.mVerticalSpeed == p.mMinVerticalSpeed && !mTerminal) {
            mTerminal = true;
            Play(PlayerAnim::kFullVelocityCycle, true, 0.2f);
        }
    }
    RequestDeathIfDead();
}

// A buffered jump comes first and skips the landing animations. Otherwise |h| above 0.1 leads to
// walking and less to idle. Without terminal speed, a standing hero who fell 1.5 gets kJumpLand
// and one who fell 0.6 gets no landing animation.
void CCStateFalling::Land(float h)
{
    PlayerCharacter& p = Player();
    p.SetSpeedLock(false);
    if (mJumpBuffer > 0.0f) {
        ChangeState(Name::kJumping);
        return;
    }
    if (std::fabs(h) > kLandingMoving) {
        ChangeState(Name::kWalking);
        p.SetOverrideAirSpeeds(false);
        if (mTerminal) {
            if (std::fabs(h) > kStumbleSpeed || p.IsStickLeft() || p.IsStickRight())
                Play(PlayerAnim::kRunStumble, false, 0.1f);
            StartPooledEffect(ParticleManager::kDustPool, p.GetPosition() + kDustOffset);
        }
        return;
    }
    if (mTerminal) {
        Play(PlayerAnim::kFullVelocityLand, false, 0.1f);
        StartPooledEffect(ParticleManager::kDustPool, p.GetPosition() + kDustOffset);
    } else if (mFallDistance > kLandingFall) {
        Play(PlayerAnim::kJumpLand, false, 0.03f);
    }
    ChangeState(Name::kIdle);
}

// A null body, or one without an owner, counts as a wall, so test for a hit first, as
// CanStartWallSlide does.
bool CCStateFalling::IsWallSlideSurface(hxPhysics::IPhysicsObject* body)
{
    const hxGame::Object* owner = body != nullptr ? body->GetUserObject() : nullptr;
    if (owner == nullptr)
        return true;
    return !owner->IsA(LaserField::sClassId) && !owner->IsA(CRC32String("Electricity"));
}

// The side sweep and both rays on the faced side must hit, so the wall has to span the upper and
// the lower ray, and one unsuitable surface among the three refuses the slide. Floor found by ray
// 8 refuses it too.
bool CCStateFalling::CanStartWallSlide()
{
    PlayerCharacter& p = Player();
    const int32_t facing = p.GetFacing();
    const bool left = facing == -1;
    if (!p.mWallGrabAllowed || RayHitsGroup(8, CollisionGroups::kFloor) || !p.IsStickToward(facing))
        return false;
    hxCollision::SweepTest* side = p.GetSweepProbe(left ? 0 : 1);
    hxCollision::RayTest* above = p.GetRayProbe(left ? 0 : 4);
    hxCollision::RayTest* below = p.GetRayProbe(left ? 1 : 5);
    if (!side->IsHit() || !above->IsHit() || !below->IsHit())
        return false;
    return IsWallSlideSurface(side->GetHitObject()) && IsWallSlideSurface(above->GetHitObject()) &&
           IsWallSlideSurface(below->GetHitObject());
}

// --- CrouchFalling ---

void CCStateCrouchFalling::Enter() { Player().mMinVerticalSpeed = kTerminalFallSpeed; }

// While probe 4 is blocked the hero stays crouched and edges off the walls; once it is clear,
// CCStateFalling takes over and its Enter stands the hero up.
void CCStateCrouchFalling::Update(float)
{
    PlayerCharacter& p = Player();
    p.SetTargetHorizontalSpeed(0.0f);
    if (p.IsOnGround()) {
        p.SetSpeedLock(false);
        ChangeState(Name::kCrouch);
    } else if (SweepBlocked(4)) {
        CreepOffWalls(p.mHorizontalSpeed);
    } else {
        ChangeState(Name::kFalling);
    }
}
