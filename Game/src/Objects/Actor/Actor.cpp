/*
 * Declares the actor's editable properties and carries it through its life. OnCreate builds what
 * lasts, such as the body and the flash states; OnActivate puts the actor into the level and
 * OnDeactivate takes it out again, keeping the body for the next activation; OnDestroy releases
 * the rest. While active, the physics body leads: Update copies its position into the actor, then
 * advances the model effects, the death countdown and the particles.
 */
#include "Objects/Actor/Actor.h"

#include "Level/LevelServices.h"
#include "Objects/Light/Light.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxdisplay/DisplayDevice/RenderState.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsAction.h"
#include "hxphysics/PhysicsWorld.h"

HX_REGISTER_CLASS(Actor, MapObject, nullptr)
HX_REGISTER_PROPERTIES(Actor)

namespace {

// Null without a manager or a list. A caller that gets a list may therefore use GetObjectManager()
// without testing it again.
hxGame::ObjectList* ExplodableList()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    return manager != nullptr ? manager->FindList(Actor::kExplodableList) : nullptr;
}

} // namespace

// The defaults here are separate from the member initialisers in the class and can differ: Health
// is 100 here and 0 there. Changing one does not change the other.
void Actor::DeclareProperties(hxGame::Serialiser<Actor>& table)
{
    using T = Actor;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_BOOL<T>>("CanBeDestroyed", &T::CanBeDestroyed, 1, "TEMPLATE"));
    // The last string pairs each name with the number stored in the member, so Box is 1, the same
    // as the member's initial value.
    table.Add(std::make_unique<Serialise_ENUM<T>>("CollisionShape", &T::CollisionShape, "Box", "TEMPLATE",
                                                  "Sphere,0,Box,1,Capsule,2,"));
    table.Add(std::make_unique<Serialise_VECTOR3<T>>("CollisionWDH", &T::CollisionWDH, 1.0f, 1.0f, 1.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("DebrisTypeTemplate", &T::DebrisTypeTemplate, "DebrisTypeTemplate",
                                                     "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("ExplosionsCauseDamage", &T::ExplosionsCauseDamage, 0, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("ExplosionTimer", &T::ExplosionTimer, 0.0f, 0.0f, 60.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("Health", &T::Health, 100.0f, 0.0f, 200.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("MaxExplosionDamage", &T::MaxExplosionDamage, 100.0f, 0.0f, 500.0f,
                                                 "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ASSET<T>>("MeshName", &T::MeshName, kDefaultAsset, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("PhysicsFriction", &T::PhysicsFriction, 1.0f, 0.0f, 1.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("PhysicsMass", &T::PhysicsMass, 1.0f, 0.0f, 100.0f, "TEMPLATE"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("PhysicsRestitution", &T::PhysicsRestitution, 0.5f, 0.0f, 1.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ENUM<T>>("PhysicsMode", &T::PhysicsMode, "Static", "TEMPLATE",
                                                  "Static,0,Dynamic,1,"));
    table.Add(std::make_unique<Serialise_F32<T>>("ExplosionScale", &T::ExplosionScale, 1.0f, 0.0f, 10.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ASSET<T>>("ParticleEffect", &T::ParticleEffect, kDefaultAsset, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("ParticleFrustumCull", &T::ParticleFrustumCull, 1, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ENUM<T>>("ParticleEmitMode", &T::ParticleEmitMode, "Looping", "TEMPLATE",
                                                  "Looping,0,OneShot,1,Burst,2,"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("ExplosionLight", &T::ExplosionLight, "Light", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("ExplosionLightDuration", &T::ExplosionLightDuration, 0.0f, 0.0f,
                                                 100.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("CullingEnabled", &T::CullingEnabled, 1, ""));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("AttachedLightType", &T::AttachedLightType, "Light", ""));
    table.Add(
        std::make_unique<Serialise_VECTOR3<T>>("AttachedLightOffset", &T::AttachedLightOffset, 0.0f, 0.0f, 0.0f, ""));
    table.Add(std::make_unique<Serialise_VECTOR3<T>>("vecModelOffset", &T::vecModelOffset, 0.0f, 0.0f, 0.0f, "HIDDEN"));
    table.Add(std::make_unique<Serialise_VECTOR3<T>>("vecDefaultRot", &T::vecDefaultRot, 0.0f, 0.0f, 0.0f, "HIDDEN"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("ScaleCollisionWDH", &T::ScaleCollisionWDH, 1, "HIDDEN"));
}

Actor::Actor() { mInitialPosition = Position; }

Actor::~Actor()
{
    // OnDestroy leaves this pointer null, so a block it has released is not released twice.
    // ClearEffectParams is virtual, but from a destructor the call reaches Actor's own version,
    // not a subclass's.
    DeleteRenderStateBlock(mFlashRenderState);
    ClearEffectParams(mEffectParams);
}

void Actor::OnCreate()
{
    hxGame::Object::OnCreate();
    // The size is scaled once and the flag cleared, so that a second OnCreate does not scale it
    // again: a width of 2 at scale 3 becomes 6, not 18. This has to come before the render bounds
    // and the body, which take the scaled size.
    if (ScaleCollisionWDH != 0) {
        CollisionWDH = Vector3(CollisionWDH.x * Scale.x, CollisionWDH.y * Scale.y, CollisionWDH.z * Scale.z);
        ScaleCollisionWDH = 0;
    }
    mRenderBoundsSize = CollisionWDH;
    mRenderBoundsOffset = Vector3(0.0f, 0.0f, 0.0f);
    CreateBody();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    // The countdown is only loaded here; it starts to run in UpdateDeath once the actor has died.
    mDeathTimer = ExplosionTimer;
    RegisterDebrisType();
    PrepareParticleName();
    // An actor created again keeps the block it already has instead of leaking it.
    if (mFlashRenderState == nullptr) {
        mFlashRenderState = NewRenderStateBlock();
        mFlashRenderState->AddState(6, 1);
        mFlashRenderState->AddState(7, 4);
        mFlashRenderState->AddState(8, 5);
    }
}

void Actor::OnActivate()
{
    hxGame::Object::OnActivate();
    JoinWorld();
    CreateAmbientParticle();
    StartAmbientParticle();
    CreateAttachedLight();
    SetCullable(1);
}

void Actor::JoinWorld()
{
    // The Contains test keeps the actor from being listed twice, which would let one blast hit it
    // twice.
    if (hxGame::ObjectList* list = ExplodableList(); list != nullptr && !list->Contains(GetId()))
        hxGame::GetObjectManager()->AddToList(list, hxGame::ObjectRef<Actor>(this));
    if (mBody) {
        // The body must take the actor's transform before it enters the world. Update copies the
        // body's position back, so a stale body would pull the actor to its old place.
        PushTransformToBody();
        AddBodyToWorld();
    }
    LoadModel();
    if (mPhysicsAction)
        if (hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld)
            world->AddAction(mPhysicsAction.get());
    // -1 is no index into mStateParticles, so neither of its two entries is current after joining.
    mStateParticleIndex = -1;
}

void Actor::OnDeactivate()
{
    SetCullable(0);
    KillAttachedLight();
    LeaveWorld();
    RemoveAmbientParticle();
    StopParticleEffects();
    hxGame::Object::OnDeactivate();
}

void Actor::LeaveWorld()
{
    UnloadModel();
    // The body only leaves the world here; DestroyBody is left to OnDestroy, so a later JoinWorld
    // can put the same body back.
    if (mBody)
        RemoveBodyFromWorld();
    if (hxGame::ObjectList* list = ExplodableList())
        hxGame::GetObjectManager()->RemoveFromList(list, hxGame::ObjectRef<Actor>(this));
    if (mPhysicsAction)
        if (hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld)
            world->RemoveAction(mPhysicsAction.get());
}

void Actor::OnDestroy()
{
    // The hook runs first, while the body and the model still exist for an override to use.
    OnDestroyHook(0);
    DestroyBody();
    DetachModel();
    RemoveAmbientParticle();
    mPhysicsAction.reset();
    DeleteRenderStateBlock(mFlashRenderState);
    mFlashRenderState = nullptr;
    MapObject::OnDestroy();
}

void Actor::Update(float seconds)
{
    MapObject::Update(seconds);
    // The qualified name matters: Actor::IsDead hides the base version and reports mDead.
    // Returning on mDead would stop UpdateDeath from counting down, and the actor would never
    // explode.
    if (hxGame::Object::IsDead())
        return;
    // An actor whose body could not be built stays where it stands.
    if (mBody) {
        ClampVelocity();
        Matrix44 world;
        mBody->GetTransform(world);
        // Only the translation is taken over. A Position written elsewhere is lost here at the
        // next update unless PushTransformToBody has passed it to the body.
        Position = world.GetTranslation();
    }
    UpdateModelEffects(seconds);
    // The position is refreshed before this step because a death that falls due explodes at
    // Position.
    UpdateDeath(seconds);
    UpdateParticlePositions();
}

void Actor::WriteState(hxCore::IOStream& out) const
{
    MapObject::WriteState(out);
    // Health follows whatever the base class wrote, with six decimals: 62.5 is written as
    // 62.500000.
    out.Printf("\t\t<Variable Name=\"Health\" Type=\"Float\" Value=\"%f\" />\n", Health);
}

void Actor::OnChildDetached(uint32_t childId)
{
    // An empty handle has id 0, so the first test keeps a childId of 0 from matching it. Dropping
    // the handle stops the actor from referring to a light that is no longer its child.
    if (mAttachedLight.GetId() != 0 && mAttachedLight.GetId() == childId)
        mAttachedLight.Reset();
}
