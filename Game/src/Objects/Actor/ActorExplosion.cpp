// The actor's explosion, the damage it takes and its death.
#include "Objects/Actor/Actor.h"

#include "Level/LevelServices.h"
#include "Managers/DebrisManager.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "Objects/Actor/GameObjects.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Objects/Light/Light.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxrender/Fragment/DebugPrimFragment.h"

#include <cstdio>
#include <vector>

namespace {

// The kind of damage handed to TakeDamage. Actor's own version ignores it; it is there for
// overrides.
constexpr int32_t kDamageFromPlayer = 0;
constexpr int32_t kDamageFromOther = 2;

// The ids of the explodable objects now. Victims may kill, pause or make explodables while they
// take a blast, so walks re-find each id as they reach it.
std::vector<uint32_t> ExplodableIds()
{
    std::vector<uint32_t> ids;
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::ObjectList* list = manager != nullptr ? manager->FindList(Actor::kExplodableList) : nullptr;
    if (list == nullptr)
        return ids;
    ids.reserve(list->GetSize());
    list->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) { ids.push_back(entry.GetId()); });
    return ids;
}

// The live actor behind an id, kept alive by the handle; null when it is gone or is no actor.
Actor* FindActor(uint32_t id, hxGame::ObjectRef<hxGame::Object>& keep)
{
    // The manager needs no test here, because the ids come from ExplodableIds, which gives none
    // without a manager.
    keep = hxGame::GetObjectManager()->FindObject(id);
    hxGame::Object* object = keep.Get();
    return object != nullptr && object->IsA(Actor::sClassId) ? static_cast<Actor*>(object) : nullptr;
}

} // namespace

// Hurts the explodables in range and in sight, then spawns debris and a light. An actor with
// ExplosionsCauseDamage off skips only the first part.
void Actor::Explode(const Vector3& centre)
{
    if (ExplosionsCauseDamage != 0) {
        // A victim's reaction may kill this actor in the middle of the walk; the handle keeps it
        // alive until the damage is dealt.
        const hxGame::ObjectRef<Actor> self(this);
        hxPhysics::PhysicsObjectFunctor<Actor> sight(this, &Actor::ExplosionSightFilter);
        for (uint32_t id : ExplodableIds()) {
            hxGame::ObjectRef<hxGame::Object> keep;
            Actor* target = FindActor(id, keep);
            if (target == nullptr || target == this || !target->IsUpdatable())
                continue;
            const ExplosionImpact impact(*this, centre, *target);
            if (!impact.IsInRange())
                continue;
            // The flag is a member shared by all the casts, so it is cleared for each target.
            // Otherwise one sheltered target would shield every later one.
            mExplosionBlocked = 0;
            // Without a body there is nothing to cast the sight rays with: the blast is unblocked.
            if (mBody) {
                hxPhysics::HitResult hit;
                // The sight must be clear both from the blast centre and from the actor itself.
                // The rays report through mExplosionBlocked; the hit result is not read.
                mBody->RayTest(centre, target->GetPosition(), &hit, &sight, 0, 0);
                mBody->RayTest(Position, target->GetPosition(), &hit, &sight, 0, 0);
            }
            if (mExplosionBlocked != 0)
                continue;
            // The origin is set before the impact because the impact may be fatal, and the
            // victim's own SpawnDebris uses it.
            target->SetDebrisOrigin(centre);
            target->OnExplosionImpact(impact);
        }
    }
    SpawnDebris();
    if (ExplosionLight == 0)
        return;
    char name[hxGame::Object::kNameSize];
    if (!GameObjects::FormatName(name, "%s_el", GetName()))
        return;
    if (MapObject* made =
            GameObjects::CreateChild(ExplosionLight, name, Light::sClassId, *this, "ExplosionLight", true)) {
        auto* light = static_cast<Light*>(made);
        light->SetPosition(centre);
        light->SetLifetime(ExplosionLightDuration);
    }
}

// The values are copied into locals because TakeDamage takes pointers. The impulse is applied even
// when TakeDamage refuses the damage, so an indestructible actor is still pushed.
void Actor::OnExplosionImpact(const ExplosionImpact& impact)
{
    float damage = impact.GetForce();
    int32_t kind = impact.IsFromPlayer() ? kDamageFromPlayer : kDamageFromOther;
    float falloff = impact.GetFalloff();
    TakeDamage(&damage, &kind, &falloff);
    SetVelocity(impact.GetImpulse());
}

void Actor::TakeDamage(float* damage, int32_t*, float*)
{
    // A dead actor waiting for its timer loses no more health, and its death cannot be triggered
    // again.
    if (CanBeDestroyed == 0 || mDead != 0)
        return;
    Health -= *damage;
    // Exactly 0 is fatal. From 100, a hit of 60 leaves 40 and a second leaves -20, which calls
    // Die. Die only sets a flag; the explosion comes from the victim's UpdateDeath, so a chain of
    // blasts does not recurse through here.
    if (Health <= 0.0f)
        Die();
}

void Actor::UpdateDeath(float seconds)
{
    if (mDead == 0)
        return;
    mDeathTimer -= seconds;
    // With a timer of 0.5 and steps of 0.2 the actor explodes on the third step, at -0.1. If
    // IsReadyToExplode refuses, the timer stays below zero and the question is asked again at each
    // update.
    if (mDeathTimer <= 0.0f && IsReadyToExplode()) {
        // Exploding comes before Kill because it still uses the actor's body, name and position.
        Explode(Position);
        Kill();
    }
}

void Actor::WakeNearbyBodies(float radius)
{
    for (uint32_t id : ExplodableIds()) {
        hxGame::ObjectRef<hxGame::Object> keep;
        Actor* other = FindActor(id, keep);
        if (other == nullptr || other == this || other->GetPhysicsObject() == nullptr)
            continue;
        // The distance runs from position to position and ignores the size of the bodies; one
        // exactly at the radius is not woken.
        if (Length(other->GetPosition() - Position) < radius)
            other->GetPhysicsObject()->Activate();
    }
}

// Returns the new prop's id, or 0 when there is no class, the name cannot be formed or the
// creation fails.
uint32_t Actor::SpawnAddProp(uint32_t classId)
{
    if (classId == 0)
        return 0;
    char name[hxGame::Object::kNameSize];
    if (!GameObjects::FormatName(name, "%s_AddProp", GetName()))
        return 0;
    MapObject* prop = GameObjects::CreateChild(classId, name, MapObject::sClassId, *this, "AddProp", false);
    if (prop == nullptr)
        return 0;
    // The prop is placed before it is activated, since activation is when an actor's body enters
    // the world at its Position.
    prop->SetPosition(Position);
    prop->SetActive(1);
    return prop->GetId();
}

// OnCreate calls this so that the debris type is registered before SpawnDebris first asks for it.
// A template of 0 means no debris.
void Actor::RegisterDebrisType()
{
    if (DebrisTypeTemplate != 0)
        if (DebrisManager* debris = GetLevelServices().mpDebrisManager)
            debris->CreateDebrisType(DebrisTypeTemplate, *this);
}

void Actor::SpawnDebris()
{
    if (DebrisTypeTemplate == 0)
        return;
    if (DebrisManager* debris = GetLevelServices().mpDebrisManager)
        debris->SpawnDebris({hxGame::ObjectRef<Actor>(this), DebrisTypeTemplate, mDebrisOrigin, Scale});
}

void Actor::ReturnToPool()
{
    // Pausing comes before Recycle, and TakeFromPool calls Respawn before it lifts the pause, so a
    // subclass changes its state only while paused.
    SetPaused(1);
    Recycle();
}

void Actor::TakeFromPool()
{
    Respawn();
    SetPaused(0);
}

void Actor::DrawDebugExplosionRadius()
{
    if (!kDebugDraw)
        return;
    // The radius comes from the virtual GetExplosionRadius, so an override changes the circle too.
    // Actor's own version gives 3 for an ExplosionScale of 1.5.
    if (hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment)
        fragment->AddCircle(mInitialPosition, Vector3(0.0f, 0.0f, 0.0f), GetExplosionRadius(), Colour(0, 0, 255, 255),
                            10);
}
