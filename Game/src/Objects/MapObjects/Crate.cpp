/*
 * Drives a crate from creation to its end: it prepares hidden pick-ups, watches its body's
 * velocity for landings and knocks, and answers damage by type. Update reads the velocity, limits
 * the fall, then compares it with the previous frame's value for the sound and the knock test, so
 * the order of those steps matters. Damage and knocks lead to Break or Die, and Explode does the
 * visible work and releases the pick-ups. Pick-ups belong to the crate until released; after that
 * OnDestroy leaves them alone.
 */
#include "Objects/MapObjects/Crate.h"

#include "Level/LevelSounds.h"
#include "Level/Room.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/GameObjects.h"
#include "Settings/TuningConstants.h"
#include "hxcore/Application.h"
#include "hxcore/Random.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/PhysicsObject.h"

#include <algorithm>
#include <cmath>
#include <string>

HX_REGISTER_CLASS(Crate, Actor, "Visible")
HX_REGISTER_PROPERTIES(Crate)

namespace {

// Damage kinds as TakeDamage receives them. The type of the crate decides which of them count.
constexpr int32_t kFromPlayerKind = 0;
constexpr int32_t kDirectHitKind = 1;
constexpr int32_t kBossKind = 5;
// The player's blast breaks a normal crate only within half its radius.
constexpr float kPlayerBlastReach = 0.5f;

} // namespace

void Crate::DeclareProperties(hxGame::Serialiser<Crate>& table)
{
    using T = Crate;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ENUM<T>>("CrateType", &T::CrateType, "Normal", "TEMPLATE",
                                                  "Normal,0,Explosive,1,Unstable,2,Indestructible,3,"));
    table.Add(std::make_unique<Serialise_ENUM<T>>("ExplosionEffectType", &T::ExplosionEffectType, "Normal", "TEMPLATE",
                                                  "Normal,0,Red,1,Unstable,2,"));
    table.Add(std::make_unique<Serialise_S32<T>>("MaxPickupSpawn", &T::MaxPickupSpawn, 0, 0, 16, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_S32<T>>("MinPickupSpawn", &T::MinPickupSpawn, 0, 0, 16, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("SpawnsPickupType", &T::SpawnsPickupType, "PickUp", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ASSET<T>>("AltAnimName", &T::AltAnimName, "", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ASSET<T>>("AltParticleEffect", &T::AltParticleEffect, "", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("AltLightType", &T::AltLightType, "Light", "TEMPLATE"));
}

int32_t Crate::GetExplosionParticlePool(int32_t effectType)
{
    switch (effectType) {
    case 1: return 11;
    case 2: return 12;
    default: return 10;
    }
}

Crate::Crate()
{
    mCollisionGroup = CollisionGroups::kMovable;
    mCollisionMask = 0x7C7F; // all but debris and box generators
    mAimTarget = 1;
    // The crate limits its own fall, keeping its direction of travel.
    mClampVelocity = 0;
}

void Crate::OnCreate()
{
    Actor::OnCreate();
    mModelUsesRotation = 1;
    // Type rules are worked out once here, so a later change of CrateType would not update these
    // flags or the timer.
    ExplosionsCauseDamage = CrateType == kNormal ? 0 : 1;
    CanBeDestroyed = CrateType == kIndestructible ? 0 : 1;
    // The fuse of an explosive crate lasts at least gcImpactTime, even when ExplosionTimer is
    // shorter. Other types have no delay.
    mDeathTimer = CrateType == kExplosive ? std::max(gcImpactTime, ExplosionTimer) : 0.0f;
    if (CrateType == kUnstable)
        mUnstableArmTime = kUnstableArmTime;
    mVelocity = mPrevVelocity = Vector3(0.0f, 0.0f, 0.0f);
    CreatePickups();
}

void Crate::OnActivate()
{
    Actor::OnActivate();
    // A zero angular factor stops physics from turning the crate. It is set after the base call
    // and on every activation; with no body of this class the cast gives null and the step is
    // skipped.
    if (auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(mBody.get()))
        body->SetAngularFactor(Vector3(0.0f, 0.0f, 0.0f));
}

void Crate::OnDeactivate()
{
    // The animator lets go of the model before the model goes.
    ReleaseAnimator();
    Actor::OnDeactivate();
}

void Crate::OnDestroy()
{
    ReleaseAnimator();
    DestroyPickups();
    Actor::OnDestroy();
}

void Crate::ReleaseAnimator()
{
    if (mAnimator.GetAnimatedModel() == nullptr)
        return;
    mAnimator.ClearModel();
    mAnimator.UnloadAnimations();
}

// Makes the pick-ups in advance and keeps them in mPickups until the crate breaks or is destroyed.
void Crate::CreatePickups()
{
    // When the maximum is below the minimum, the minimum wins: 3 and 0 give 3 pick-ups, while 2
    // and 5 draw a number from that range.
    int32_t count = MaxPickupSpawn < MinPickupSpawn ? MinPickupSpawn : Random::RangeInt(MinPickupSpawn, MaxPickupSpawn);
    if (SpawnsPickupType == 0)
        return;
    if (count > static_cast<int32_t>(kMaxPickups)) {
        hxCore::Print("ERROR!  %s: %d pick-ups asked for, %u carried\n", GetName(), count, kMaxPickups);
        count = kMaxPickups;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The id comes from the whole text: a name cut short could give two crates' pick-ups one id.
        const std::string id = std::string(GetName()) + "-pickup-_" + std::to_string(i);
        // Actor::sClassId is handed over as the required base, which the static_cast to Actor
        // below relies on.
        hxGame::ObjectRef<hxGame::Object> made = GameObjects::CreateCheckedWithId(
            SpawnsPickupType, CRC32String(id.c_str()), Actor::sClassId, *this, "SpawnsPickupType");
        // A type that makes no pick-up is tried, and reported, once.
        if (!made.IsValid())
            return;
        mPickups[i] = hxGame::ObjectRef<Actor>(static_cast<Actor*>(made.Get()));
    }
}

// Hands the pick-ups over to the crate's room, at the crate's position, and sends each off with a
// random velocity.
void Crate::ReleasePickups()
{
    hxGame::ObjectRef<Room> room = GetParent();
    for (hxGame::ObjectRef<Actor>& entry : mPickups) {
        Actor* pickup = entry.Get();
        if (pickup == nullptr)
            continue;
        pickup->SetPosition(Position);
        pickup->SetParent(room);
        pickup->SetActive(1);
        if (Room* parent = room.Get())
            parent->AddObject(entry);
        // Drawn in separate statements because C++ does not fix the order in which arguments are
        // evaluated; inside the Vector3 call the draws could land on different axes from one
        // compiler to another.
        const float z = Random::NextUnit();
        const float y = Random::NextUnit();
        const float x = Random::NextUnit();
        pickup->SetVelocity(Vector3(x, y, z) * kPickupSpeed);
        entry.Reset();
    }
    // From here on DestroyPickups does nothing, so the crate's end does not take the released
    // pick-ups with it.
    mPickupsReleased = 1;
}

void Crate::DestroyPickups()
{
    if (mPickupsReleased != 0)
        return;
    for (hxGame::ObjectRef<Actor>& entry : mPickups) {
        // An id of 0 marks an array place that was never filled.
        if (entry.GetId() != 0)
            if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
                manager->DestroyObjectById(entry.GetId());
        entry.Reset();
    }
}

void Crate::Update(float seconds)
{
    Actor::Update(seconds);
    if (hxGame::Object::IsDead())
        return;
    // The animator has a model only after LightFuse has set one, so an ordinary crate skips this.
    if (mAnimator.GetAnimatedModel() != nullptr)
        mAnimator.Update(seconds);
    if (mBody) {
        // A fresh copy each frame. Clearing z affects only this copy, unless LimitFallSpeed writes
        // it back to the body.
        mBody->GetLinearVelocity(mVelocity);
        mVelocity.z = 0.0f;
        LimitFallSpeed();
        UpdateLandingSound(seconds);
        if (CrateType == kUnstable && mDead == 0)
            UpdateKnock(seconds);
        // Stored last, because the landing sound and the knock test both need the velocity from
        // before this frame.
        mPrevVelocity = mVelocity;
    }
    // Leaving the world far from the origin is the map object's test.
    if (Position.y < kLowestY)
        OnKill();
}

// Scales x by the same factor as y, so the path keeps its slope. With a limit of -20, a velocity
// of (6, -40) is halved to (3, -20).
void Crate::LimitFallSpeed()
{
    if (!(mVelocity.y < gcObjectMaxFallSpeed))
        return;
    mVelocity.x *= gcObjectMaxFallSpeed / mVelocity.y;
    mVelocity.y = gcObjectMaxFallSpeed;
    mBody->SetLinearVelocity(mVelocity);
}

void Crate::PlayLandingSound(float speed) const
{
    // A speed of 1 or less is silent, above 1 up to 10 is soft and above 10 is hard. Unstable
    // crates make no landing sound.
    if (CrateType == kUnstable || !(speed > kSoftLandingSpeed))
        return;
    const bool metal = CrateType == kIndestructible;
    if (speed > kHardLandingSpeed)
        PlayLevelSound3D(metal ? kMetalLandHardSound : kLandHardSound, Position);
    else
        PlayLevelSound3D(metal ? kMetalLandSoftSound : kLandSoftSound, Position);
}

void Crate::UpdateLandingSound(float seconds)
{
    hxPhysics::ContactRecord contact{};
    int count = 0;
    // One contact is enough to know the crate touches something. The sound uses the previous
    // velocity, since the impact may already have slowed the current one.
    if (mBody->GetContacts(count, &contact, 1)) {
        mContactCooldown = kContactCooldown;
        if (mInContact == 0)
            PlayLandingSound(Length(mPrevVelocity));
        mInContact = 1;
        return;
    }
    // Contact counts as lost only after more than 0.2 seconds without any, so a crate that jitters
    // or makes tiny hops does not thud again and again.
    mContactCooldown -= seconds;
    if (mContactCooldown < 0.0f)
        mInContact = 0;
}

// Sets off an unstable crate when its velocity changes sharply on one axis. Nothing counts until
// the arming time has run out, so settling into place after creation does not trigger it.
void Crate::UpdateKnock(float seconds)
{
    // After a blast, an axis stays ignored until the crate has moved more than one unit along it
    // from where the blast caught it.
    if (mIgnoreKnockX != 0 && std::fabs(Position.x - mKnockOrigin.x) > kKnockIgnoreDistance)
        mIgnoreKnockX = 0;
    if (mIgnoreKnockY != 0 && std::fabs(Position.y - mKnockOrigin.y) > kKnockIgnoreDistance)
        mIgnoreKnockY = 0;
    if (mUnstableArmTime > 0.0f)
        mUnstableArmTime -= seconds;
    if (mUnstableArmTime > 0.0f)
        return;
    // Needs both a high speed before and a large change. Going from -15 to 0 is a knock; from -12
    // to -5 is not, as the change is only 7; a push from 0 to 20 is not either, as the crate was
    // at rest.
    const auto knocked = [](float before, float now) {
        return std::fabs(before) > kKnockSpeed && std::fabs(before - now) > kKnockSpeed;
    };
    if ((knocked(mPrevVelocity.x, mVelocity.x) && mIgnoreKnockX == 0) ||
        (knocked(mPrevVelocity.y, mVelocity.y) && mIgnoreKnockY == 0))
        Die();
}

void Crate::TakeDamage(float*, int32_t* kind, float* falloff)
{
    switch (CrateType) {
    case kNormal:
        // A player's blast with a falloff of 0.4 leaves the crate whole and one of 0.6 breaks it.
        // Other kinds break it whatever the falloff.
        if (*kind != kFromPlayerKind || *falloff >= kPlayerBlastReach)
            Break();
        break;
    case kExplosive:
        // A direct hit drops the fuse time to zero. Anything else lights the fuse, and Break below
        // then starts the dying; a second hit during the fuse cuts the time to zero there.
        if (*kind == kDirectHitKind)
            mDeathTimer = 0.0f;
        else
            LightFuse();
        Break();
        break;
    case kUnstable:
        if (*kind == kDirectHitKind || *kind == kBossKind)
            Break();
        break;
    default: break;
    }
}

void Crate::Break()
{
    // Unlike other actors, a dying crate still answers damage: it goes off at once.
    if (mDead != 0)
        mDeathTimer = 0.0f;
    else
        Die();
}

void Crate::LightFuse()
{
    // The model check keeps a second hit from loading the animation again and restarting it.
    if (AltAnimName[0] != '\0' && mAnimator.GetAnimatedModel() == nullptr) {
        const char* const names[] = {AltAnimName};
        mAnimator.LoadAnimations(1, names);
        mAnimator.SetModel(mModel);
        mAnimator.PlayAnimation(0, true, 0.1f, true, 0.0f, 1.0f);
    }
    if (AltParticleEffect[0] != '\0') {
        // Whatever the crate's own effect was, a fuse lit again must not leave the last one behind.
        RemoveAmbientParticle();
        if (ParticleManager* particles = ParticleManager::Find()) {
            mAmbientParticle =
                particles->CreateParticle({AltParticleEffect, 0, mBody.get(), Vector3(1.0f, 1.0f, 1.0f)});
            particles->TriggerParticle(mAmbientParticle, Position, mParticleRemoveWhenFinished);
        }
    }
    if (AltLightType != 0) {
        // The old light is removed before AttachedLightType changes, so the crate does not end up
        // with two.
        KillAttachedLight();
        AttachedLightType = AltLightType;
        CreateAttachedLight();
        if (!GetAttachedLight().IsValid()) {
            // Unresolved from now on: a later hit neither tries the type again nor reports it.
            AltLightType = 0;
            AttachedLightType = 0;
        }
    }
}

void Crate::OnExplosionImpact(const ExplosionImpact& impact)
{
    // Taken out of the world and put back, a resting body wakes to take the push.
    if (mBody && PhysicsMode != 0) {
        RemoveBodyFromWorld();
        AddBodyToWorld();
    }
    Actor::OnExplosionImpact(impact);
    // Set after the base class has handled the impact. UpdateKnock clears each axis by itself once
    // the crate has travelled far enough.
    if (CrateType == kUnstable) {
        // This push is not the knock that sets the crate off.
        mIgnoreKnockX = mIgnoreKnockY = 1;
        mKnockOrigin = Position;
    }
}

void Crate::Explode(const Vector3& centre)
{
    Actor::Explode(centre);
    WakeNearbyBodies(kWakeRadius);
    // A crate with no pick-up type, or with a negative minimum, releases nothing.
    if (SpawnsPickupType != 0 && MinPickupSpawn >= 0)
        ReleasePickups();
    if (CrateType == kExplosive || CrateType == kUnstable) {
        if (ParticleManager* particles = ParticleManager::Find()) {
            const uint32_t effect = particles->CreatePooledParticle(GetExplosionParticlePool(ExplosionEffectType), 1,
                                                                    nullptr, Vector3(1.0f, 1.0f, 1.0f));
            particles->TriggerParticle(effect, Position, 1);
        }
        PlayLevelSound3D(kMetalBreakSound, Position);
    } else {
        PlayLevelSound3D(kBreakSound + static_cast<uint32_t>(Random::RangeInt(0, 2)), Position);
    }
}

void Crate::MakeStatic()
{
    if (PhysicsMode == hxPhysics::kKindStatic)
        return;
    // Both the members and the live body get the new filter, so they agree when the body's kind
    // changes last.
    mCollisionGroup = kHeldGroup;
    mCollisionMask = kHeldMask;
    if (auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(mBody.get()))
        body->SetCollisionFilter(mCollisionMask, mCollisionGroup);
    SetBodyKind(hxPhysics::kKindStatic);
}
