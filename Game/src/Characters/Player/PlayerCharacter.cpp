#include "Characters/Player/PlayerCharacter.h"

#include "Characters/CollisionProbes.h"
#include "Level/LevelState.h"
#include "Objects/Actor/GameObjects.h"
#include "VexaroonApp.h"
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

PlayerCharacter::~PlayerCharacter() { DestroyBody(); }

void PlayerCharacter::Update(float dt) { Character::Update(dt); }
void PlayerCharacter::PhysicsStep(float) {}
void PlayerCharacter::Render() { Character::Render(); }
void PlayerCharacter::OnActivate() { Character::OnActivate(); }
void PlayerCharacter::OnDeactivate() { Character::OnDeactivate(); }
void PlayerCharacter::OnCreate() { Character::OnCreate(); }
void PlayerCharacter::OnDestroy() { Character::OnDestroy(); }
void PlayerCharacter::WriteState(hxCore::IOStream& out) const { Character::WriteState(out); }
void PlayerCharacter::OnExplosionImpact(const ExplosionImpact&) {}
void PlayerCharacter::TakeDamage(float*, int32_t*, float*) {}
float PlayerCharacter::GetExplosionRadius() const { return kBlastBaseRadius * GetGaugeFill() * GetExplosionPower(); }
void PlayerCharacter::AddCharge(float amount) { mChargeTotal += amount; }
void PlayerCharacter::UpdateModelEffects(float dt) { Character::UpdateModelEffects(dt); }
void PlayerCharacter::Respawn() {}
float PlayerCharacter::GetExplosionPower() const { return mExplosionPower; }
float PlayerCharacter::GetGaugeFill() const { return mGaugeFill; }
float PlayerCharacter::GetLevelPushFactor() const { return mLevelPushFactor; }

LevelState* PlayerCharacter::GetLevelState()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? dynamic_cast<LevelState*>(app->GetCurrentState()) : nullptr;
}

int32_t PlayerCharacter::PlayLevelSound(int32_t index) const
{
    const LevelState* level = GetLevelState();
    return level != nullptr && index >= 0 ? level->GetSounds().PlaySound(static_cast<uint32_t>(index)) : -1;
}

bool PlayerCharacter::IsGamePaused() const
{
    const VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr && app->IsGamePaused() != 0;
}
