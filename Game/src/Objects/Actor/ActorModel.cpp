// What an actor shows: its model and hit flash, the light that follows it, its particle effects,
// and its place in the object culler.
#include "Objects/Actor/Actor.h"

#include "Level/LevelServices.h"
#include "Level/ModelCache.h"
#include "Level/Room.h"
#include "Managers/ObjectCuller.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/Light/Light.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Model/Model.h"
#include "hxrender/Renderer/Viewport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

// Shared by every actor. CreateAttachedLight takes the next number on each attempt, also when the
// attempt fails, so two actors with the same name still ask for different light names.
uint32_t Actor::sAttachedLightCount = 0;

namespace {

constexpr uint32_t kFlashTechnique = 3;
constexpr float kFlashRate = 30.0f;
constexpr float kDegreesToRadians = 0.017453292f;
// Indexed by the state number 0 or 1 that SetParticleEffect accepts.
constexpr int32_t kStatePools[2] = {ParticleManager::kComboPool2, ParticleManager::kComboPool3};
constexpr float kParticleHeight = 0.75f;
constexpr float kParticleTowardCamera = 5.0f;

Vector3 Scaled(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }

Camera* GameCamera() { return GetLevelServices().mpGameCamera; }

} // namespace

void Actor::LoadModel()
{
    // A model that is already loaded is kept, so a second call neither leaks it nor fetches its
    // effect handles twice.
    if (MeshName[0] == '\0' || mModel != nullptr)
        return;
    DisplayDevice* device = GetLevelServices().mpDisplayDevice;
    // A shared model comes from the cache and gets no entries in mEffectParams. The flash and
    // WriteEffectParam find nothing to write to, so one actor cannot change the look of the others
    // that use the model.
    if (mSharedModel != 0) {
        mModel = ModelCache::Get(device, MeshName);
        BindModelEffects(mModel);
        return;
    }
    mModel = CreateModelInstance();
    if (mModel == nullptr)
        return;
    mModel->SetTransform(Matrix44::Identity());
    BindModelEffects(mModel);
    // The handles keep the order of kEffectParamNames. Slot 0 is the one that the hit flash
    // writes.
    ApplyEffectParams(mEffectParams, kEffectParamNames, std::size(kEffectParamNames));
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (auto& [effect, record] : mEffectParams)
        if (record.count > 0)
            effect->SetFloats(device, record.handles[0], clear, 4);
}

// Must run with the same mSharedModel as LoadModel did, because the flag alone decides whether the
// model is merely forgotten or deleted.
void Actor::UnloadModel()
{
    if (mSharedModel != 0) {
        mModel = nullptr;
        return;
    }
    // The map's keys are effects taken from the model's materials, so the handles are given back
    // while the model is still loaded.
    ClearEffectParams(mEffectParams);
    if (mModel != nullptr)
        DeleteModelInstance(&mModel);
}

// The caller owns the result and gives it back through DeleteModelInstance. Without a display
// device there is no model, and LoadModel then leaves the actor without one.
Model* Actor::CreateModelInstance()
{
    DisplayDevice* device = GetLevelServices().mpDisplayDevice;
    if (device == nullptr)
        return nullptr;
    Model* model = NewModel();
    model->Load(device, MeshName);
    return model;
}

void Actor::DeleteModelInstance(Model** model)
{
    if (*model == nullptr)
        return;
    (*model)->Unload();
    DeleteModel(*model);
    *model = nullptr;
}

// Looks up the named parameters once for each effect the model uses. A handle's slot equals its
// name's place in the list, and a null handle keeps its slot, so the index passed to
// WriteEffectParam stays valid. Names past kMaxParams are dropped.
void Actor::ApplyEffectParams(std::map<Effect*, ActorEffectParams>& params, const char* const* names, uint32_t count)
{
    if (mModel == nullptr)
        return;
    for (uint32_t i = 0; i < mModel->GetMaterialCount(); ++i) {
        Effect* effect = mModel->GetMaterial(i)->mEffect;
        // Several materials can share one effect. Fetching its handles again would overwrite the
        // record and lose the handles that ClearEffectParams has to release.
        if (effect == nullptr || params.contains(effect))
            continue;
        ActorEffectParams record;
        for (uint32_t n = 0; n < count && record.count < ActorEffectParams::kMaxParams; ++n)
            record.handles[record.count++] = effect->GetParameter(names[n]);
        params[effect] = record;
    }
}

void Actor::ClearEffectParams(std::map<Effect*, ActorEffectParams>& params)
{
    for (auto& [effect, record] : params)
        for (uint32_t i = 0; i < record.count; ++i)
            if (record.handles[i] != nullptr)
                effect->ReleaseParameter(record.handles[i]);
    // An effect left in the map would be skipped by the next ApplyEffectParams and keep its
    // released handles.
    params.clear();
}

// Stores the culling box at the Scale of this moment: a model of size (2, 4, 2) with Scale (1, 2,
// 1) gives (2, 8, 2). GetRenderBounds does not read Scale, so a later change needs another call.
void Actor::BindModelEffects(Model* model)
{
    if (model == nullptr)
        return;
    const AABB& bounds = model->GetBounds();
    mRenderBoundsSize = Scaled(bounds.GetSize(), Scale);
    mRenderBoundsOffset = mModelPivotAtBase != 0 ? Vector3(0.0f, 0.0f, 0.0f) : Scaled(bounds.GetCentre(), Scale);
}

// The box follows Position but not the rotation, mModelYaw or vecModelOffset.
AABB Actor::GetRenderBounds() const
{
    return AABB(Position + mRenderBoundsOffset, mRenderBoundsSize.x, mRenderBoundsSize.y, mRenderBoundsSize.z);
}

void Actor::SetModelName(const char* name, int32_t shared)
{
    // A null name becomes an empty one, which LoadModel takes as "no model". A name longer than
    // the buffer is cut.
    std::snprintf(MeshName, sizeof MeshName, "%s", name != nullptr ? name : "");
    mSharedModel = shared;
}

void Actor::Render()
{
    // Drawn before the early returns, so a hidden actor or one without a model is included.
    DrawDebugExplosionRadius();
    if (mModelVisible == 0 || mModel == nullptr || !mBody)
        return;
    Camera* camera = GameCamera();
    // Without a camera there is no frustum to test against, and the model is drawn.
    if (camera != nullptr && camera->GetFrustum()->ContainsAABB(GetRenderBounds()) == 0)
        return;
    Matrix44 m;
    mBody->GetTransform(m);
    // The turn normally comes from the physics body. With this flag it comes from the actor's own
    // Rotation, and only the place is taken from the body.
    if (mModelUsesRotation != 0) {
        Matrix44 r = Matrix44::MakeRotationEuler(Rotation * kDegreesToRadians + vecDefaultRot);
        r.SetTranslation(m.GetTranslation());
        m = r;
    }
    // As the right operand the yaw is applied first: the model turns about its own Y axis before
    // the body's rotation tilts it.
    m = m * Matrix44::MakeRotationY(mModelYaw);
    SetModelTransform(m);
    const LevelServices& services = GetLevelServices();
    if (services.mpRenderer != nullptr && services.mpSceneViewport != nullptr)
        mModel->Render(services.mpSceneViewport, services.mpRenderer);
}

void Actor::SetModelTransform(const Matrix44& body)
{
    if (mModel == nullptr)
        return;
    Matrix44 m = body;
    // These are the shapes for which MakePrimitive builds a body. With another value neither the
    // pivot shift nor vecModelOffset is applied.
    if (CollisionShape >= 0 && CollisionShape <= 2) {
        Vector3 t = m.GetTranslation();
        if (mModelPivotAtBase != 0) {
            // Half the collision height goes through the body's matrix before it is subtracted, so
            // the shift follows the body's tilt and not the world's Y axis. A height of 2 shifts
            // the model by 1.
            t = t - m.MultiplyVector3(Vector3(0.0f, CollisionWDH.y * 0.5f, 0.0f)).GetVector3();
        }
        // The offset is added after the rotation, so it is in world axes and does not turn with
        // the body.
        m.SetTranslation(t + vecModelOffset);
    }
    // The library's product applies its right operand first.
    mModel->SetTransform(m * Matrix44::MakeScale(Scale));
}

void Actor::StartHitFlash()
{
    // A hit during a flash lengthens it and keeps the phase, so the pulse goes on without a jump.
    // With 0.1 seconds left and a duration of 0.2, the time becomes 0.3.
    if (IsHitFlashActive()) {
        mHitFlashTime += mHitFlashDuration;
        return;
    }
    mHitFlashTime = mHitFlashDuration;
    mHitFlashPhase = 0.0f;
}

// Runs in idle frames too: the phase is then 0, and ApplyFlash puts the materials back to their
// plain look.
void Actor::UpdateModelEffects(float seconds)
{
    if (mModel == nullptr || mSharedModel != 0 || mEffectParams.empty())
        return;
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (IsHitFlashActive()) {
        value[3] = FlashAlpha(mHitFlashPhase);
        // The phase moves on after the value is taken, so the first frame shows the pulse at time
        // 0 and still counts as flashing, because the phase is above 0 by the time ApplyFlash is
        // called.
        mHitFlashPhase += seconds;
    } else {
        mHitFlashPhase = 0.0f;
    }
    ApplyFlash(mHitFlashPhase > 0.0f, value);
}

// Writes to the materials and not to the effect, so each material holds its own value. The param
// is an index into the names given to ApplyEffectParams.
void Actor::WriteEffectParam(int32_t param, const float* values, uint32_t count)
{
    if (mModel == nullptr)
        return;
    for (uint32_t i = 0; i < mModel->GetMaterialCount(); ++i) {
        Material* material = mModel->GetMaterial(i);
        const auto found = mEffectParams.find(material->mEffect);
        // The cast turns a negative param into a huge number, so this one comparison rejects both
        // ends of the range.
        if (found != mEffectParams.end() && static_cast<uint32_t>(param) < found->second.count &&
            found->second.handles[param] != nullptr)
            material->SetFloats(found->second.handles[param], values, count);
    }
}

// Swings between -1 and 0, about once every 0.21 seconds (2 pi / 30). Time 0 gives -0.5, and time
// 0.052 gives -1.
float Actor::FlashAlpha(float time) { return -(std::sin(time * kFlashRate) + 1.0f) * 0.5f; }

// Needs a loaded model, which UpdateModelEffects has checked. A null value switches the states and
// leaves the parameter as it is.
void Actor::ApplyFlash(bool flashing, const float* value)
{
    static const float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < mModel->GetMaterialCount(); ++i) {
        Material* material = mModel->GetMaterial(i);
        const auto found = mEffectParams.find(material->mEffect);
        // A material whose effect has no record keeps its own render states and technique.
        if (found == mEffectParams.end())
            continue;
        material->mRenderStates = flashing ? mFlashRenderState : nullptr;
        material->mTechniqueTag = flashing ? kFlashTechnique : 0;
        if (value != nullptr && found->second.count > 0 && found->second.handles[0] != nullptr)
            material->SetFloats(found->second.handles[0], flashing ? value : kClear, 4);
    }
}

void Actor::CreateAttachedLight()
{
    if (AttachedLightType == 0)
        return;
    char name[hxGame::Object::kNameSize];
    // The name is made first, because one that does not fit means that no light is made at all.
    if (!GameObjects::FormatName(name, "%s_light_%u", GetName(), sAttachedLightCount++))
        return;
    hxGame::ObjectRef<hxGame::Object> made =
        GameObjects::CreateChecked(AttachedLightType, name, Light::sClassId, *this, "AttachedLightType");
    // CreateChecked hands back only objects that are a Light, which is what makes this cast valid.
    auto* light = static_cast<Light*>(made.Get());
    if (light == nullptr)
        return;
    mAttachedLight = hxGame::ObjectRef<Light>(light);
    light->SetAttachTarget(hxGame::ObjectRef<MapObject>(this));
    light->SetAttachOffset(AttachedLightOffset);
    light->SetActive(1);
    light->SetParent(GetParent());
    if (Room* room = GetParent().Get())
        room->AddObject(made);
}

void Actor::KillAttachedLight()
{
    // The light tells this actor it left while it is killed: the local handle keeps it alive.
    hxGame::ObjectRef<Light> light = mAttachedLight;
    // Emptied before Kill, so a call back into this actor during the kill finds no attached light.
    mAttachedLight.Reset();
    if (Light* attached = light.Get())
        attached->Kill();
}

// Only ever sets the flag. A rejected name leaves it as it was.
void Actor::PrepareParticleName()
{
    if (PrepareEffectName(ParticleEffect))
        mHasParticleEffect = 1;
}

// Edits the name in place and tells whether it names an effect: "smoke.ptl" becomes "smoke" and
// passes, while "default.ptl" becomes "default" and is refused. An empty name, or one that fills
// all 64 characters without a terminator, is refused unchanged.
bool Actor::PrepareEffectName(char (&name)[64])
{
    size_t n = strnlen(name, sizeof name);
    if (n == 0 || n > sizeof name - 1)
        return false;
    // More than 4, so a name that is nothing but an extension is not stripped to an empty one.
    if (n > 4 && name[n - 4] == '.')
        n -= 4;
    name[n] = '\0';
    return std::strcmp(name, "default") != 0;
}

uint32_t Actor::CreateEffectParticle(const char (&name)[64], int32_t loopMode) const
{
    ParticleManager* particles = ParticleManager::Find();
    if (particles == nullptr)
        return 0;
    // Room for the whole name and the extension: a name cut short would load another effect.
    char file[sizeof name + 4];
    // The longest name has 63 characters. With four for the extension and one for the terminator
    // it fills the 68 exactly.
    std::snprintf(file, sizeof file, "%s.ptl", name);
    return particles->CreateParticle({file, loopMode, mBody.get(), Vector3(1.0f, 1.0f, 1.0f)});
}

void Actor::CreateAmbientParticle()
{
    // An id of 0 means "no effect", so an actor holds one ambient effect at a time.
    if (mHasParticleEffect == 0 || mAmbientParticle != 0)
        return;
    mAmbientParticle = CreateEffectParticle(ParticleEffect, ParticleEmitMode);
    if (ParticleFrustumCull == 0)
        if (ParticleManager* particles = ParticleManager::Find())
            particles->DisableParticleCulling(mAmbientParticle);
}

// Does nothing until CreateAmbientParticle has stored an id.
void Actor::StartAmbientParticle()
{
    if (mHasParticleEffect == 0 || mAmbientParticle == 0)
        return;
    if (ParticleManager* particles = ParticleManager::Find())
        particles->TriggerParticle(mAmbientParticle, Position, mParticleRemoveWhenFinished);
}

void Actor::StopAmbientParticle()
{
    if (mAmbientParticle == 0)
        return;
    // The id is kept, so the effect can be triggered again or removed later.
    if (ParticleManager* particles = ParticleManager::Find())
        particles->StopEmitting(mAmbientParticle);
}

void Actor::ReleaseAmbientParticle()
{
    if (mHasParticleEffect != 0)
        RemoveAmbientParticle();
}

void Actor::RemoveAmbientParticle()
{
    if (mAmbientParticle == 0)
        return;
    if (ParticleManager* particles = ParticleManager::Find())
        particles->StopParticle(mAmbientParticle, 1);
    // Cleared even without a particle manager, so that CreateAmbientParticle can make a new
    // effect.
    mAmbientParticle = 0;
}

// Switches between the two state effects. Going from 0 to 1 stops the first, then takes a new one
// from kComboPool3 and triggers it. Asking for the current index again does not restart it, and -1
// stops both.
void Actor::SetParticleEffect(int32_t index)
{
    if (index == -1) {
        StopParticleEffects();
    } else if (index != mStateParticleIndex && (index == 0 || index == 1)) {
        if (ParticleManager* particles = ParticleManager::Find()) {
            // The index is -1 after a stop and must not be used to reach into the array.
            if (mStateParticleIndex == 0 || mStateParticleIndex == 1) {
                particles->StopParticle(mStateParticles[mStateParticleIndex], 1);
                mStateParticles[mStateParticleIndex] = 0;
            }
            mStateParticles[index] =
                particles->CreatePooledParticle(kStatePools[index], 1, nullptr, Vector3(1.0f, 1.0f, 1.0f));
            particles->TriggerParticle(mStateParticles[index], Position, 1);
        }
    }
    mStateParticleIndex = index;
}

// Leaves mStateParticleIndex alone. After a direct call, SetParticleEffect with the old index sees
// no change and starts nothing.
void Actor::StopParticleEffects()
{
    ParticleManager* particles = ParticleManager::Find();
    if (particles == nullptr)
        return;
    for (uint32_t& id : mStateParticles) {
        particles->StopParticle(id, 1);
        id = 0;
    }
}

// The state effects are made without a body to follow, so they have to be moved from here as the
// actor moves.
void Actor::UpdateParticlePositions()
{
    ParticleManager* particles = ParticleManager::Find();
    Camera* camera = GameCamera();
    if (particles == nullptr)
        return;
    for (uint32_t id : mStateParticles) {
        if (id == 0)
            continue;
        const Vector3 point = Position + Vector3(0.0f, kParticleHeight, 0.0f);
        Vector3 toward = camera != nullptr ? camera->GetPosition() - point : Vector3(0.0f, 0.0f, 0.0f);
        // A zero vector has no direction to normalise. Otherwise the effect sits 5 units along the
        // line to the camera: at a distance of 20 it ends up 15 from the camera.
        if (LengthSquared(toward) > 0.0f)
            toward = Normalise(toward) * kParticleTowardCamera;
        particles->SetParticlePosition(id, point + toward);
    }
}

void Actor::SetCullable(int32_t cullable)
{
    if (ObjectCuller* culler = GetLevelServices().mpObjectCuller) {
        if (cullable != 0)
            culler->AddObject(hxGame::ObjectRef<Actor>(this));
        else
            culler->RemoveObject(hxGame::ObjectRef<Actor>(this));
    }
    // Stored without a culler too, so it tells what was asked for and not that a culler holds the
    // actor.
    CullingEnabled = cullable;
}
