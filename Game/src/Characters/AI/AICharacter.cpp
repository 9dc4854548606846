#include "Characters/AI/AICharacter.h"

#include "Characters/CollisionProbes.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ParticleManager.h"
#include "Managers/TrophyManager.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "Objects/Actor/GameObjects.h"
#include "SaveGame/Progress.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/PhysicsAction.h"
#include "hxphysics/PhysicsObject.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Model/Model.h"

#include <cmath>

HX_REGISTER_CLASS(AICharacter, Character, nullptr)
HX_REGISTER_PROPERTIES(AICharacter)

namespace {

constexpr int32_t kDamageFromPlayer = 0;
constexpr int32_t kDamageFromOther = 2;
constexpr int32_t kParticleLoopOnce = 1;

float GameFrameTime()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetGameFrameTime() : 0.0f;
}

// The side a target is on, as a facing.
int32_t SideOf(float x, float targetX) { return x <= targetX ? 1 : -1; }

} // namespace

void AICharacter::DeclareProperties(hxGame::Serialiser<AICharacter>& table)
{
    using T = AICharacter;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_BOOL<T>>("ExplosionsCauseDamage", &T::ExplosionsCauseDamage, 1, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_S32<T>>("OrbSpawnNormal", &T::mOrbSpawnNormal, 1, 0, 100, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_S32<T>>("OrbSpawnPlayer", &T::mOrbSpawnPlayer, 1, 0, 100, "TEMPLATE"));
    table.Add(
        std::make_unique<Serialise_S32<T>>("OrbSpawnPlayerClose", &T::mOrbSpawnPlayerClose, 1, 0, 100, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("VisionRange", &T::mVisionRange, 1.0f, 0.0f, 100.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("CloseRange", &T::mCloseRange, 1.0f, 0.0f, 100.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ASSET<T>>(
        "TextureName", &T::mTextureName, "http://assets.vexaroon.invalid/svn/vexaroon_vault/live/default/default.dds",
        "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("DamagedByAcid", &T::mDamagedByAcid, 1, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("PlayerContactDamage", &T::mPlayerContactDamage, 10.0f, 0.0f, 1000.0f,
                                                 "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("ReleasePickups", &T::mReleasePickups, 1, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ENUM<T>>(
        "ExplosionType", &T::mExplosionType, "ePEP_Duveze_Medium", "TEMPLATE",
        "ePEP_Duveze_Tiny,0,ePEP_Duveze_Small,1,ePEP_Duveze_Medium,2,ePEP_Duveze_Large,3,"));
}

// Aim mode never targets enemies.
AICharacter::AICharacter() { mAimTarget = 0; }

AICharacter::~AICharacter() { ReleaseShader(); }

void AICharacter::OnCreate()
{
    if (!mPhysicsAction)
        mPhysicsAction = std::make_unique<PhysicsUpdateAction<AICharacter>>(this, &AICharacter::OnPhysicsStep);
    Character::OnCreate();
    mGroundControl = 1;
    mHitFlashTime = 0.0f;
    mHitFlashDuration = kHitFlashDuration;
    mHitFlashPhase = 0.0f;
    mOrbsToSpawn = 0;
    mDeathTimer = kImpactDelay + ExplosionTimer;
    mRestTimer = kRestTime;
    CreatePickUps();
    // The side probes look as far as the enemy moves in a frame.
    for (int32_t side = 0; side < 2 && static_cast<size_t>(side) < GetSweepProbeCount(); ++side)
        GetSweepProbe(side)->SetScaleByFrameTime(true);
}

void AICharacter::OnActivate()
{
    Character::OnActivate();
    LoadShader();
    // SetFacing ignores the facing the character already has: cleared, it takes the enemy's yaws.
    const int32_t facing = mFacing;
    mTargetFacing = 0;
    SetFacing(facing, false, kYawLeft, kYawRight);
    if (auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(mBody.get()))
        body->SetAngularFactor(Vector3(0.0f, 0.0f, 0.0f));
    mLastX = Position.x;
    mLastWalkSpeed = mWalkSpeed;
}

void AICharacter::OnDeactivate()
{
    // The model lets go of the texture binding before the shader's resources go.
    Character::OnDeactivate();
    ReleaseShader();
}

void AICharacter::OnDestroy()
{
    DestroyUnusedPickUps();
    Character::OnDestroy();
}

void AICharacter::LoadShader()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    mpEffect = static_cast<Effect*>(resources.Load("effect", kEffectName));
    if (mpEffect != nullptr) {
        mpColorSampler = mpEffect->GetParameter(kColorSamplerName);
        if (mpColorSampler != nullptr && mpColorSampler->mBindings.empty()) {
            mpEffect->ReleaseParameter(mpColorSampler);
            mpColorSampler = nullptr;
        }
    }
    // A type without a texture keeps the model's own: an empty name would name the texture folder.
    if (mTextureName[0] != '\0')
        mpTexture = static_cast<Texture*>(resources.Load("texture", mTextureName));
    if (mModel == nullptr || mpColorSampler == nullptr || mpTexture == nullptr)
        return;
    for (uint32_t i = 0; i < mModel->GetFragmentCount(); ++i)
        if (Material* material = mModel->GetFragments()[i].GetMaterial())
            material->SetTexture(mpColorSampler, mpTexture, SamplerSettings());
}

void AICharacter::ReleaseShader()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    if (mpEffect != nullptr) {
        if (mpColorSampler != nullptr)
            mpEffect->ReleaseParameter(mpColorSampler);
        resources.Release(mpEffect);
    }
    mpColorSampler = nullptr;
    mpEffect = nullptr;
    if (mpTexture != nullptr)
        resources.Release(mpTexture);
    mpTexture = nullptr;
}

void AICharacter::Update(float dt)
{
    if (mBody)
        mBody->Activate();
    UpdateBodyAndModel(dt);
    UpdateParticlePositions();
    if (Health <= 0.0f)
        Die();
}

void AICharacter::UpdateBodyAndModel(float dt)
{
    UpdateSweepProbes();
    UpdateRayProbeOrigins();
    UpdateGroundMovement(dt);
    ClampVelocity();
    if (mBody) {
        Matrix44 world;
        mBody->GetTransform(world);
        Position = world.GetTranslation();
    }
    UpdateTurn(dt);
    CharacterAnimator::Update(dt);
    if (IsHitFlashActive())
        mHitFlashTime -= dt;
    UpdateModelEffects(dt);
}

void AICharacter::UpdateSweepProbes()
{
    if (mBody && mpSensor != nullptr) {
        Matrix44 m;
        mBody->GetTransform(m);
        mpSensor->SetTransform(m);
    }
    for (size_t i = 0; i < GetSweepProbeCount() && i < 4; ++i)
        mSweepProbes[i]->SetOrigin(Position);
}

void AICharacter::UpdateGroundMovement(float dt)
{
    hxCollision::SweepTest* ground = GetSweepProbeCount() > 3 ? GetSweepProbe(3) : nullptr;
    mOnGround = ground != nullptr && ground->IsHitInGroup(kGroundMask);
    if (mGroundControl == 0 && IsAtRest() && mDead == 0)
        mGroundControl = 1;
    if (!mOnGround || mGroundControl == 0 || !mBody)
        return;
    Vector3 v(0.0f, 0.0f, 0.0f);
    mBody->GetLinearVelocity(v);
    mBody->SetLinearVelocity(Vector3(mWalkSpeed, v.y, 0.0f));
    if (dt > 0.0f) {
        const float x = Position.x;
        if (std::fabs(mWalkSpeed) > kWalkingSpeed && std::fabs(mLastWalkSpeed) > kWalkingSpeed &&
            std::fabs(x - mLastX) < kStuckDistance) {
            mStuckTimer += dt;
            if (mStuckTimer > kStuckTime) {
                mBody->ApplyImpulse(Vector3(0.0f, kHopImpulse, 0.0f));
                mStuckTimer = 0.0f;
            }
        } else {
            mStuckTimer = 0.0f;
        }
        mLastX = x;
        mLastWalkSpeed = mWalkSpeed;
    }
}

void AICharacter::OnPhysicsStep(float) { TouchPlayerCheck(); }

bool AICharacter::TouchPlayerCheck()
{
    PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr || !CollisionSpheresOverlap(*player, *this))
        return false;
    player->AddTouchingEnemy(GetId());
    return true;
}

void AICharacter::SetVelocity(const Vector3& velocity)
{
    if (!mBody)
        return;
    mBody->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
    mBody->ApplyImpulse(velocity);
    mBody->SetFriction(PhysicsFriction);
    mBody->SetRestitution(PhysicsRestitution);
    mBody->SetDamping(kFreeLinearDamping, kFreeAngularDamping);
    mGroundControl = 0;
    ClampBodySpeed(*mBody);
}

void AICharacter::OnExplosionImpact(const ExplosionImpact& impact)
{
    if (impact.IsFromPlayer())
        if (PlayerCharacter* player = GetPlayerCharacter()) {
            if (impact.IsClose()) {
                player->OnEnemyHit(GetId());
                mHitClose = 1;
            } else {
                player->CountDistantHit();
            }
        }
    Actor::OnExplosionImpact(impact);
}

void AICharacter::TakeDamage(float* damage, int32_t* kind, float* falloff)
{
    if (!(*damage > 0.0f))
        return;
    int32_t base = 0;
    if (*kind == kDamageFromPlayer)
        base = mHitClose != 0 ? mOrbSpawnPlayerClose : mOrbSpawnPlayer;
    else if (*kind == kDamageFromOther)
        base = mOrbSpawnNormal;
    mOrbsToSpawn = ChargeOrbManager::OrbsEarned(base, *falloff);
    if (!(Health > 0.0f))
        return;
    Health -= *damage;
    hxCore::Print("TakeDamage: %s, %f\n", GetName(), static_cast<double>(*damage));
    CheckDeath();
}

void AICharacter::CheckDeath()
{
    if (Health <= 0.0f)
        Die();
    if (!IsHitFlashActive())
        StartHitFlash();
}

bool AICharacter::IsAtRest() const
{
    if (!mBody)
        return true;
    Vector3 v(0.0f, 0.0f, 0.0f);
    mBody->GetLinearVelocity(v);
    return Length(v) < kRestSpeed;
}

bool AICharacter::IsReadyToExplode()
{
    if (mDead == 0)
        return false;
    if (mExplodeImmediately != 0)
        return true;
    if (IsAtRest())
        mRestTimer -= GameFrameTime();
    else
        mRestTimer = kRestTime;
    return mRestTimer <= 0.0f;
}

void AICharacter::Explode(const Vector3& centre)
{
    Actor::Explode(centre);
    if (auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName))
        orbs->SpawnOrbs(Position, kOrbSpread, mOrbsToSpawn);
    if (ParticleManager* particles = ParticleManager::Find()) {
        const uint32_t effect =
            particles->CreatePooledParticle(mExplosionType, kParticleLoopOnce, nullptr, Vector3(1.0f, 1.0f, 1.0f));
        particles->TriggerParticle(effect, Position, 1);
    }
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        app->GetLevelProgress()->AddEnemiesKilled(1);
    if (TrophyManager* trophies = TrophyManager::Find())
        trophies->OnEnemyKilled(GetId());
    if (mReleasePickups != 0)
        ReleasePickUps();
}

bool AICharacter::TurnToFace(const Vector3& target, int32_t animation)
{
    const int32_t side = SideOf(Position.x, target.x);
    if (mFacing == side)
        return true;
    SetFacing(side, true, kYawLeft, kYawRight);
    mWalkSpeed = 0.0f;
    PlayAnimation(animation, false, 0.1f, true, 0.0f, 1.0f);
    return false;
}

bool AICharacter::IsFacing(const Vector3& target) const { return mFacing == SideOf(Position.x, target.x); }
