/*
 * Two player states for contact with a wall: sliding down it and hanging from a ledge. Enter sets
 * speeds, input and animation, Update reads the stick, the jump button and the wall probes every
 * frame to pick the next state, and Exit undoes or winds down what Enter began. One Update can
 * call ChangeState more than once, so the order of its checks matters. Both states are driven
 * through Player() and read the same numbered ray probes.
 */
#include "Characters/Player/States/WallStates.h"

#include "Characters/Player/States/AirStates.h"
#include "Level/CollisionGroups.h"
#include "Level/LevelSounds.h"

namespace Name = PlayerStateName;

namespace {

constexpr std::uint32_t kWallSlideSound = 20;
constexpr std::uint32_t kHoistSound = 28;
constexpr int32_t kSparkPool = 19;
// The hanging hero's centre from the ledge: half its width out, its head just below the top.
constexpr float kHangX = 0.425f;
constexpr float kHangDrop = 0.65f;

} // namespace

// --- WallSlide ---

void CCStateWallSlide::Enter()
{
    PlayerCharacter& p = Player();
    p.SetSpeedLock(false);
    // Remembered so that HoldsWall notices when the hero turns away.
    mSlideSide = p.GetFacing();
    p.SetHorizontalSpeed(0.0f);
    // Downward speed is negative, so this lower bound limits the fall to 7.5 units a second.
    p.mMinVerticalSpeed = kSlideFallSpeed;
    p.mWallSide = p.GetFacing();
    p.SetInputEnabled(true);
    p.SetDoubleJumpAvailable(false);
    Play(PlayerAnim::kJumpToWallSlide, false, 0.01f);
    Queue(PlayerAnim::kWallSlideCycle, true, 0.1f);
    mSlideSound = PlayLevelSound(kWallSlideSound);
    // A nonzero id means an effect is already held, so no second one is started.
    if (mSparkEffect == 0)
        mSparkEffect = StartPooledEffect(kSparkPool, p.GetPosition());
}

bool CCStateWallSlide::HoldsWall()
{
    PlayerCharacter& p = Player();
    if (p.GetFacing() != mSlideSide || p.mDamageThisFrame)
        return false;
    const bool left = mSlideSide == -1;
    // Left uses sweep 0 and ray probe 1, right uses sweep 1 and ray probe 5.
    if (!(left ? p.IsStickLeft() : p.IsStickRight()) || !SweepHits(left ? 0 : 1))
        return false;
    return CCStateFalling::IsWallSlideSurface(p.GetRayProbe(left ? 1 : 5)->GetHitObject());
}

void CCStateWallSlide::Update(float)
{
    PlayerCharacter& p = Player();
    // Set from the stick first, so a hero who loses the wall falls with the steering he asked for;
    // the holding branch overrides it with zero.
    p.SetTargetHorizontalSpeed(p.IsStickLeft() || p.IsStickRight() ? kRunSpeed * p.GetInput()->GetMoveX(1) : 0.0f);
    if (HoldsWall()) {
        p.mTargetHorizontalSpeed = 0.0f;
        p.mHorizontalSpeed = 0.0f;
    } else {
        ChangeState(Name::kFalling);
    }

    // Only one of these exits is taken per update, and a dash wins over landing, a ledge and a
    // jump.
    if (p.TryDash())
        ChangeState(Name::kEvasiveDash);
    else if (p.IsOnGround())
        ChangeState(Name::kWalking);
    else if (p.mLedgeDetected) {
        ChangeState(Name::kLedgeGrab);
        p.SetVerticalSpeed(0.0f, false);
    } else if (p.GetInput()->IsJumpPressed(1))
        p.WallJump();

    // The blast pushes the hero off the wall without forbidding a new grab.
    if (p.Detonate())
        p.WallJumpKeepGrab();
    RequestDeathIfDead();
    MoveEffect(mSparkEffect, p.GetPosition() + Vector3(p.GetFacing() < 1 ? -0.4f : 0.4f, -0.5f, 0.0f));
}

void CCStateWallSlide::Exit()
{
    StopSound(mSlideSound);
    Player().mWallGrabBlockTime = kWallJumpGrace;
    StopEffect(mSparkEffect);
}

// --- LedgeGrab ---

void CCStateLedgeGrab::Enter()
{
    PlayerCharacter& p = Player();
    p.SetSpeedLock(false);
    p.SetDoubleJumpAvailable(false);
    Play(PlayerAnim::kLedgeGrabCycle, true, 0.1f);
    p.SetTargetHorizontalSpeed(0.0f);
    p.SetHorizontalSpeed(0.0f);
    p.SetInputEnabled(false);

    // Snap to the ledge the head rays found.
    const bool left = p.GetFacing() == -1;
    hxCollision::RayTest* wall = p.GetRayProbe(left ? 1 : 5);
    hxCollision::RayTest* top = p.GetRayProbe(left ? 2 : 6);
    if (!wall->IsHit() || !top->IsHit())
        return;
    Vector3 pos = p.GetPosition();
    // Left of a wall at x 10 with its top at y 5, the centre lands at 10.425 and 4.35; facing
    // right it would be at 9.575.
    pos.x = wall->GetHitResult().point.x + (left ? kHangX : -kHangX);
    pos.y = top->GetHitResult().point.y - kHangDrop;
    p.SetPosition(pos);
}

void CCStateLedgeGrab::Update(float)
{
    PlayerCharacter& p = Player();
    const bool left = p.GetFacing() == -1;
    // Down is ignored while the stick also leans toward the wall.
    if (p.IsDownHeld() && !p.IsStickToward(p.GetFacing()))
        LetGo();
    if (p.GetInput()->IsJumpPressed(1)) {
        Play(PlayerAnim::kLedgeHoist, false, 0.01f);
        PlayLevelSound(kHoistSound);
        ChangeState(Name::kJumping);
    }
    if (!RayHitsGroup(left ? 1 : 5, CollisionGroups::kFloor) || !RayHitsGroup(left ? 2 : 6, CollisionGroups::kFloor))
        LetGo();
    if (p.Detonate())
        p.WallJumpKeepGrab();
    RequestDeathIfDead();
}

void CCStateLedgeGrab::Exit()
{
    Player().SetInputEnabled(true);
    Player().SetWallGrabAllowed(true);
}

void CCStateLedgeGrab::LetGo()
{
    // The fall starts from rest.
    Player().SetVerticalSpeed(0.0f, false);
    ChangeState(Name::kFalling);
}
