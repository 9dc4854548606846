/*
 * Carries one shard through its pooled life. OnActivate joins it to the world and parks it,
 * Respawn marks it in use, restarts its age and gives it a body, light and particles, and Update
 * ages it until its time is spent and it returns to the pool. Recycle blanks the model, removes
 * what Respawn added and hands the shard back to the manager. mAge drives the fade, and mInUse
 * tells a launched shard from one that was only parked.
 */
#include "Debris/Debris.h"

#include "Level/LevelServices.h"
#include "Managers/DebrisManager.h"
#include "hxcore/Random.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsObject.h"

#include <algorithm>

HX_REGISTER_CLASS(Debris, Actor, "Visible")
HX_REGISTER_PROPERTIES(Debris)

namespace {

// Fills the parameter of UpdateModelEffects, which ignores it here.
constexpr float kRefreshStep = 0.016f;
constexpr float kMaxSpin = 10.0f;

// Gives null for a missing body or one of another kind, so callers test the result.
hxPhysics::PhysicsObject* Rigid(hxPhysics::IPhysicsObject* body)
{
    return dynamic_cast<hxPhysics::PhysicsObject*>(body);
}

} // namespace

void Debris::DeclareProperties(hxGame::Serialiser<Debris>& table)
{
    using T = Debris;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_F32<T>>("TimePeriodBeforeFlashing", &T::TimePeriodBeforeFlashing, 2.0f, 0.0f,
                                                 60.0f, "TEMPLATE"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("TimePeriodToFlash", &T::TimePeriodToFlash, 2.0f, 0.0f, 60.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ENUM<T>>("SoundType", &T::SoundType, "None", "TEMPLATE",
                                                  "None,0,Metal,1,Glass,2,Wood,3,Rock,4,Rezezo,5,"));
}

Debris::Debris()
{
    mCollisionGroup = kShardGroup;
    mCollisionMask = kShardMask;
    CanBeDestroyed = 0;
    mParticleRemoveWhenFinished = 0;
    SetSerialisable(0);
}

void Debris::OnCreate()
{
    Actor::OnCreate();
    // 6.2831855 is a full turn in radians, so the starting angle about x is random.
    vecDefaultRot = Vector3(Random::RangeFloat(0.0f, 6.2831855f), 0.0f, 0.0f);
    ResetTimers();
    SetSerialisable(0);
}

// A new shard is parked at once: it joins the explodables but stays paused until launched.
void Debris::OnActivate()
{
    hxGame::Object::OnActivate();
    JoinWorld();
    CreateAttachedLight();
    CanBeDestroyed = 0;
    mInUse = 0;
    ReturnToPool();
    mClampVelocity = 0;
}

void Debris::OnDeactivate()
{
    KillAttachedLight();
    LeaveWorld();
    StopAmbientParticle();
    ReleaseAmbientParticle();
    StopParticleEffects();
    hxGame::Object::OnDeactivate();
}

void Debris::Update(float seconds)
{
    Actor::Update(seconds);
    if (!IsActive() || IsPaused())
        return;
    if (kImpactSoundsOn)
        UpdateImpactSound(seconds);
    mFading = 0;
    // With the default periods of 2 and 2, age 3 gives a fraction of 0.5, and past 4 the shard is
    // parked. A zero flash period never reaches the division, since this test then catches the
    // same ages.
    if (mAge > TimePeriodBeforeFlashing + TimePeriodToFlash) {
        ReturnToPool();
    } else if (mAge > TimePeriodBeforeFlashing) {
        mFadeFraction = std::clamp((mAge - TimePeriodBeforeFlashing) / TimePeriodToFlash, 0.0f, 1.0f);
        mFading = 1;
    }
    mAge += seconds;
}

void Debris::UpdateImpactSound(float seconds)
{
    if (SoundType == 0 || !mBody)
        return;
    int count = 0;
    hxPhysics::ContactRecord contact{};
    mBody->GetContacts(count, &contact, 1);
    // Contact ends only after more than 0.2 seconds without a touch. A shard that leaves the floor
    // for 0.1 seconds and lands again therefore makes no second sound.
    if (count == 0) {
        mImpactCooldown -= seconds;
        if (mImpactCooldown < 0.0f)
            mInContact = 0;
        return;
    }
    mImpactCooldown = kContactGrace;
    if (mInContact != 0)
        return;
    DebrisManager* manager = GetLevelServices().mpDebrisManager;
    if (manager != nullptr && manager->PlayImpactSound(SoundType, Position))
        ++mImpactSoundCount;
    // Set even if no sound was played, so a long contact asks the manager only once.
    mInContact = 1;
}

void Debris::Recycle()
{
    mFading = 1;
    mFadeFraction = 1.0f;
    UpdateModelEffects(kRefreshStep);
    KillAttachedLight();
    RemoveBodyFromWorld();
    StopAmbientParticle();
    ReleaseAmbientParticle();
    // Still 0 when a shard is parked during activation, so it is not handed to the manager as a
    // returned one.
    if (mInUse != 0)
        if (DebrisManager* manager = GetLevelServices().mpDebrisManager)
            manager->ReturnShard(hxGame::ObjectRef<Debris>(this));
}

void Debris::Respawn()
{
    mInUse = 1;
    ResetTimers();
    mImpactSoundCount = 0;
    // A fade of fraction 0 replaces the full fade that Recycle left on the model.
    mFading = 1;
    mFadeFraction = 0.0f;
    UpdateModelEffects(kRefreshStep);
    AddBodyToWorld();
    CreateAmbientParticle();
    StartAmbientParticle();
    CreateAttachedLight();
    if (hxPhysics::PhysicsObject* body = Rigid(mBody.get()))
        body->SetAngularVelocity(Vector3(0.0f, 0.0f, kMaxSpin * Random::RangeFloat(-1.0f, 1.0f)));
    // Moves the body to the actor's current transform, then the speed left from the last flight is
    // cleared.
    PushTransformToBody();
    if (mBody)
        mBody->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

void Debris::AddBodyToWorld()
{
    Actor::AddBodyToWorld();
    if (hxPhysics::PhysicsObject* body = Rigid(mBody.get()))
        body->SetLinearFactor(Vector3(1.0f, 1.0f, 1.0f));
}

// The fade is the hit flash driven by a ramp, shared models included.
void Debris::UpdateModelEffects(float)
{
    if (mModel == nullptr || mEffectParams.empty())
        return;
    // Only the fourth component changes: halfway through the fade it is -0.5, at the end -1.
    const float value[4] = {0.0f, 0.0f, 0.0f, -mFadeFraction};
    ApplyFlash(mFading != 0, mFading != 0 ? value : nullptr);
}
