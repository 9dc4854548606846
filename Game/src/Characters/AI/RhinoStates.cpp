/*
 * Drives the rhino through three states that hand over by name: Patrolling walks until it sees the
 * hero, Spotting plays one animation, and Charging runs until a wall, a spell in the air or a lost
 * hero sends it back to Patrolling. Speeds are multiplied by the facing, so its sign gives the
 * direction. A charge frame smashes first and looks for a wall afterwards, and a bounce off a wall
 * suspends both until its animation ends.
 */
#include "Characters/AI/RhinoStates.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "hxcore/Random.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"

namespace {

using Rhino = AICharacterRhino;

float Facing(const Rhino& rhino) { return static_cast<float>(rhino.GetFacing()); }

void PlayOnce(Rhino& rhino, int32_t animation)
{
    rhino.PlayAnimation(animation, false, AIWalker::kBlendTime, true, 0.0f, 1.0f);
}

void PlayLoop(Rhino& rhino, int32_t animation)
{
    rhino.PlayAnimation(animation, true, AIWalker::kBlendTime, true, 0.0f, 1.0f);
}

} // namespace

void RhinoStatePatrolling::Enter()
{
    Rhino& rhino = *mpOwner;
    rhino.SetWalkSpeed(Facing(rhino) * Rhino::kWalkSpeed);
    PlayWalk();
    // The walk sound stays where it started.
    mWalkSoundChannel = AIWalker::StartLoop(Rhino::kWalkSound, rhino.GetPosition());
}

void RhinoStatePatrolling::Update(float)
{
    Rhino& rhino = *mpOwner;
    if (!rhino.IsOnGround() || rhino.IsTurning())
        return;
    if (rhino.CanSeePlayer()) {
        ChangeState("Spotting");
        return;
    }
    // Set again each frame, since a finished turn leaves the facing with the other sign.
    rhino.SetWalkSpeed(Facing(rhino) * Rhino::kWalkSpeed);
    if (rhino.IsWayAheadBlocked())
        rhino.TurnBack(Rhino::kAnimTurn);
    else if (!rhino.IsAnimationPlaying(Rhino::kAnimWalk))
        PlayWalk();
}

void RhinoStatePatrolling::Exit() { AIWalker::StopLoop(mWalkSoundChannel); }

void RhinoStatePatrolling::PlayWalk() { PlayLoop(*mpOwner, Rhino::kAnimWalk); }

void RhinoStateSpotting::Enter()
{
    Rhino& rhino = *mpOwner;
    rhino.SetWalkSpeed(0.0f);
    PlayOnce(rhino, Rhino::kAnimSpot);
    PlayLevelSound3D(rhino.GetScale().x > 1.0f ? Rhino::kBigSpotSound : Rhino::kSpotSound, rhino.GetPosition());
}

void RhinoStateSpotting::Update(float)
{
    if (!mpOwner->IsAnimationPlaying(Rhino::kAnimSpot))
        ChangeState("Charging");
}

void RhinoStateCharging::Enter()
{
    Rhino& rhino = *mpOwner;
    rhino.SetWalkSpeed(Facing(rhino) * rhino.GetChargeSpeed());
    PlayLoop(rhino, Rhino::kAnimRun);
    mChargeTimer = rhino.GetChargeDuration();
    mCollided = false;
    mAirTime = 0.0f;
    if (Random::NextUnit() < kChargeSoundChance)
        PlayLevelSound3D(Rhino::kChargeSound, rhino.GetPosition());
}

void RhinoStateCharging::Update(float dt)
{
    Rhino& rhino = *mpOwner;
    // Sight refills the whole duration, so only an unbroken stretch without the hero runs the
    // charge out.
    if (rhino.CanSeePlayer())
        mChargeTimer = rhino.GetChargeDuration();
    else
        mChargeTimer -= dt;
    // The stun is handled before the ground test, since the bounce itself throws the rhino upward
    // and the air time would otherwise cut the stun short.
    if (mCollided) {
        if (!rhino.IsAnimationPlaying(Rhino::kAnimCollide))
            ChangeState("Patrolling");
        return;
    }
    if (!rhino.IsOnGround()) {
        mAirTime += dt;
        if (mAirTime > kMaxAirTime)
            ChangeState("Patrolling");
        return;
    }
    mAirTime = 0.0f;
    const float speed = Facing(rhino) * rhino.GetChargeSpeed();
    rhino.SetWalkSpeed(speed);
    // At a speed of 12 and a frame of 0.02 s the sweep covers 2 * 12 * 0.02 = 0.48 units along the
    // facing.
    Smash(kSmashLookAhead * speed * dt);
    if (rhino.IsWallAhead())
        BounceOffWall();
    else if (mChargeTimer < 0.0f)
        ChangeState("Patrolling");
}

bool RhinoStateCharging::ListHit(hxPhysics::IPhysicsObject* body)
{
    // Ids are kept instead of pointers, because the damage dealt later can kill an actor still on
    // the list.
    hxGame::Object* object = body != nullptr ? body->GetUserObject() : nullptr;
    if (object != nullptr && object->IsA(Actor::sClassId) && !object->IsA(AICharacter::sClassId))
        mHitObjects.push_back(object->GetId());
    return true;
}

void RhinoStateCharging::Smash(float travel)
{
    Rhino& rhino = *mpOwner;
    mHitObjects.clear();
    hxPhysics::IPhysicsObject* body = rhino.GetPhysicsObject();
    if (body == nullptr)
        return;
    const Vector3 from = rhino.GetPosition();
    hxPhysics::PhysicsObjectFunctor<RhinoStateCharging> filter(this, &RhinoStateCharging::ListHit);
    hxPhysics::SweepHitResult hit;
    body->ConvexSweep(from, from + Vector3(travel, 0.0f, 0.0f), &hit, &filter, nullptr, 0.0f, 0, 0);
    // A normal this close to upright means the sweep met the floor, so nothing on the list is
    // damaged in that frame.
    if (!(hit.normal.y < kGroundNormalY))
        return;
    // Debris flies away from a point behind the rhino.
    const Vector3 behind = from - Vector3(Facing(rhino), 0.0f, 0.0f);
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    for (uint32_t id : mHitObjects) {
        // Damage to one may have killed another: only the living are hit.
        hxGame::Object* object = manager != nullptr ? manager->FindObject(id).Get() : nullptr;
        if (object == nullptr || object->IsDead() != 0 || !object->IsA(Actor::sClassId))
            continue;
        auto* actor = static_cast<Actor*>(object);
        actor->SetDebrisOrigin(behind);
        // TakeDamage receives addresses, so each actor gets fresh values and a change made for one
        // cannot reach the next.
        float damage = kSmashDamage;
        int32_t kind = PlayerCharacter::kDamageOther;
        float falloff = 1.0f;
        actor->TakeDamage(&damage, &kind, &falloff);
    }
}

void RhinoStateCharging::BounceOffWall()
{
    Rhino& rhino = *mpOwner;
    // Thrown against the facing and up: a facing of 1 gives (-13, 5), a facing of -1 gives (13,
    // 5).
    rhino.SetVelocity(Vector3(-kWallBounceX * Facing(rhino), kWallBounceY, 0.0f));
    PlayOnce(rhino, Rhino::kAnimCollide);
    // Update sets no speed while mCollided holds, so this zero lasts until Patrolling is entered.
    rhino.SetWalkSpeed(0.0f);
    mCollided = true;
    PlayLevelSound3D(Rhino::kWallSound, rhino.GetPosition());
}
