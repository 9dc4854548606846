/*
 * Runs the hero on the ground, standing or moving. An update first asks for a take-off, otherwise
 * ChooseNext picks the next state; detonation and death are checked afterwards, and a later
 * request replaces an earlier one. Walking shows one of three locomotion layers, remembered in
 * mLayer, and swaps them by cross-fades that carry the phase over. A skid takes over from those
 * layers while the player's mImmediateTurn flag is set, and both UpdateSkid and Exit clear that
 * flag.
 */
#include "Characters/Player/States/GroundStates.h"

#include "Level/LevelSounds.h"
#include "Managers/ParticleManager.h"
#include "hxcore/Random.h"

#include <cmath>

namespace Name = PlayerStateName;

namespace {

constexpr float kIdleBlend = 0.1f;
constexpr float kStumbleBlend = 0.4f;
constexpr float kLayerFade = 0.2f;
constexpr float kEnterFade = 0.12f;
constexpr float kExitFade = 0.1f;
constexpr float kSkidLayerFade = 0.07f;
// The speed is divided by these three to get the playback rate of the boost, run and walk cycles.
// Full run speed, 8.49375, plays the run cycle at 8.49375 / 7.5, about 1.13.
constexpr float kBoostAnimationSpeed = 14.0f;
constexpr float kRunAnimationScale = 7.5f;
constexpr float kWalkAnimationScale = 2.0f;
// Speeds below this count as standing still, since braking may not end on exactly zero.
constexpr float kStopped = 0.0001f;
constexpr std::uint32_t kSkidSound = 19;

} // namespace

// --- Idle ---

float CCStateIdle::IdleLoops() const
{
    // Whole loops let the fidget start about where the idle clip ends. With a 2 s clip and 3 loops
    // the wait is 6 s.
    return static_cast<float>(Random::RangeInt(2, 10)) * Player().GetAnimationDuration(PlayerAnim::kIdle01);
}

void CCStateIdle::Enter()
{
    PlayerCharacter& p = Player();
    p.mCrouched = false;
    p.SetTargetHorizontalSpeed(0.0f);
    p.SetDoubleJumpAvailable(false);
    p.SetWallGrabAllowed(true);
    mIdleTimer = IdleLoops();
    // A landing animation is allowed to finish, with the idle queued behind it; Play would cut it
    // off. A stumble gets the longer blend.
    if (p.IsAnimationPlaying(PlayerAnim::kJumpLand) || p.IsAnimationPlaying(PlayerAnim::kFullVelocityLand))
        Queue(PlayerAnim::kIdle01, true, kIdleBlend);
    else
        Play(PlayerAnim::kIdle01, true, p.IsAnimationPlaying(PlayerAnim::kRunStumble) ? kStumbleBlend : kIdleBlend);
    p.SetBodyPose(0);
}

void CCStateIdle::Update(float dt)
{
    PlayerCharacter& p = Player();
    // ChooseNext runs only if no take-off was requested, because its own request would replace the
    // take-off.
    if (!RequestTakeOff())
        ChooseNext();

    if (DetonateAndLift())
        ChangeState(Name::kJumping);

    mIdleTimer -= dt;
    if (mIdleTimer < 0.0f) {
        // Fidget 1 comes up twice as often as fidget 3; fidget 2 never does.
        int32_t fidget = Random::RangeInt(0, 2) + 1;
        if (fidget == 2)
            fidget = 1;
        // The number is used directly as the animation index, so 1 is kIdle02 and 3 is kIdle04.
        // Play clears the queue, so the idle loop must be queued after it.
        Play(fidget, false, kIdleBlend);
        // The timer covers the fidget and the wait after it: a 3 s fidget and 4 loops of 2 s give
        // 11 s.
        mIdleTimer = p.GetAnimationDuration(fidget);
        Queue(PlayerAnim::kIdle01, true, kIdleBlend);
        mIdleTimer += IdleLoops();
    }
    RequestDeathIfDead();
}

// The first match wins. The fall needs both the ground flag and probe 3 to find no ground. A stick
// pushed toward a blocked side keeps the idle only if the hero already faces that way; facing
// away, it may walk and so turn round. Speed left over on the ground also leads to walking, which
// brakes it.
void CCStateIdle::ChooseNext()
{
    PlayerCharacter& p = Player();
    const int32_t facing = p.GetFacing();
    const int32_t stick = p.GetStickSide();
    if (!p.IsOnGround() && !SweepHits(3))
        Fall();
    else if (p.IsDownHeld())
        ChangeState(Name::kCrouch);
    else if (p.GetInput()->IsAimHeld() && p.HasAimMode())
        ChangeState(Name::kAimMode);
    else if ((stick == 1 && (facing == -1 || !SweepBlocked(1))) || (stick == -1 && (facing == 1 || !SweepBlocked(0))) ||
             (p.IsOnGround() && std::fabs(p.mHorizontalSpeed) > 0.0f))
        ChangeState(Name::kWalking);
}

void CCStateIdle::Exit()
{
    Player().mGroundVelocityX = 0.0f;
    Player().mGroundVelocityY = 0.0f;
}

// --- Walking ---

void CCStateWalking::Enter()
{
    PlayerCharacter& p = Player();
    p.SetDoubleJumpAvailable(false);
    p.mCrouched = false;
    p.SetTargetHorizontalSpeed(0.0f);
    p.SetWallGrabAllowed(true);
    mLayer = PlayerAnim::kWalkLayer;
    // A boosting hero shows the fast run at full weight at once, with no fade from the earlier
    // animation.
    if (p.IsBoosting()) {
        for (int32_t channel = 0; channel < 3; ++channel)
            p.FadeChannel(channel, 0.0f, 0.0f, true);
        p.ClearQueue();
        p.PlayOnChannel(PlayerAnim::kBoostLayer, PlayerAnim::kRunFast, 1.0f, 0.0f, true, false);
        mLayer = PlayerAnim::kBoostLayer;
    } else if (p.GetCurrentAnimation() == PlayerAnim::kRunStumble) {
        // The stumble plays to its end, with the run queued behind it.
        p.QueueAnimation(PlayerAnim::kRun, true, 0.0f, false, 0.0f, PlayerAnim::kRunLayer);
        mLayer = PlayerAnim::kRunLayer;
    } else {
        for (int32_t channel = 0; channel < 3; ++channel)
            p.FadeChannel(channel, 0.0f, kEnterFade, true);
        p.ClearQueue();
        const bool run = std::fabs(p.mHorizontalSpeed) > kRunAnimationSpeed;
        mLayer = run ? PlayerAnim::kRunLayer : PlayerAnim::kWalkLayer;
        // The cycle starts at weight 0 and rises to 1 in the same 0.12 s in which channels 0 to 2
        // fade out.
        p.PlayOnChannel(mLayer, run ? PlayerAnim::kRun : PlayerAnim::kWalk, 0.0f, 0.0f, true, false);
        p.FadeChannel(mLayer, 1.0f, kEnterFade, false);
    }
    p.SetBodyPose(0);
}

void CCStateWalking::Update(float)
{
    PlayerCharacter& p = Player();
    // Stays 0 without a stick direction, so the hero brakes. A stick value of -0.5 gives about
    // -4.25, and the meter's factor counts only while boosting.
    float target = 0.0f;
    if (p.IsStickLeft() || p.IsStickRight())
        target = kRunSpeed * p.GetInput()->GetMoveX(1);
    if (p.IsBoosting())
        target *= MoveSpeedFactor();
    p.SetTargetHorizontalSpeed(target);

    const float speed = p.mHorizontalSpeed;
    const int32_t facing = p.GetFacing();
    // A skid under way goes on until UpdateSkid ends it. A new one needs speed against the facing
    // and above 4.6875: facing left, a speed of 6 starts it and 4 does not.
    if (p.mImmediateTurn) {
        UpdateSkid();
    } else if (std::fabs(speed) > kSkidSpeed && !p.IsTurning() &&
               ((facing == -1 && speed > 0.0f) || (facing == 1 && speed < 0.0f))) {
        StartSkid();
    } else {
        UpdateLocomotion(speed);
    }

    if (!RequestTakeOff())
        ChooseNext();

    // The boost is tried only on a frame that detonates.
    if (p.Detonate() && p.TryBoost(true)) {
        // The fast run takes over at the same point of its cycle: phase 0.5 in a 0.8 s clip starts
        // at 0.4 s.
        const float phase = p.GetChannelPhase(PlayerAnim::kRunLayer);
        p.PlayOnChannel(PlayerAnim::kBoostLayer, PlayerAnim::kRunFast, 0.0f,
                        phase * p.GetAnimationDuration(PlayerAnim::kRunFast), true, false);
        p.FadeChannel(PlayerAnim::kRunLayer, 0.0f, kLayerFade, true);
        p.FadeChannel(PlayerAnim::kBoostLayer, 1.0f, kLayerFade, false);
        mLayer = PlayerAnim::kBoostLayer;
    }
    RequestDeathIfDead();
}

// Idle needs both target and current speed near zero, so a hero reversing direction can pass
// through zero speed and keep walking.
void CCStateWalking::ChooseNext()
{
    PlayerCharacter& p = Player();
    if (!p.IsOnGround())
        Fall();
    else if (p.IsDownHeld())
        ChangeState(Name::kCrouch);
    else if (p.GetInput()->IsAimHeld() && p.HasAimMode())
        BrakeToAim();
    else if (std::fabs(p.mTargetHorizontalSpeed) < kStopped && std::fabs(p.mHorizontalSpeed) < kStopped)
        ChangeState(Name::kIdle);
}

// Aiming brakes first; the aim starts once the hero stands still.
void CCStateWalking::BrakeToAim()
{
    // Replaces the target Update set from the stick in this frame, so the stick cannot keep the
    // hero moving while aim is held.
    Player().SetTargetHorizontalSpeed(0.0f);
    if (std::fabs(Player().mHorizontalSpeed) < kStopped)
        ChangeState(Name::kAimMode);
}

void CCStateWalking::UpdateSkid()
{
    PlayerCharacter& p = Player();
    const float speed = p.mHorizontalSpeed;
    const int32_t facing = p.GetFacing();
    // The skid lasts while the speed points against the facing; a speed of exactly zero ends it
    // too.
    if ((speed < 0.0f && facing != -1) || (speed > 0.0f && facing != 1)) {
        // The dust sits on the side the hero is still moving toward: facing right while drifting
        // left puts it at -0.65.
        const float side = facing < 1 ? 0.65f : -0.65f;
        MoveEffect(mSkidEffect, p.GetPosition() + Vector3(side, -0.75f, 0.0f));
        return;
    }
    p.mImmediateTurn = false;
    StopEffect(mSkidEffect);
    for (int32_t channel = 0; channel < 3; ++channel)
        p.FadeChannel(channel, 0.0f, kExitFade, true);
    // StartSkid faded out all three layers, so one must be brought back; the remaining speed
    // chooses run above 3.0, otherwise walk.
    CrossFadeTo(std::fabs(speed) > kRunAnimationSpeed ? PlayerAnim::kRunLayer : PlayerAnim::kWalkLayer);
}

void CCStateWalking::StartSkid()
{
    PlayerCharacter& p = Player();
    p.mImmediateTurn = true;
    PlayLevelSound(kSkidSound);
    // The locomotion layers give way to the skid cycle, which Play puts on the base channels.
    for (int32_t layer = PlayerAnim::kWalkLayer; layer <= PlayerAnim::kBoostLayer; ++layer)
        p.FadeChannel(layer, 0.0f, kSkidLayerFade, true);
    Play(PlayerAnim::kSkidCycle, true, 0.0f);
    if (p.IsBoosting())
        p.SetBoosting(false);
    // Id 0 means no dust is running. Starting another over a live one would lose the id needed to
    // stop it.
    if (mSkidEffect == 0)
        mSkidEffect = StartPooledEffect(ParticleManager::kDustPool, p.GetPosition());
}

void CCStateWalking::UpdateLocomotion(float speed)
{
    PlayerCharacter& p = Player();
    const float magnitude = std::fabs(speed);
    if (p.IsBoosting()) {
        p.SetChannelSpeed(PlayerAnim::kBoostLayer, magnitude / kBoostAnimationSpeed);
        return;
    }
    if (magnitude > kRunAnimationSpeed && !p.IsAnimationPlaying(PlayerAnim::kRunStumble)) {
        // Fades only when the layer changes; doing it on each frame would restart the cycle again
        // and again.
        if (mLayer != PlayerAnim::kRunLayer)
            CrossFadeTo(PlayerAnim::kRunLayer);
        p.SetChannelSpeed(PlayerAnim::kRunLayer, magnitude / kRunAnimationScale);
    } else {
        if (mLayer != PlayerAnim::kWalkLayer)
            CrossFadeTo(PlayerAnim::kWalkLayer);
        p.SetChannelSpeed(PlayerAnim::kWalkLayer, magnitude / kWalkAnimationScale);
    }
}

void CCStateWalking::CrossFadeTo(int32_t layer)
{
    PlayerCharacter& p = Player();
    const int32_t animation = layer == PlayerAnim::kRunLayer    ? PlayerAnim::kRun
                              : layer == PlayerAnim::kWalkLayer ? PlayerAnim::kWalk
                                                                : PlayerAnim::kRunFast;
    // Must be read before mLayer changes below, as it belongs to the outgoing layer. Phase 0.25 in
    // a 1.2 s clip starts the new cycle at 0.3 s.
    const float phase = p.GetChannelPhase(mLayer);
    p.PlayOnChannel(layer, animation, 0.0f, phase * p.GetAnimationDuration(animation), true, false);
    for (int32_t other = PlayerAnim::kWalkLayer; other <= PlayerAnim::kBoostLayer; ++other) {
        if (other == layer)
            p.FadeChannel(other, 1.0f, kLayerFade, false);
        else
            p.FadeChannel(other, 0.0f, kLayerFade, true);
    }
    mLayer = layer;
}

void CCStateWalking::Exit()
{
    // Fades all three layers, since a cross-fade may still be running between two of them.
    for (int32_t layer = PlayerAnim::kWalkLayer; layer <= PlayerAnim::kBoostLayer; ++layer)
        Player().FadeChannel(layer, 0.0f, kExitFade, true);
    StopEffect(mSkidEffect);
    // The skid ends with the walk: its flag would otherwise turn the hero at once in the air and end
    // the next walk's first frame as a skid.
    Player().mImmediateTurn = false;
}
