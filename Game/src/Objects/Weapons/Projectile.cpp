// The projectile's life: what each type shows and sets up as it is launched, its light, its end
// and its model's pose.
#include "Objects/Weapons/Projectile.h"

#include "Level/LevelServices.h"
#include "Level/Room.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/Light/Light.h"
#include "Objects/Weapons/WeaponTemplate.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/PhysicsObject.h"
#include "hxrender/Fragment/DebugPrimFragment.h"
#include "hxrender/Model/Model.h"

#include <cstdio>

// The weapon's settings take effect in OnActivate: the type becomes a set of behaviour flags and
// particles, and the target becomes a direction and velocity. The particle manager is looked up in
// OnCreate and let go in OnDestroy, so effects can be made only between the two. Explode and
// OnDeactivate both put out the attached light, and OnDestroy stops the looping particles by their
// stored ids.
HX_REGISTER_CLASS(Projectile, Actor, nullptr)

namespace {

constexpr int32_t kLoop = 0;
constexpr int32_t kOneShot = 1;
const Vector3 kUnitScale(1.0f, 1.0f, 1.0f);

// The muzzle light of the laser types: a short green flash where the shot leaves.
const Colour kMuzzleLightColour(140, 255, 110, 255);
constexpr float kMuzzleLightRange = 1.5f;
constexpr float kMuzzleLightAttenuation = 10.0f;
constexpr float kMuzzleLightLife = 0.1f;

} // namespace

Projectile::Projectile()
{
    CollisionShape = 0;
    CollisionWDH = Vector3(0.1f, 0.1f, 0.1f);
    mCollisionGroup = kGroup;
    mCollisionMask = kMask;
    PhysicsMode = hxPhysics::kKindDynamic;
    PhysicsMass = 1.0f;
    PhysicsFriction = 0.0f;
    PhysicsRestitution = 0.0f;
}

void Projectile::SetAnimationName(const char* name)
{
    // A longer name is cut to 63 characters and still terminated. Null becomes an empty name,
    // which HasAnimation takes as no animation.
    std::snprintf(mAnimationName, sizeof mAnimationName, "%s", name != nullptr ? name : "");
}

bool Projectile::HasAnimation() const
{
    // OnActivate loads and OnDeactivate unloads by this same test, so the name and type must not
    // change between them, or the two would no longer pair up.
    return mAnimationName[0] != '\0' && mProjectileType == WeaponTemplate::kRocket;
}

ParticleManager* Projectile::Particles() { return GameObjects::Live(mParticleMgr); }

void Projectile::OnCreate()
{
    Actor::OnCreate();
    mParticleMgr = hxGame::ObjectRef<ParticleManager>(ParticleManager::Find());
    mDeflected = 0;
}

void Projectile::OnActivate()
{
    Actor::OnActivate();
    SetCullable(0);
    // Joining the world gave the body the world's gravity: projectiles fall by their own rule.
    if (auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(mBody.get()))
        body->SetGravity(Vector3(0.0f, 0.0f, 0.0f));
    // StartTypeEffects only raises these flags, so they must be cleared before it runs; a type it
    // has no case for keeps them all at 0.
    mDeflectable = 0;
    mHoming = 0;
    mAlignToDirection = 0;
    mExplodes = 0;
    mFalls = 0;
    StartTypeEffects();
    // A projectile aimed at its own position has no direction: it stays at rest.
    Vector3 direction;
    // From (0, 0, 0) to a target at (3, 4, 0) with speed 10, the direction is (0.6, 0.8, 0) and
    // the velocity (6, 8, 0). When there is no direction, mDirection keeps its earlier value, so
    // the model can still be posed along it.
    if (TryNormalise(mTarget - Position, direction)) {
        mDirection = direction;
        mVelocity = mDirection * mSpeed;
    } else {
        mVelocity = Vector3(0.0f, 0.0f, 0.0f);
    }
    if (HasAnimation()) {
        const char* const names[] = {mAnimationName};
        mAnimator.LoadAnimations(1, names);
        mAnimator.SetModel(mModel);
        mAnimator.PlayAnimation(0, true, 0.1f, true, 0.0f, 1.0f);
    }
}

void Projectile::StartTypeEffects()
{
    ParticleManager* particles = Particles();
    // A looping particle that follows the body.
    auto trail = [&](int32_t pool) {
        // Zero means no particle, and OnDestroy skips such ids. The literal is unsigned because
        // both returns of the lambda must have the same type.
        if (particles == nullptr)
            return 0u;
        const uint32_t id = particles->CreatePooledParticle(pool, kLoop, mBody.get(), kUnitScale);
        particles->TriggerParticle(id, Position, 0);
        return id;
    };
    switch (mProjectileType) {
    case WeaponTemplate::kLaser:
    case WeaponTemplate::kLaserBeam:
        mAlignToDirection = 1;
        mTrailParticle = trail(kTrailPool);
        mSlugParticle = trail(kSlugPool);
        Spark(kMuzzleFlashPool);
        MakeMuzzleLight();
        break;
    // Without mAlignToDirection the missile's model is moved but not turned, even while it homes.
    case WeaponTemplate::kMissile:
        mDeflectable = 1;
        mHoming = 1;
        ExplosionsCauseDamage = 1;
        mExplodes = 1;
        mAimTarget = 1;
        mTrailParticle = trail(kMissileTrailPool);
        break;
    case WeaponTemplate::kRocket:
        mDeflectable = 1;
        mAlignToDirection = 1;
        ExplosionsCauseDamage = 1;
        mExplodes = 1;
        mTrailParticle = trail(kRocketTrailPool);
        break;
    case WeaponTemplate::kMortar:
        mDeflectable = 1;
        ExplosionsCauseDamage = 1;
        mDeathTimer = 0.0f;
        mExplodes = 1;
        mFalls = 1;
        break;
    default: break;
    }
}

void Projectile::MakeMuzzleLight()
{
    // The light's name comes from the projectile's, so shot3 gives shot3_ml. If the name cannot be
    // formed or is taken, the shot goes without a flash.
    char name[kNameSize];
    if (!GameObjects::FormatName(name, "%s_ml", GetName()) || !GameObjects::IsNameFree(name, *this, mTakenNameLogged))
        return;
    auto* light =
        static_cast<Light*>(GameObjects::CreateChild(Light::sClassId, name, Light::sClassId, *this, "Light", true));
    if (light == nullptr)
        return;
    // This light is not stored in mLight, so it does not block AttachLight and KillLight does not
    // reach it.
    light->SetColour(hxGame::SerialiseDetail::WordFromColour(kMuzzleLightColour));
    light->SetRange(kMuzzleLightRange);
    light->SetAttenuation(kMuzzleLightAttenuation);
    // It stays where the shot left and goes out by itself.
    light->SetPosition(Position);
    light->SetLifetime(kMuzzleLightLife);
}

void Projectile::AttachLight(hxGame::ObjectRef<Light> light)
{
    Light* made = GameObjects::Live(light);
    // Only a live light blocks a new one; once the first has died, another can take its place.
    if (GameObjects::Live(mLight) != nullptr || made == nullptr)
        return;
    mLight = light;
    made->SetAttachTarget(hxGame::ObjectRef<MapObject>(this));
    made->SetActive(1);
    hxGame::ObjectRef<Room> room = GetParent();
    // Without a live room the light still follows the projectile but is not added to any room.
    if (Room* parent = GameObjects::Live(room)) {
        made->SetParent(room);
        parent->AddObject(light);
    }
}

void Projectile::KillLight()
{
    // Killed, the light lets go of the projectile; the local handle keeps it alive meanwhile.
    hxGame::ObjectRef<Light> light = mLight;
    // The member is emptied before the kill, so when OnDeactivate follows Explode the second call
    // finds nothing to do.
    mLight.Reset();
    if (Light* live = GameObjects::Live(light))
        live->Kill();
}

void Projectile::Spark(int32_t pool)
{
    if (ParticleManager* particles = Particles()) {
        // The particle is tied to no body and its id is not kept, so it stays at this position
        // after the projectile has gone.
        const uint32_t id = particles->CreatePooledParticle(pool, kOneShot, nullptr, kUnitScale);
        particles->TriggerParticle(id, Position, 1);
    }
}

void Projectile::Explode(const Vector3& centre)
{
    // A laser gets the spark alone, since its type leaves mExplodes at 0. A rocket gets the actor
    // explosion and the explosion particle, and a laser beam only loses its light.
    if (mProjectileType == WeaponTemplate::kLaser)
        Spark(kSparkPool);
    KillLight();
    if (mExplodes != 0) {
        Actor::Explode(centre);
        Spark(kExplosionPool);
    }
}

void Projectile::OnDeactivate()
{
    KillLight();
    if (HasAnimation()) {
        // This runs in the reverse order of OnActivate: the animator lets go of the model before
        // its animations are unloaded.
        mAnimator.ClearModel();
        mAnimator.UnloadAnimations();
    }
    Actor::OnDeactivate();
}

void Projectile::OnDestroy()
{
    if (ParticleManager* particles = Particles()) {
        // A laser's trail fades out; the others go at once.
        if (mTrailParticle != 0)
            particles->StopParticle(mTrailParticle, mProjectileType == WeaponTemplate::kLaser ? 0 : 1);
        if (mSlugParticle != 0)
            particles->StopParticle(mSlugParticle, 1);
    }
    // The ids are cleared even when the manager is already gone, so a stale id cannot be stopped
    // later. The handle is reset last because Particles reads it.
    mTrailParticle = 0;
    mSlugParticle = 0;
    mParticleMgr.Reset();
    Actor::OnDestroy();
}

void Projectile::Render()
{
    Actor::Render();
    if (IsDebugRendered() != 0)
        if (hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment)
            fragment->AddLine(Position, Position + mVelocity, Colour(0, 255, 0, 255));
}

void Projectile::SetModelTransform(const Matrix44& body)
{
    if (mModel == nullptr)
        return;
    Matrix44 t = Matrix44::Identity();
    if (mAlignToDirection != 0) {
        // The model's z axis points along the flight.
        t.SetRow(0, Vector4(0.0f, 0.0f, 1.0f, 0.0f));
        // For flight along (1, 0, 0) this row is (0, -1, 0). The three rows are perpendicular and
        // of unit length for directions in the x-y plane; towards the z axis the cross product
        // shrinks to zero.
        t.SetRow(1, Vector4(Cross(mDirection, Vector3(0.0f, 0.0f, 1.0f)), 0.0f));
        t.SetRow(2, Vector4(mDirection, 0.0f));
    }
    // Only the position is taken from the body, so its rotation never shows in the model.
    t.SetTranslation(body.GetTranslation());
    // A shared model is left alone, because one projectile's pose would apply to its other users
    // too.
    if (mSharedModel == 0)
        mModel->SetTransform(t);
}
