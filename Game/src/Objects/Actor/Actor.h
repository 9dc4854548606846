#pragma once

#include "Level/CollisionGroups.h"
#include "Objects/MapObjects/MapObject.h"
#include "hxcore/geometry/AABB.h"
#include "hxcore/maths/Matrix44.h"
#include "hxphysics/ICollider.h"

#include <cstdint>
#include <map>
#include <memory>

class Effect;
class EffectParameter;
class ExplosionImpact;
class Light;
class Model;
class RenderStateBlock;
namespace hxPhysics {
class IPhysicsObject;
class PhysicsAction;
} // namespace hxPhysics

// The handles of the model parameters one effect of an actor's model answers to.
struct ActorEffectParams {
    static constexpr uint32_t kMaxParams = 8;
    EffectParameter* handles[kMaxParams] = {};
    uint32_t count = 0;
};

// The base of every level object with a body, a model, health and an explosion. Its body lives in
// the level's physics world while it is active; active actors are the explodable objects.
class Actor : public MapObject, public hxPhysics::ICollider {
    HX_CLASS(Actor)

public:
    static void DeclareProperties(hxGame::Serialiser<Actor>& table);

    static constexpr const char* kExplodableList = "VexaroonApp::ExplodableObjects";
    static constexpr const char* kParticleManagerName = "ParticleMgr";
    // The schema's default of asset properties: its file, "default", names nothing.
    static constexpr const char* kDefaultAsset =
        "http://assets.vexaroon.invalid/svn/vexaroon_vault/live/default/default.dae";
    // The effect parameters an actor's model materials carry, bound by name when the model loads.
    static constexpr const char* kEffectParamNames[] = {"AdditiveColour", "EmissiveBoost", "DiffuseTintColour",
                                                        "DiffuseTint"};
    static constexpr uint16_t kOneWayPlatformGroup = CollisionGroups::kOneWay;
    static constexpr int kAxisLocks = 28;
    static constexpr int kBlockingTag = 4;
    static constexpr float kBaseExplosionRadius = 2.0f;
    static constexpr float kMaxSpeed = 37.5f;
    static constexpr float kMinSpeed = 4.875f;
    static constexpr float kFallSpeedLimit = 16.875f;
    // The developer switch of debug drawing: off, and nothing turns it on.
    static constexpr bool kDebugDraw = false;

    Actor();

    // Object and map-object operations.
    void Update(float seconds) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void WriteState(hxCore::IOStream& out) const override;
    void OnChildDetached(uint32_t childId) override;

    // Collider.
    bool AcceptHit(const hxPhysics::HitResult& hit, hxPhysics::IPhysicsObject* hitBody) override;
    void OnContact(hxPhysics::IPhysicsObject*) override {}

    // The actor's own operations.
    virtual void Recycle() {}
    virtual void Respawn() {}
    virtual void SetVelocity(const Vector3& velocity);
    virtual void AddBodyToWorld();
    virtual void RemoveBodyFromWorld();
    virtual Vector3 GetClosestPoint(const Vector3& point) const;
    virtual void SetBodyKind(int32_t kind);
    virtual void ApplyForce(const Vector3& force) { SetVelocity(force); }
    virtual void Explode(const Vector3& centre);
    virtual void OnExplosionImpact(const ExplosionImpact& impact);
    virtual void TakeDamage(float* damage, int32_t* kind, float* falloff);
    virtual float GetExplosionRadius() const { return kBaseExplosionRadius * ExplosionScale; }
    virtual void SetModelTransform(const Matrix44& body);
    virtual bool CheckPlayerContact() { return true; }
    virtual void AddCharge(float) {}
    virtual void OnRoomActivated() {}
    virtual void Discard() {}
    // Runs with 0 as the actor is destroyed and with 1 before the player respawns.
    virtual void OnDestroyHook(int32_t) {}
    virtual void DetachModel() { mModel = nullptr; }
    virtual void CreateBody();
    virtual void DestroyBody();
    virtual bool IsReadyToExplode() { return true; }
    virtual void UpdateModelEffects(float seconds);
    virtual void LoadModel();
    virtual void UnloadModel();
    virtual Model* CreateModelInstance();
    virtual void DeleteModelInstance(Model** model);
    virtual void ApplyEffectParams(std::map<Effect*, ActorEffectParams>& params, const char* const* names,
                                   uint32_t count);
    virtual void ClearEffectParams(std::map<Effect*, ActorEffectParams>& params);
    // Gives every material with parameter handles the flash states and additive colour (when given),
    // or takes them away; needs a model.
    void ApplyFlash(bool flashing, const float* value);
    // Writes values to one of the model parameters (an index of kEffectParamNames) of every material
    // that has it; nothing without a model.
    void WriteEffectParam(int32_t param, const float* values, uint32_t count);
    // The additive colour's alpha a hit flash shows after time seconds.
    static float FlashAlpha(float time);
    virtual void StartAmbientParticle();
    virtual void StopAmbientParticle();

    // Physics.
    // Keeps a moving body between the slowest and the fastest speed an actor flies at.
    static void ClampBodySpeed(hxPhysics::IPhysicsObject& body);
    hxPhysics::IPhysicsObject* GetPhysicsObject() const { return mBody.get(); }
    // The per-step action the physics world runs for this actor; null for most.
    hxPhysics::PhysicsAction* GetPhysicsAction() const { return mPhysicsAction.get(); }
    void PushTransformToBody();
    void AddImpulse(const Vector3& impulse);
    void ClampVelocity();
    void ClearCollisionFilter();
    Vector3 GetFootPosition() const;
    const Vector3& GetSize() const { return CollisionWDH; }
    void MakeStatic();

    // Explosions and death.
    void Die() { mDead = 1; }
    int32_t IsDead() const { return mDead; }
    float GetHealth() const { return Health; }
    int32_t IsDamageable() const { return CanBeDestroyed; }
    float GetMaxExplosionDamage() const { return MaxExplosionDamage; }
    float GetExplosionScale() const { return ExplosionScale; }
    void UpdateDeath(float seconds);
    void SetDeathTimer(float seconds) { mDeathTimer = seconds; }
    void SetExplosionsCauseDamage(bool on) { ExplosionsCauseDamage = on ? 1 : 0; }
    void WakeNearbyBodies(float radius);
    uint32_t SpawnAddProp(uint32_t classId);
    void RegisterDebrisType();
    void SpawnDebris();
    void ReturnToPool();
    void TakeFromPool();
    void DrawDebugExplosionRadius();
    void SetDebrisOrigin(const Vector3& origin) { mDebrisOrigin = origin; }
    int32_t IsAimTarget() const { return mAimTarget; }

    // Model, lights and particles.
    void SetModelName(const char* name, int32_t shared);
    void BindModelEffects(Model* model);
    AABB GetRenderBounds() const;
    Model* GetModel() const { return mModel; }
    void SetModelVisible(bool visible) { mModelVisible = visible ? 1 : 0; }
    void SetRenderBoundsSize(const Vector3& size) { mRenderBoundsSize = size; }
    bool IsModelVisible() const { return mModelVisible != 0; }
    void StartHitFlash();
    bool IsHitFlashActive() const { return mHitFlashTime > 0.0f; }
    void SetParticleEffect(int32_t index);
    void UpdateParticlePositions();
    void StopParticleEffects();
    void CreateAmbientParticle();
    void ReleaseAmbientParticle();
    void CreateAttachedLight();
    void KillAttachedLight();
    void SetCullable(int32_t cullable);
    uint32_t GetAmbientParticle() const { return mAmbientParticle; }
    hxGame::ObjectRef<Light> GetAttachedLight() const { return mAttachedLight; }

    // The counter behind attached-light names, shared by every actor of the run.
    static uint32_t sAttachedLightCount;

protected:
    ~Actor() override;

    // What activation and deactivation share with pooled subclasses: the explodable list, the body
    // in the world, the model and the per-step action.
    void JoinWorld();
    void LeaveWorld();

    // The explosion's line of sight: bodies tagged as blocking stop it; everything else is ignored.
    bool ExplosionSightFilter(hxPhysics::IPhysicsObject* body);
    void PrepareParticleName();
    // Cuts a four-character extension off an effect name; answers whether what is left names an
    // effect ("default" and an empty name do not).
    static bool PrepareEffectName(char (&name)[64]);
    // A particle of the effect file name + ".ptl" attached to the body; 0 without a particle manager.
    uint32_t CreateEffectParticle(const char (&name)[64], int32_t loopMode) const;
    // Takes the ambient particle out of the manager at once, whatever the effect's name said.
    void RemoveAmbientParticle();

    uint32_t mStateParticles[2] = {0, 0};
    int32_t mStateParticleIndex = 0;
    int32_t CollisionShape = 1;
    uint16_t mCollisionGroup = CollisionGroups::kActor;
    uint16_t mCollisionMask = CollisionGroups::kActorMask;
    Vector3 CollisionWDH{1.0f, 1.0f, 1.0f};
    Vector3 mInitialPosition{0.0f, 0.0f, 0.0f};
    Vector3 mRenderBoundsSize{0.0f, 0.0f, 0.0f};
    Vector3 mRenderBoundsOffset{0.0f, 0.0f, 0.0f};
    int32_t PhysicsMode = 1;
    float PhysicsMass = 1.0f;
    float PhysicsFriction = 1.0f;
    float PhysicsRestitution = 0.0f;
    std::unique_ptr<hxPhysics::IPhysicsObject> mBody;
    char MeshName[64] = {};
    Model* mModel = nullptr;
    int32_t mDead = 0;
    float mDeathTimer = 0.0f;
    float ExplosionTimer = 0.0f;
    float ExplosionScale = 1.0f;
    int32_t mModelVisible = 1;
    float MaxExplosionDamage = 1.0f;
    float Health = 0.0f;
    int32_t ExplosionsCauseDamage = 0;
    int32_t CanBeDestroyed = 1;
    int32_t mModelUsesRotation = 0;
    int32_t mClampVelocity = 1;
    int32_t mModelPivotAtBase = 0;
    float mHitFlashDuration = 0.0f;
    float mHitFlashTime = 0.0f;
    float mHitFlashPhase = 0.0f;
    std::map<Effect*, ActorEffectParams> mEffectParams;
    RenderStateBlock* mFlashRenderState = nullptr;
    Vector3 vecModelOffset{0.0f, 0.0f, 0.0f};
    Vector3 vecDefaultRot{0.0f, 0.0f, 0.0f};
    int32_t ScaleCollisionWDH = 1;
    int32_t mAimTarget = 0;
    int32_t mSharedModel = 0;
    uint32_t DebrisTypeTemplate = 0;
    Vector3 mDebrisOrigin{0.0f, 0.0f, 0.0f};
    std::unique_ptr<hxPhysics::PhysicsAction> mPhysicsAction;
    float mModelYaw = 0.0f;
    uint32_t ExplosionLight = 0;
    float ExplosionLightDuration = 0.0f;
    uint32_t AttachedLightType = 0;
    Vector3 AttachedLightOffset{0.0f, 0.0f, 0.0f};
    hxGame::ObjectRef<Light> mAttachedLight;
    int32_t CullingEnabled = 1;
    int32_t mExplosionBlocked = 0;
    int32_t mBlastBlocked = 0;
    char ParticleEffect[64] = {};
    int32_t ParticleFrustumCull = 1;
    int32_t mHasParticleEffect = 0;
    int32_t ParticleEmitMode = 0;
    int32_t mParticleRemoveWhenFinished = 1;
    uint32_t mAmbientParticle = 0;
};
