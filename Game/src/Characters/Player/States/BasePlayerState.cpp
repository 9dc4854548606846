/*
 * Moves the player and gives the states their shared tools: state requests, animation, sound,
 * pooled effects, probe tests and air control. UpdateCommonMovement turns the speeds set by the
 * states into a position; on the ground it takes the horizontal step first and then settles the
 * vertical one against the ground's own speed. It also decides the on-ground flag and the landing,
 * with ResolveMovement sweeping the downward moves.
 */
#include "Characters/Player/States/PlayerStates.h"

#include "Characters/CharacterUtils.h"
#include "Level/LevelSounds.h"
#include "Managers/ParticleManager.h"
#include "UI/Hud/ExplosionMeter.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>
#include <cmath>

using Base = PlayerCharacter::BasePlayerState;

namespace {

constexpr float kLandingSoundSpeed = -10.0f;
constexpr std::uint32_t kLandingSound = 26;
constexpr float kGroundStick = 0.015f;
constexpr float kPlatformSnapReach = 0.2f;
constexpr int kMaxDescentTries = 5;

} // namespace

void Base::UpdateCommonMovement(float dt)
{
    PlayerCharacter& p = Player();
    p.UpdateTurn(dt);
    // Without input the turn still goes on, but the position stays and the vertical speed is held
    // at 0.
    if (!p.IsInputEnabled()) {
        p.mVerticalSpeed = 0.0f;
        return;
    }

    Vector3 pos = p.GetPosition();
    float dx = dt * (p.mHorizontalSpeed + p.mGroundVelocityX);
    if (p.IsOnGround()) {
        if (std::fabs(p.mHorizontalSpeed + p.mGroundVelocityX) > 0.001f) {
            Vector3 target = pos + Vector3(dx, 0.0f, 0.0f);
            // Taken from the rounded positions, not from dx: far from the origin a tiny dx can
            // vanish, and the test for 0 below then avoids dividing by it. With 0.1 planned, an
            // actual step of 0.04 gives 0.4 and stops the hero.
            const float planned = target.x - pos.x;
            if (!p.ResolveStepUp(pos, target, kStepHeight) && IsIn(PlayerStateName::kWalking))
                ChangeState(PlayerStateName::kIdle);
            const float actual = target.x - pos.x;
            if (planned == 0.0f || actual / planned < 0.5f) {
                p.mHorizontalSpeed = 0.0f;
                p.mTargetHorizontalSpeed = 0.0f;
            }
            // The step is taken here; the move below adds only the vertical part.
            dx = 0.0f;
            pos = target;
            p.SetPosition(pos);
        }
        // On riding groups the hero takes on the ground's vertical speed, except when jumping or
        // falling, where that would wipe out the state's own speed.
        if ((p.mGroundGroup & kRidingGroups) != 0 && !p.GetInput()->IsJumpPressed(1) &&
            !IsIn(PlayerStateName::kJumping) && !IsIn(PlayerStateName::kFalling))
            p.mVerticalSpeed = p.mGroundVelocityY;
    } else if ((dx < 0.0f && SweepHits(0)) || (dx > 0.0f && SweepHits(1))) {
        // The side and feet probes are read only where they decide something: each read is a
        // sweep, and the world stands still during the step, so a late read answers as an early one.
        dx = 0.0f;
    }

    const float dy = dt * p.mVerticalSpeed;
    Vector3 target = pos + Vector3(dx, dy, 0.0f);
    const float move = target.y - pos.y;
    const float ground = dt * p.mGroundVelocityY;
    const float tolerance = dt * 0.001f;
    // Up and down are relative to the ground: on a lift rising at 2 with dt 0.05, ground is 0.1,
    // so a hero with no vertical speed counts as moving down onto it. Speed differences within
    // 0.001 count as moving along with it.
    if (move < ground - tolerance) {
        if (p.mPlatformSnap) {
            p.mPlatformSnap = false;
            target.y = pos.y;
        }
        const bool landed = ResolveMovement(pos, target);
        // Tiny drops leave the ground flag alone: at 60 frames a second a speed of -0.6 moves
        // 0.01, under 0.015, so the hero keeps the state he had.
        if (-move > kGroundStick) {
            if (landed || SweepBlocked(3)) {
                if (p.mVerticalSpeed < kLandingSoundSpeed)
                    PlayLevelSound(kLandingSound);
                p.mVerticalSpeed = p.mGroundVelocityY;
                p.SetOnGround(true);
                // Restores what EndRise switches off for the drop through a one-way platform.
                p.SetWallCollision(true);
            } else {
                p.SetOnGround(false);
            }
        }
    } else if (move > ground + tolerance) {
        p.mPlatformSnap = false;
        if (!p.ResolveSweep(pos, target)) {
            p.SetOnGround(false);
        } else {
            if (p.IsOnGround() && (p.mGroundGroup & kGroupOneWay) != 0 && Length(pos - target) <= kPlatformSnapReach)
                p.mPlatformSnap = true;
            if (!p.mPlatformSnap)
                p.SetOnGround(false);
        }
    } else {
        p.mPlatformSnap = false;
    }
    p.SetPosition(target);
}

// Sweeps towards the target and corrects it in place. True means a surface with normal.y above
// 0.5, tilted less than 60 degrees; on steeper ones the remaining distance slides along the
// surface. After five slides a sixth hit gives up, puts the target back to the start of that last
// sweep and reports no landing.
bool Base::ResolveMovement(Vector3 from, Vector3& to)
{
    PlayerCharacter& p = Player();
    hxPhysics::IPhysicsObject* sensor = p.GetSideSensor();
    if (sensor == nullptr)
        return false;
    float remaining = Length(to - from);
    for (int tries = 0;; ++tries) {
        hxPhysics::SweepHitResult hit;
        // The record is filled even when the hit filter turns the hit down: a solid body counts
        // either way, a one-way platform only when it holds the hero.
        const bool accepted = sensor->ConvexSweep(from, to, &hit, nullptr, nullptr, 0.0f, 0, 0);
        const bool solid = (hit.group & kSolidGroups) != 0;
        const bool platform = accepted && (hit.group & kGroupOneWay) != 0;
        if (!p.GetWallCollision() || (!solid && !platform))
            return false;
        if (tries == kMaxDescentTries) {
            to = from;
            return false;
        }
        // Stops kSkin short of the contact; a hit closer than that gives 0, not a step backwards.
        const float step = std::max(hit.distance - kSkin, 0.0f);
        to = from + hit.direction * step;
        remaining -= step;
        if (hit.normal.y > 0.5f) {
            // The body stands on the platform's top, whatever pose it is in.
            if (platform)
                to.y = hit.point.y + 0.5f * (p.GetBodyPose() == kPoseCrouched ? p.GetSize().x : p.GetSize().y);
            return true;
        }
        const Vector3 slide = SlideDirection(hit.direction, hit.normal);
        from = to;
        // The extra kSkin along the normal lifts the next sweep off the surface just hit.
        to = from + slide * remaining + hit.normal * kSkin;
    }
}

void Base::RequestDeathIfDead()
{
    if (Player().IsDead())
        ChangeState(Player().mDeathStateId);
}

// A launch outranks a dash and a dash outranks a jump; TryDash is not called while a launch is
// pending. True means a state was requested.
bool Base::RequestTakeOff()
{
    PlayerCharacter& p = Player();
    if (p.mLaunchPending)
        ChangeState(PlayerStateName::kJumping);
    else if (p.TryDash())
        ChangeState(PlayerStateName::kEvasiveDash);
    else if (p.GetInput()->IsJumpPressed(1))
        ChangeState(PlayerStateName::kJumping);
    else
        return false;
    return true;
}

void Base::Fall()
{
    // Cleared because CCStateFalling goes back to jumping when it finds upward speed off the
    // ground.
    Player().SetVerticalSpeed(0.0f, false);
    ChangeState(PlayerStateName::kFalling);
}

void Base::Play(int32_t animation, bool loop, float blend, float startFraction)
{
    Player().PlayAnimation(animation, loop, blend, true, startFraction, 1.0f);
}

void Base::Queue(int32_t animation, bool loop, float blend)
{
    Player().QueueAnimation(animation, loop, blend, false, 0.0f, CharacterAnimator::kQueueChannel);
}

void Base::StopSound(int32_t& channel)
{
    if (channel >= 0)
        hxAudio::AudioManager::GetInstance().StopSoundEffect(channel);
    channel = -1;
}

// A missing manager and a failed creation both give 0, the id that MoveEffect and StopEffect skip.
std::uint32_t Base::StartPooledEffect(int32_t pool, const Vector3& position)
{
    ParticleManager* particles = ParticleManager::Find();
    if (particles == nullptr)
        return 0;
    const std::uint32_t id = particles->CreatePooledParticle(pool, 0, nullptr, Vector3(1.0f, 1.0f, 1.0f));
    if (id == 0 || id == ParticleManager::NullParticleId())
        return 0;
    particles->TriggerParticle(id, position, 1);
    return id;
}

void Base::MoveEffect(std::uint32_t id, const Vector3& position)
{
    ParticleManager* particles = ParticleManager::Find();
    if (id != 0 && particles != nullptr)
        particles->SetParticlePosition(id, position);
}

void Base::StopEffect(std::uint32_t& id)
{
    ParticleManager* particles = ParticleManager::Find();
    if (id != 0 && particles != nullptr)
        particles->StopParticle(id, 0);
    id = 0;
}

bool Base::SweepHits(int probe) const { return Player().GetSweepProbe(probe)->IsHit(); }

bool Base::SweepBlocked(int probe) const { return Player().GetSweepProbe(probe)->IsHitInGroup(kPlayerMask); }

bool Base::RayHitsGroup(int probe, std::uint16_t groups) const
{
    return Player().GetRayProbe(probe)->IsHitInGroup(groups);
}

float Base::GroundLaunchSpeed() const
{
    const ExplosionMeter* meter = Player().GetExplosionMeter();
    // Without a meter there is no launch speed, while the two factors below fall back to 1 and
    // change nothing.
    return meter != nullptr ? meter->GetGroundSpeed() : 0.0f;
}

float Base::MoveSpeedFactor() const
{
    const ExplosionMeter* meter = Player().GetExplosionMeter();
    return meter != nullptr ? meter->GetMoveSpeedFactor() : 1.0f;
}

float Base::WallJumpFactor() const
{
    const ExplosionMeter* meter = Player().GetExplosionMeter();
    return meter != nullptr ? meter->GetWallJumpFactor() : 1.0f;
}

// Both corrections start from h, so between two walls the second replaces the first and the result
// is h - 0.03.
void Base::CreepOffWalls(float h)
{
    constexpr float kCreepSpeed = 0.03f;
    if (SweepHits(0))
        Player().SetHorizontalSpeed(h + kCreepSpeed);
    if (SweepHits(1))
        Player().SetHorizontalSpeed(h - kCreepSpeed);
}

// Sets only the target speed. A centred stick brakes, but under a speed lock only once |h| is no
// more than kAirSpeed. An explosion jump uses just the stick's side: to the left, strength 0.5 and
// factor 1 give -0.5 * kAirSpeed. explosionPastLock writes that target straight to the field
// instead of through the setter.
void Base::AirControl(float h, bool explosionPastLock)
{
    PlayerCharacter& p = Player();
    const float moveX = p.GetInput()->GetMoveX(1);
    if (p.IsBoosting()) {
        p.SetTargetHorizontalSpeed(moveX * kRunSpeed * MoveSpeedFactor());
    } else if (!p.IsStickLeft() && !p.IsStickRight()) {
        if (!p.mSpeedLock)
            p.SetTargetHorizontalSpeed(0.0f);
        else if (std::fabs(h) <= kAirSpeed)
            p.mTargetHorizontalSpeed = 0.0f;
    } else if (p.IsExplosionJumping()) {
        const float sign = p.IsStickLeft() ? -1.0f : 1.0f;
        const float target = sign * WallJumpFactor() * p.GetLastExplosionStrength() * kAirSpeed;
        if (explosionPastLock)
            p.mTargetHorizontalSpeed = target;
        else
            p.SetTargetHorizontalSpeed(target);
    } else {
        p.mTargetHorizontalSpeed = moveX * kAirSpeed;
    }
}

void Base::LaunchUpward()
{
    Player().Launch(Vector3(0.0f, 1.0f, 0.0f), GroundLaunchSpeed() * Player().GetGaugeFill(), true, true);
}

// Detonate is called first, so false does not mean that nothing went off: over acid or a one-way
// platform, or with a launch pending, the blast comes without this lift.
bool Base::DetonateAndLift()
{
    PlayerCharacter& p = Player();
    if (!p.Detonate() || p.mLaunchPending ||
        (p.mGroundGroup & (PlayerCharacter::kGroupAcid | PlayerCharacter::kGroupOneWay)) != 0)
        return false;
    LaunchUpward();
    return true;
}
