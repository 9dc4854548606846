/*
 * Drives the soldier through patrol, idling, chase, search, fire and flinch, each state naming the
 * next through ChangeState. Sight leads to Pursue, range to Fire, and a lost hero to Return, which
 * walks to the position that RememberPlayerPosition stored and then gives way to Patrolling. The
 * states that start a walk loop keep its channel and stop it in Exit, so each way out ends the
 * sound. Fire lets earlier animations finish before it shoots, and an arm cannot fire again while
 * its shot animation plays. StayInIdle has no way out of its own.
 */
#include "Characters/AI/SoldierStates.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Random.h"

#include <algorithm>
#include <cmath>

namespace {

using Soldier = AICharacterSoldier;
using SoldierState = Soldier::StateMachine::BaseState;

// The shortest patrol is drawn from 5 to 15 s and the limit from 45 to 90 s, so the limit is at
// least 30 s later and the division in Patrolling never meets zero.
constexpr float kMinPatrolTime = 5.0f;
constexpr float kMaxPatrolTime = 15.0f;
constexpr float kMinPatrolTimeLimit = 45.0f;
constexpr float kMaxPatrolTimeLimit = 90.0f;
constexpr float kWalkBlend = 0.2f;
constexpr float kAimBlend = 0.13f;
constexpr float kAimSpeed = 0.1f;
constexpr float kIdleDone = 0.9f;
constexpr float kHitAnimationCut = 0.2f;
// Beyond the shooting radius by this much, a firing soldier gives chase again.
constexpr float kFireMargin = 0.5f;
// A sight that ends this near (squared) leaves nothing to aim at.
constexpr float kNearSightSquared = 0.8f;
constexpr float kMuzzleDepth = 0.99f;
constexpr float kFireVolume = 1.2f;
constexpr int32_t kLeftShotChannel = 4;
constexpr int32_t kRightShotChannel = 3;

hxAudio::AudioManager& Audio() { return hxAudio::AudioManager::GetInstance(); }

// -1 stands for no sound, as when the level has no sounds; FollowLoop and StopLoop ignore it, so
// callers need no test.
int32_t StartLoop(const Soldier& soldier, uint32_t sound)
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return sounds != nullptr ? sounds->PlaySound3D(sound, soldier.GetPosition(), 1) : -1;
}

void FollowLoop(int32_t channel, const Soldier& soldier)
{
    if (channel >= 0)
        Audio().SetChannel3DAttributes(channel, &soldier.GetPosition(), nullptr);
}

// The channel is taken by reference and cleared, so a second stop cannot end a sound that has
// since taken the same channel.
void StopLoop(int32_t& channel)
{
    if (channel >= 0)
        Audio().StopSoundEffect(channel);
    channel = -1;
}

// The level has one radio for all its soldiers: the squawk playing, whoever started it, or -1.
int32_t SquawkChannel()
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return sounds != nullptr ? sounds->FindPlayingChannel3D(Soldier::kSquawkSound) : -1;
}

void PlayLoopingUnlessPlaying(Soldier& soldier, int32_t animation)
{
    if (!soldier.IsAnimationPlaying(animation))
        soldier.PlayAnimation(animation, true, kWalkBlend, true, 0.0f, 1.0f);
}

void PlaySpot(const Soldier& soldier)
{
    soldier.PlaySoundOnce(soldier.GetScale().x > 1.0f ? Soldier::kSpotBlueSound : Soldier::kSpotSound);
}

} // namespace

// Walks its platform, turning at ledges and walls, until the hero shows or it stops to idle.
class SoldierStatePatrolling final : public SoldierState {
public:
    void Enter() override
    {
        mpOwner->PlayAnimation(Soldier::kWalk, true, kWalkBlend, true, 0.0f, 1.0f);
        mPatrolTime = 0.0f;
        mMinPatrolTime = Random::RangeFloat(kMinPatrolTime, kMaxPatrolTime);
        mMaxPatrolTime = Random::RangeFloat(kMinPatrolTimeLimit, kMaxPatrolTimeLimit);
        mWalkSoundChannel = StartLoop(*mpOwner, Soldier::kWalkSound);
    }

    void Update(float dt) override
    {
        Soldier& soldier = *mpOwner;
        FollowLoop(mWalkSoundChannel, soldier);
        if (!soldier.IsOnGround())
            return;
        if (soldier.CanSeePlayer()) {
            soldier.PlaySoundOnce(Soldier::kSpotSound);
            ChangeState("Pursue");
            return;
        }
        if (soldier.IsTurning())
            return;
        soldier.SetWalkSpeed(static_cast<float>(soldier.GetFacing()) * Soldier::kPatrolSpeed);
        if (soldier.IsWayAheadBlocked())
            soldier.TurnBack();
        // TurnBack may have begun a turn just above, and the walk must not replace its animation.
        if (!soldier.IsTurning())
            PlayLoopingUnlessPlaying(soldier, Soldier::kWalk);
        // The longer it has walked past its shortest patrol, the likelier it stops.
        mPatrolTime += dt;
        // With a shortest time of 10 s and a limit of 60 s, the chance at 20 s is 10 / 50 = 0.2.
        // It is drawn anew each frame, so a patrol can end well before the limit; past it the
        // share exceeds 1 and the stop is certain.
        if (mPatrolTime > mMinPatrolTime &&
            (mPatrolTime - mMinPatrolTime) / (mMaxPatrolTime - mMinPatrolTime) > Random::NextUnit())
            ChangeState("Idle");
    }

    void Exit() override { StopLoop(mWalkSoundChannel); }

private:
    int32_t mWalkSoundChannel = -1;
    float mPatrolTime = 0.0f;
    float mMinPatrolTime = 0.0f;
    float mMaxPatrolTime = 0.0f;
};

// Stands and listens to the radio; only one soldier squawks at a time.
class SoldierStateIdle final : public SoldierState {
public:
    void Enter() override
    {
        Soldier& soldier = *mpOwner;
        soldier.SetWalkSpeed(0.0f);
        // Played once, not looped, because Update takes the phase passing 0.9 as the sign to walk
        // on.
        soldier.PlayAnimation(Soldier::kIdle, false, kWalkBlend, true, 0.0f, 1.0f);
        if (SquawkChannel() < 0)
            soldier.PlaySoundOnce(Soldier::kSquawkSound);
    }

    void Update(float) override
    {
        Soldier& soldier = *mpOwner;
        if (soldier.CanSeePlayer())
            ChangeState("Pursue");
        else if (soldier.GetAnimationPhase(Soldier::kIdle) > kIdleDone)
            ChangeState("Patrolling");
    }

    // Whoever started it, the squawk ends with any soldier's idling.
    void Exit() override
    {
        int32_t channel = SquawkChannel();
        StopLoop(channel);
    }
};

// Walks after the hero until he is within shooting range.
class SoldierStatePursue final : public SoldierState {
public:
    void Enter() override
    {
        mWalkSoundChannel = StartLoop(*mpOwner, Soldier::kWalkSound);
        mpOwner->ResetWeapon();
    }

    void Update(float) override
    {
        Soldier& soldier = *mpOwner;
        FollowLoop(mWalkSoundChannel, soldier);
        if (!soldier.IsOnGround())
            return;
        const PlayerCharacter* player = GetPlayerCharacter();
        // Here the hero is followed whichever way the soldier faces.
        if (player == nullptr || !soldier.LookAtPlayer(mLineOfSight) || !soldier.IsPlayerInVisionRange()) {
            // The search starts from the last remembered position, since this frame's is not
            // stored once sight is lost.
            ChangeState("Return");
            return;
        }
        soldier.RememberPlayerPosition();
        // Standing is the default for the frame: only the clear way at the end restores a speed,
        // so a soldier who turns, shoots or is blocked does not slide on.
        soldier.SetWalkSpeed(0.0f);
        if (soldier.IsTurning() || !soldier.TurnToFace(player->GetPosition(), Soldier::kTurn))
            return;
        // A soldier held up behind another also goes to Fire, in range or not. Fire accepts the
        // same reason at any distance, so the two states do not swap back and forth over it.
        if ((soldier.GetHealth() > 0.0f && soldier.IsPlayerInShootRadius()) || soldier.IsBlockedBySoldier()) {
            ChangeState("Fire");
            return;
        }
        if (!soldier.IsWayAheadBlocked()) {
            soldier.SetWalkSpeed(static_cast<float>(soldier.GetFacing()) * Soldier::kPursueSpeed);
            PlayLoopingUnlessPlaying(soldier, Soldier::kWalk);
        } else {
            PlayLoopingUnlessPlaying(soldier, Soldier::kIdle);
        }
    }

    void Exit() override { StopLoop(mWalkSoundChannel); }

private:
    int32_t mWalkSoundChannel = -1;
    LineOfSight mLineOfSight;
};

// Walks to where the hero was last seen and looks round there.
class SoldierStateReturn final : public SoldierState {
public:
    void Enter() override
    {
        mpOwner->TurnToFace(mpOwner->GetLastPlayerPosition(), Soldier::kTurn);
        mArrived = false;
    }

    void Update(float) override
    {
        Soldier& soldier = *mpOwner;
        if (!soldier.IsOnGround())
            return;
        // Asked also after arrival, so the hero interrupts the look round.
        if (soldier.LookAtPlayer(mLineOfSight) && soldier.IsPlayerInVisionRange()) {
            PlaySpot(soldier);
            ChangeState("Pursue");
            return;
        }
        if (mArrived) {
            if (soldier.GetAnimationPhase(Soldier::kIdle) > kIdleDone)
                ChangeState("Patrolling");
            return;
        }
        if (soldier.IsTurning())
            return;
        soldier.SetWalkSpeed(static_cast<float>(soldier.GetFacing()) * Soldier::kPursueSpeed);
        PlayLoopingUnlessPlaying(soldier, Soldier::kWalk);
        const bool there = std::fabs(soldier.GetPosition().x - soldier.GetLastPlayerPosition().x) < 0.5f;
        // A soldier ahead with the same facing counts as the end of the walk; one facing the other
        // way does not.
        const bool queued = soldier.IsBlockedBySoldier() && soldier.GetBlockingSoldierFacing() == soldier.GetFacing();
        if (there || queued || soldier.IsWayAheadBlocked()) {
            soldier.SetWalkSpeed(0.0f);
            soldier.PlayAnimation(Soldier::kIdle, false, kWalkBlend, true, 0.0f, 1.0f);
            mArrived = true;
        }
    }

    void Exit() override {}

private:
    bool mArrived = false;
    LineOfSight mLineOfSight;
};

// Stands, aims at the hero and fires from either arm in turn.
class SoldierStateFire final : public SoldierState {
public:
    void Enter() override
    {
        Soldier& soldier = *mpOwner;
        // The sight comes first, because AimFraction reads the line it fills in.
        soldier.LookAtPlayer(mLineOfSight);
        soldier.PlayAnimation(Soldier::kAim, false, kAimBlend, true, soldier.AimFraction(mLineOfSight), kAimSpeed);
        // Only the phase starts over; mShotToggle keeps its value, so the arms go on alternating
        // between visits to this state.
        mPhase = 0;
    }

    void Update(float) override
    {
        Soldier& soldier = *mpOwner;
        if (!soldier.IsOnGround())
            return;
        soldier.RememberPlayerPosition();
        // First the walk, turn or flinch plays out.
        if (mPhase == 0) {
            if (!soldier.IsAnimationPlaying(Soldier::kIdle) && !soldier.IsAnimationPlaying(Soldier::kWalk) &&
                !soldier.IsAnimationPlaying(Soldier::kTurn) && !soldier.IsAnimationPlaying(Soldier::kHitBack) &&
                !soldier.IsAnimationPlaying(Soldier::kHitFront))
                mPhase = 1;
            return;
        }
        const PlayerCharacter* player = GetPlayerCharacter();
        const bool visible = soldier.LookAtPlayer(mLineOfSight);
        // The hero may stand half a unit past the ideal radius: at 8 the soldier fires out to 8.5.
        // Without the margin a hero on the edge could flip him between Fire and Pursue.
        if (player == nullptr || !visible || !soldier.IsFacing(player->GetPosition()) ||
            !(Length(player->GetPosition() - soldier.GetPosition()) <= soldier.GetIdealShootRadius() + kFireMargin ||
              soldier.IsBlockedBySoldier())) {
            ChangeState("Pursue");
            return;
        }
        const Vector3 sight = mLineOfSight.GetSightPoint();
        if (LengthSquared(sight - soldier.GetPosition()) <= kNearSightSquared)
            return;
        // No blend and no speed: the animation serves as a range of poses, and the fraction picks
        // the one that points along the sight.
        soldier.PlayAnimation(Soldier::kAim, false, 0.0f, true, soldier.AimFraction(mLineOfSight), 0.0f);
        Shoot(soldier, sight);
    }

    void Exit() override {}

private:
    // From the arm whose turn it is; an arm whose joint the model lacks hands its turns to the other.
    void Shoot(Soldier& soldier, const Vector3& sight)
    {
        bool left = !mShotToggle;
        if (soldier.GetArmJoint(left) == AICharacter::kNoJoint)
            left = !left;
        Vector3 muzzle(0.0f, 0.0f, 0.0f);
        if (!soldier.GetMuzzlePoint(soldier.GetArmJoint(left), muzzle))
            return;
        const int32_t shot = left ? Soldier::kShootRight : Soldier::kShootLeft;
        const int32_t channel = left ? kLeftShotChannel : kRightShotChannel;
        // The aim point below takes the same clamped z, so the shot is aimed at a constant depth
        // no further than 0.99 from zero.
        muzzle.z = std::clamp(muzzle.z, -kMuzzleDepth, kMuzzleDepth);
        // While this arm's shot animation plays no new shot starts, so its length limits the pace
        // of the arm.
        if (soldier.IsDead() != 0 || soldier.IsAnimationPlaying(shot))
            return;
        // A refused shot leaves the toggle as it was, so the same arm tries again on the next
        // frame.
        if (!soldier.FireWeapon(muzzle, Vector3(sight.x, sight.y, muzzle.z)))
            return;
        soldier.PlayOnChannelAtFraction(shot, false, channel, 0.0f, 1.0f);
        mShotToggle = !mShotToggle;
        soldier.PlaySoundOnce(Soldier::kFireSound, kFireVolume);
    }

    bool mShotToggle = false;
    int32_t mPhase = 0;
    LineOfSight mLineOfSight;
};

// Any soldier touched by the acid stands idling for good, at twice the pace.
class SoldierStateStayInIdle final : public SoldierState {
public:
    void Enter() override { mpOwner->PlayAnimation(Soldier::kIdle, true, kWalkBlend, true, 0.0f, 1.0f); }
    // A second step of the animator in the frame, on top of the usual one, doubles the pace.
    void Update(float dt) override { mpOwner->CharacterAnimator::Update(dt); }
    void Exit() override {}
};

// Flinches at a hit, then gives chase.
class SoldierStateHitByExplosion final : public SoldierState {
public:
    void Enter() override
    {
        Soldier& soldier = *mpOwner;
        const int32_t animation = soldier.GetPendingHitAnimation();
        soldier.SetWalkSpeed(0.0f);
        soldier.PlayAnimation(animation, false, kWalkBlend, true, 0.0f, 1.0f);
        // The flinch ends 0.2 s early: a 0.8 s animation leaves 0.6 s. One shorter than 0.2 s
        // starts negative and ends at the first Update.
        mTimeLeft = soldier.GetAnimationDuration(animation) - kHitAnimationCut;
    }

    void Update(float dt) override
    {
        if (mpOwner->IsDead() != 0)
            return;
        mTimeLeft -= dt;
        if (mTimeLeft < 0.0f)
            ChangeState("Pursue");
    }

    // The hit may have come from behind: the next look round does not need the soldier to face it.
    void Exit() override
    {
        mpOwner->IgnoreFacingOnce();
        mpOwner->ClearPendingHitAnimation();
    }

private:
    float mTimeLeft = 0.0f;
};

// Each name must match the string given to ChangeState; no state here changes to StayInIdle or
// HitByExplosion.
void RegisterSoldierStates(AICharacterSoldier::StateMachine& machine)
{
    machine.AddState("Patrolling", new SoldierStatePatrolling);
    machine.AddState("Idle", new SoldierStateIdle);
    machine.AddState("Pursue", new SoldierStatePursue);
    machine.AddState("Return", new SoldierStateReturn);
    machine.AddState("Fire", new SoldierStateFire);
    machine.AddState("StayInIdle", new SoldierStateStayInIdle);
    machine.AddState("HitByExplosion", new SoldierStateHitByExplosion);
}
