/*
 * Flies the sentry through patrol, chase, search and return. Leaving the patrol starts a trail,
 * the chasing, searching and blasted states call UpdateTrail on it each frame, and
 * ReturnToPatrolPath flies it back, so one trail serves several sightings and losses. The states
 * share the sentry's own fields: PlayerSpotted and HitByExplosion write mLastKnownTarget, and
 * PlayerLost flies to it.
 */
#include "Characters/AI/SentryStates.h"

#include "Characters/Movement/PathReturnHelper.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "hxrender/Fragment/DebugPrimFragment.h"

#include <algorithm>
#include <cmath>

namespace {

using SentryState = AICharacterSentry::StateMachine::BaseState;

// Half the band, so a move ends in its middle and small drifts of the hero give no new order.
constexpr float kRetreatMargin = AICharacterSentry::kRetreatBand * 0.5f;

// The turret angle toward a direction: 0 along +x, growing clockwise. Without a direction the
// turret keeps the angle it has.
float TurretAngle(const Vector3& direction, float current)
{
    const float length = Length(direction);
    if (!(length > 0.0f))
        return current;
    // acos covers only 0 to pi, so directions with a positive y take the mirrored angle: (0, -1)
    // gives pi / 2 and (0, 1) gives 3 pi / 2. The clamp keeps a rounded quotient inside acos's
    // domain.
    const float angle = std::acos(std::clamp(direction.x / length, -1.0f, 1.0f));
    return direction.y > 0.0f ? Character::kTwoPi - angle : angle;
}

} // namespace

// Flies the patrol path, or hangs braked where it is, until the hero shows.
class SentryStatePatrolling final : public SentryState {
public:
    void Enter() override
    {
        AICharacterSentry& sentry = *mpOwner;
        if (sentry.HasPatrolRoute())
            sentry.mPathFollower.SetPath(sentry.mPatrolPath, 0.0f, Vector3(0.0f, 0.0f, 0.0f));
        else
            sentry.SetMoverState(PointMovementController::kBraking);
        sentry.SetMoveSpeed(sentry.mPatrolMovementSpeed);
    }

    void Update(float dt) override
    {
        AICharacterSentry& sentry = *mpOwner;
        const bool onRoute = sentry.HasPatrolRoute();
        // The path is followed before the look-out, so the node that ends the way back is this
        // frame's.
        if (onRoute)
            sentry.mPathFollower.Update(sentry, dt);
        Vector3 target(0.0f, 0.0f, 0.0f);
        if (!sentry.IsPlayerVisible(target))
            return;
        // The way back ends where the patrol was left.
        sentry.StartTrail(onRoute ? sentry.mPathFollower.GetCurrentNodePosition() : sentry.GetPosition());
        ChangeState("PlayerSpotted");
    }

    void Exit() override {}
};

// Keeps its distance from the hero, turns the turret to him and fires once aimed.
class SentryStatePlayerSpotted final : public SentryState {
public:
    void Enter() override
    {
        AICharacterSentry& sentry = *mpOwner;
        sentry.SetMoveSpeed(sentry.mPursueMovementSpeed);
        sentry.PlaySoundOnce(sentry.GetScale().x > 1.0f ? AICharacterSentry::kSpotBlueSound
                                                        : AICharacterSentry::kSpotSound);
        sentry.ResetWeapon();
    }

    void Update(float) override
    {
        AICharacterSentry& sentry = *mpOwner;
        sentry.UpdateTrail();
        const PlayerCharacter* player = GetPlayerCharacter();
        Vector3 target(0.0f, 0.0f, 0.0f);
        if (player == nullptr || !sentry.GetTargetPoint(target)) {
            ChangeState("PlayerLost");
            return;
        }
        const Vector3 toTarget = target - sentry.GetPosition();
        const float d2 = LengthSquared(toTarget);
        const float vision = sentry.GetVisionRange();
        if (d2 >= vision * vision || sentry.IsPathBlocked(target)) {
            ChangeState("PlayerLost");
            return;
        }
        // The range test uses the target point but the turret aims at the hero's position; the old
        // target angle is passed in for the case where hero and sentry coincide.
        const float angle = TurretAngle(player->GetPosition() - sentry.GetPosition(), sentry.mTurretTargetYaw);
        sentry.mTurretTargetYaw = angle;
        const float close = sentry.GetCloseRange();
        if (d2 < close * close) {
            // The difference is taken the short way round: angles of 6.2 and 0.1 differ by 6.1,
            // above pi, which becomes about 0.18.
            float error = std::fabs(sentry.mTurretYaw - angle);
            if (error > Character::kPi)
                error = Character::kTwoPi - error;
            if (error < sentry.mTurretAimBuffer)
                sentry.FireWeapon();
        }
        // Between r and r plus the band the sentry gets no new order. With r at 5 and a band of 2,
        // a distance of 4 or 8 sends it to 6 units from the target, on the side it is already on.
        const float r = sentry.mRetreatRange;
        const float outer = r + AICharacterSentry::kRetreatBand;
        if (d2 < r * r || d2 > outer * outer) {
            // Right at the target there is no side to keep to: the sentry backs off upward.
            const Vector3 away = d2 > 0.0f ? toTarget * (1.0f / std::sqrt(d2)) : Vector3(0.0f, -1.0f, 0.0f);
            sentry.MoveTo(target - away * (r + kRetreatMargin));
        }
        // Reached only with the hero in sight, so after a loss this still holds the last place he
        // was seen.
        sentry.mLastKnownTarget = target;
    }

    void Exit() override {}
};

// Flies to where it last saw the hero.
class SentryStatePlayerLost final : public SentryState {
public:
    void Enter() override
    {
        AICharacterSentry& sentry = *mpOwner;
        sentry.MoveTo(sentry.mLastKnownTarget);
        sentry.SetMoveSpeed(sentry.mPursueMovementSpeed);
    }

    void Update(float) override
    {
        AICharacterSentry& sentry = *mpOwner;
        sentry.UpdateTrail();
        Vector3 target(0.0f, 0.0f, 0.0f);
        // Sight is tested before arrival, so a hero seen on the last frame of the flight is
        // chased.
        if (sentry.IsPlayerVisible(target))
            ChangeState("PlayerSpotted");
        else if (sentry.HasArrived())
            ChangeState("ReturnToPatrolPath");
    }

    void Render() override
    {
        if (hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment)
            fragment->AddLine(mpOwner->GetPosition(), mpOwner->mLastKnownTarget, Colour(255, 255, 255, 255));
    }

    void Exit() override {}
};

// Drifts, braking, after a blast; the flight's own recovery takes it on.
class SentryStateHitByExplosion final : public SentryState {
public:
    void Enter() override
    {
        AICharacterSentry& sentry = *mpOwner;
        sentry.SetMoverState(PointMovementController::kBraking);
        Vector3 target(0.0f, 0.0f, 0.0f);
        // Without the hero in view the sentry's own place is stored, replacing an older sighting.
        sentry.mLastKnownTarget = sentry.IsPlayerVisible(target) ? target : sentry.GetPosition();
    }

    void Update(float) override
    {
        AICharacterSentry& sentry = *mpOwner;
        sentry.UpdateTrail();
        Vector3 target(0.0f, 0.0f, 0.0f);
        if (sentry.IsPlayerVisible(target))
            sentry.mLastKnownTarget = target;
    }

    void Exit() override {}
};

// Flies its trail back to the patrol, cutting corners once an older way-point is in view.
class SentryStateReturnToPatrolPath final : public SentryState {
public:
    void Enter() override { mReturn.Start(mpOwner->mTrail, *mpOwner); }

    void Update(float) override
    {
        AICharacterSentry& sentry = *mpOwner;
        // A shortened trail no longer matches what the helper was started with, so it starts again
        // before its next step.
        if (sentry.ShortenTrail())
            mReturn.Start(sentry.mTrail, sentry);
        mReturn.Update(sentry.mTrail, sentry);
        Vector3 target(0.0f, 0.0f, 0.0f);
        if (sentry.IsPlayerVisible(target))
            ChangeState("PlayerSpotted");
        else if (mReturn.IsDone())
            ChangeState("Patrolling");
    }

    void Exit() override {}

private:
    PathReturnHelper mReturn;
};

// The names must match the strings given to ChangeState; no state here changes to HitByExplosion
// by itself.
void RegisterSentryStates(AICharacterSentry::StateMachine& machine)
{
    machine.AddState("Patrolling", new SentryStatePatrolling);
    machine.AddState("PlayerSpotted", new SentryStatePlayerSpotted);
    machine.AddState("PlayerLost", new SentryStatePlayerLost);
    machine.AddState("HitByExplosion", new SentryStateHitByExplosion);
    machine.AddState("ReturnToPatrolPath", new SentryStateReturnToPatrolPath);
}
