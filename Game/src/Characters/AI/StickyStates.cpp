/*
 * Drives the sticky enemy through five states that hand over to each other by name. Idle gives way
 * to InRange within mVisionRange, InRange to InPursuit within mCloseRange, and InPursuit to
 * Attached once the enemy is inside the hero's box; when the ride times out it pursues again.
 * Update makes these choices, while PhysicsStep sets the body's velocity or, during the ride, its
 * transform. mTimeSinceDetach links two states: Attached zeroes it on leaving and InPursuit reads
 * it before sticking again. The states look the hero up afresh, since it may be null.
 */
#include "Characters/AI/StickyStates.h"

#include "Characters/CollisionProbes.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "hxcore/Random.h"
#include "hxcore/geometry/AABB.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"

namespace {

constexpr float kBlendTime = 0.1f;
// Must match the index Character::CreateSweepProbes gives its downward probe.
constexpr int32_t kProbeDown = 3;
// A crouching hero is half as tall: a rider's height on it halves, and doubles as it stands up.
constexpr float kCrouchSquash = 0.5f;

// The hero's body as a box around its position.
bool HeroBoxContains(const PlayerCharacter& hero, const Vector3& point)
{
    const hxPhysics::IPhysicsObject* body = hero.GetPhysicsObject();
    // Without a body or primitive this stays zero and the box shrinks to a point. A size of 1 by 2
    // around (5, 1) spans x 4.5 to 5.5 and y 0 to 2.
    Vector3 size(0.0f, 0.0f, 0.0f);
    if (body != nullptr && body->GetPrimitive() != nullptr)
        body->GetPrimitive()->GetSize(size);
    const Vector3 half = size * 0.5f;
    const Vector3 centre = hero.GetPosition();
    return AABB(centre - half, centre + half).ContainsPoint(point);
}

} // namespace

void StickyStateIdle::Enter()
{
    AICharacterSticky& sticky = Owner();
    mSoundChannel = sticky.PlaySound(AICharacterSticky::kSoundIdle, false);
    sticky.PlayAnimation(AICharacterSticky::kAnimIdle, true, kBlendTime, true, 0.0f, 1.0f);
    RestartLookTimer();
}

void StickyStateIdle::Exit() { StopLevelSound3D(AICharacterSticky::kSoundIdle, mSoundChannel); }

void StickyStateIdle::Update(float dt)
{
    AICharacterSticky& sticky = Owner();
    if (mLookTimer < 0.0f) {
        sticky.PlayAnimation(AICharacterSticky::kAnimLook, false, kBlendTime, true, 0.0f, 1.0f);
        sticky.QueueAnimation(AICharacterSticky::kAnimIdle, true, kBlendTime, false, 0.0f,
                              CharacterAnimator::kQueueChannel);
        RestartLookTimer();
    }
    mLookTimer -= dt;
    const PlayerCharacter* hero = GetPlayerCharacter();
    if (hero != nullptr && sticky.mDead == 0 &&
        sticky.DistanceSquaredTo(hero->GetPosition()) < sticky.mVisionRange * sticky.mVisionRange)
        ChangeState("InRange");
}

void StickyStateIdle::RestartLookTimer()
{
    const AICharacterSticky& sticky = Owner();
    mLookTimer = Random::RangeFloat(sticky.MinPeriodBeforeLookAround, sticky.MaxPeriodBeforeLookAround);
}

void StickyStateInRange::Update(float)
{
    AICharacterSticky& sticky = Owner();
    const PlayerCharacter* hero = GetPlayerCharacter();
    if (hero == nullptr) {
        ChangeState("Idle");
        return;
    }
    // Squared distances are compared with squared ranges to spare a root. With ranges of 8 and 3
    // the limits are 64 and 9, so a hero 5 away (25) changes nothing.
    const float distanceSquared = sticky.DistanceSquaredTo(hero->GetPosition());
    if (distanceSquared > sticky.mVisionRange * sticky.mVisionRange) {
        ChangeState("Idle");
    } else if (distanceSquared < sticky.mCloseRange * sticky.mCloseRange) {
        ChangeState("InPursuit");
        sticky.PlaySound(AICharacterSticky::kSoundCloseIn, false);
    }
}

void StickyStateInRange::PhysicsStep(float)
{
    AICharacterSticky& sticky = Owner();
    const PlayerCharacter* hero = GetPlayerCharacter();
    if (hero == nullptr)
        return;
    // Starting from the current velocity and replacing only x leaves the vertical speed alone, so
    // a fall carries on.
    Vector3 v = sticky.GetBodyVelocity();
    int32_t animation = AICharacterSticky::kAnimIdle;
    v.x = sticky.RollTowardHero(hero->GetPosition(), animation);
    sticky.KeepPlaying(animation);
    sticky.SetBodyVelocity(v);
}

void StickyStateInPursuit::Enter() { mLoopChannel = Owner().PlaySound(AICharacterSticky::kSoundPursuitLoop, true); }

void StickyStateInPursuit::Exit() { StopLevelSound3D(AICharacterSticky::kSoundPursuitLoop, mLoopChannel); }

void StickyStateInPursuit::Update(float)
{
    AICharacterSticky& sticky = Owner();
    const PlayerCharacter* hero = GetPlayerCharacter();
    if (hero == nullptr) {
        ChangeState("Idle");
        return;
    }
    // A boosting hero smashes it.
    if (hero->IsBoosting())
        sticky.TouchPlayerCheck();
    if (sticky.DistanceSquaredTo(hero->GetPosition()) > sticky.mCloseRange * sticky.mCloseRange)
        ChangeState("InRange");
    // The enemy's position, not merely its edge, must lie inside the hero's box. Without the
    // ReattachPeriod test it could stick again right after letting go.
    if (HeroBoxContains(*hero, sticky.GetPosition()) && sticky.ReattachPeriod <= sticky.mTimeSinceDetach &&
        !hero->IsDashing() && !hero->IsBoosting())
        ChangeState("Attached");
}

void StickyStateInPursuit::PhysicsStep(float)
{
    AICharacterSticky& sticky = Owner();
    const PlayerCharacter* hero = GetPlayerCharacter();
    if (hero == nullptr)
        return;
    Vector3 v = sticky.GetBodyVelocity();
    int32_t animation = AICharacterSticky::kAnimIdle;
    v.x = sticky.RollTowardHero(hero->GetPosition(), animation);
    // In the air the vertical speed is left as it is, so a new random jump starts only when the
    // probe finds something below.
    if (sticky.GetSweepProbe(kProbeDown)->IsHit()) {
        v.y = Random::RangeFloat(sticky.MinJumpSpeed, sticky.MaxJumpSpeed);
        sticky.PlayAnimation(AICharacterSticky::kAnimBounce, false, kBlendTime, true, 0.0f, 1.0f);
        sticky.PlaySound(AICharacterSticky::kSoundHop, false);
    }
    sticky.SetBodyVelocity(v);
}

void StickyStateAttached::Enter()
{
    AICharacterSticky& sticky = Owner();
    PlayerCharacter* hero = GetPlayerCharacter();
    if (hero == nullptr) {
        ChangeState("Idle");
        return;
    }
    // The rate is added to, not set, so riders sum up: two with a rate of 2 add 4, and 2 remain
    // when one leaves. StickyDrainRate must not change during the ride, or Exit would take back a
    // different amount.
    hero->SetGaugeDrainRate(hero->GetGaugeDrainRate() + sticky.StickyDrainRate);
    mDraining = true;
    // Measured from the feet, so that scaling y on a crouch scales the height above the ground.
    mOffset = sticky.GetPosition() - hero->GetFootPosition();
    mHeroFacing = hero->GetFacing();
    mHeroCrouched = hero->mCrouched;
    mTimeAttached = 0.0f;
    sticky.PlayAnimation(AICharacterSticky::kAnimIdle, true, kBlendTime, true, 0.0f, 1.0f);
    // Riding on the hero it meets nothing.
    if (auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(sticky.GetPhysicsObject()))
        body->SetCollisionFilter(0, 0);
    sticky.PlaySound(AICharacterSticky::kSoundAttach, false);
    mLoopChannel = sticky.PlaySound(AICharacterSticky::kSoundAttachedLoop, true);
}

void StickyStateAttached::Exit()
{
    AICharacterSticky& sticky = Owner();
    StopLevelSound3D(AICharacterSticky::kSoundAttachedLoop, mLoopChannel);
    // Without the hero the drain went with it.
    if (PlayerCharacter* hero = GetPlayerCharacter(); hero != nullptr && mDraining)
        hero->SetGaugeDrainRate(hero->GetGaugeDrainRate() - sticky.StickyDrainRate);
    mDraining = false;
    sticky.mTimeSinceDetach = 0.0f;
    if (auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(sticky.GetPhysicsObject())) {
        body->SetCollisionFilter(sticky.mCollisionMask, sticky.mCollisionGroup);
        body->Activate();
    }
}

void StickyStateAttached::Update(float dt)
{
    if (GetPlayerCharacter() == nullptr) {
        ChangeState("Idle");
        return;
    }
    // Tested before dt is added: with a period of 2 and steps of 0.5, the value 2 does not pass
    // and the sixth update, at 2.5, ends the ride.
    if (mTimeAttached > Owner().AttachPeriod)
        ChangeState("InPursuit");
    mTimeAttached += dt;
}

void StickyStateAttached::PhysicsStep(float)
{
    const PlayerCharacter* hero = GetPlayerCharacter();
    hxPhysics::IPhysicsObject* body = Owner().GetPhysicsObject();
    if (hero == nullptr || body == nullptr)
        return;
    // Mirrors the rider: an x of 0.3 becomes -0.3. In a timed turn GetFacing keeps the old side
    // until the turn ends, so the switch comes then.
    if (hero->GetFacing() != mHeroFacing) {
        mOffset.x = -mOffset.x;
        mHeroFacing = -mHeroFacing;
    }
    if (hero->mCrouched != mHeroCrouched) {
        // An offset of 1.2 drops to 0.6 on a crouch and returns to 1.2 on standing; one taken at
        // 0.5 from a crouching hero grows to 1.0.
        mHeroCrouched = !mHeroCrouched;
        mOffset.y *= mHeroCrouched ? kCrouchSquash : 1.0f / kCrouchSquash;
    }
    body->SetTransform(Matrix44::MakeTranslation(hero->GetFootPosition() + mOffset));
    body->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

void StickyStateHitWithExplosion::Enter() { Owner().PlaySound(AICharacterSticky::kSoundBlownOff, false); }

void StickyStateHitWithExplosion::Update(float)
{
    if (Owner().IsAtRest())
        ChangeState("Idle");
}
