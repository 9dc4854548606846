#include "Characters/Player/PlayerCharacter.h"

#include "Characters/CollisionProbes.h"
#include "Objects/Actor/GameObjects.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsAction.h"

HX_REGISTER_CLASS(PlayerCharacter, Character, "Visible")

PlayerCharacter* GetPlayerCharacter() { return GameObjects::FindNamed<PlayerCharacter>(PlayerCharacter::kObjectName); }

PlayerCharacter::PlayerCharacter()
{
    CollisionWDH.x = kWidth;
    CollisionWDH.y = kStandingHeight;
    CollisionShape = 2;
    PhysicsMode = hxPhysics::kKindKinematic;
    mCollisionMask = kPlayerMask;
    mCollisionGroup = kPlayerGroup;
    mTurnSpeed = 8.0f * kPi;
    mHorizontalAcceleration = 22.5f;
    mCrouched = false;
    SetWallGrabAllowed(false);
    SetModelName("vexaroon.mdl", 0);
    mPhysicsAction = std::make_unique<PhysicsUpdateAction<PlayerCharacter>>(this);
}

PlayerCharacter::~PlayerCharacter() = default;

void PlayerCharacter::Update(float dt) { Character::Update(dt); }
void PlayerCharacter::PhysicsStep(float) {}
void PlayerCharacter::Render() { Character::Render(); }
void PlayerCharacter::OnActivate() { Character::OnActivate(); }
void PlayerCharacter::OnDeactivate() { Character::OnDeactivate(); }
void PlayerCharacter::OnCreate() { Character::OnCreate(); }
void PlayerCharacter::OnDestroy() { Character::OnDestroy(); }
void PlayerCharacter::WriteState(hxCore::IOStream& out) const { Character::WriteState(out); }
void PlayerCharacter::AddBodyToWorld() { Character::AddBodyToWorld(); }
void PlayerCharacter::RemoveBodyFromWorld() { Character::RemoveBodyFromWorld(); }
void PlayerCharacter::OnExplosionImpact(const ExplosionImpact&) {}
void PlayerCharacter::TakeDamage(float*, int32_t*, float*) {}
float PlayerCharacter::GetExplosionRadius() const { return kBlastBaseRadius * GetGaugeFill() * GetExplosionPower(); }
void PlayerCharacter::SetModelTransform(const Matrix44& body) { Character::SetModelTransform(body); }
void PlayerCharacter::AddCharge(float amount) { mChargeTotal += amount; }
void PlayerCharacter::CreateBody() { Character::CreateBody(); }
void PlayerCharacter::DestroyBody() { Character::DestroyBody(); }
void PlayerCharacter::UpdateModelEffects(float dt) { Character::UpdateModelEffects(dt); }
void PlayerCharacter::CreateSweepProbes() { Character::CreateSweepProbes(); }
void PlayerCharacter::UpdateSweepProbes() { Character::UpdateSweepProbes(); }
void PlayerCharacter::DrawDebugSweepProbes() { Character::DrawDebugSweepProbes(); }
bool PlayerCharacter::AcceptHit(const hxPhysics::HitResult& hit, hxPhysics::IPhysicsObject* hitBody)
{
    return Character::AcceptHit(hit, hitBody);
}
bool PlayerCharacter::ResolveStepUp(const Vector3&, Vector3&, float) { return true; }
bool PlayerCharacter::ResolveSweep(Vector3, Vector3&) { return false; }
void PlayerCharacter::Respawn() {}
float PlayerCharacter::GetExplosionPower() const { return mExplosionPower; }
float PlayerCharacter::GetGaugeFill() const { return mGaugeFill; }
float PlayerCharacter::GetLevelPushFactor() const { return mLevelPushFactor; }

bool PlayerCharacter::SetWallGrabAllowed(bool allowed)
{
    mWallGrabAllowed = allowed;
    if (allowed)
        mWallGrabBlockTime = 0.0f;
    return mWallGrabAllowed;
}
