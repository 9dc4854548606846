/*
 * Runs the generator's life around the making of enemies: Update advances the spawn timer and
 * calls SpawnEnemy when rate, live count and limit allow it. The live count is the size of
 * mSpawnedEnemies, which is pruned before that test and refilled from the room on activation.
 * OnExplosionImpact notes a close blast, TakeDamage uses that note and the kind of damage to work
 * out an orb count, and the count waits in mOrbCount until Explode hands the orbs out. The health
 * bar and the animations are set up in OnActivate and taken down in OnDeactivate.
 */
#include "Objects/MapObjects/EnemyGenerator.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/MapObjects/Path.h"
#include "VexaroonApp.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"

HX_REGISTER_CLASS(EnemyGenerator, Actor, "Visible")
HX_REGISTER_PROPERTIES(EnemyGenerator)

namespace {

constexpr int32_t kDamageFromPlayer = 0;
constexpr int32_t kDamageFromOther = 2;
constexpr int32_t kParticleLoopOnce = 1;

} // namespace

InLevelMovie::SharedDefinition EnemyGenerator::sHealthMovie{kHealthMovie};

void EnemyGenerator::DeclareProperties(hxGame::Serialiser<EnemyGenerator>& table)
{
    using T = EnemyGenerator;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_CLASSID<T>>("EnemySpawnType", &T::EnemySpawnType, "AICharacter", "none"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("EnemySpawnSecondType", &T::EnemySpawnSecondType, "AICharacter",
                                                     "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("EnemySpawnRate", &T::EnemySpawnRate, 1.0f, 0.0f, 3600.0f, "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, Path>>("EnemySpawnDefaultPath", &T::EnemySpawnDefaultPath, "Path",
                                                          "none"));
    table.Add(std::make_unique<Serialise_S32<T>>("MaxEnemySpawn", &T::MaxEnemySpawn, 3, 0, 100, "none"));
    table.Add(std::make_unique<Serialise_S32<T>>("EnemySpawnLimit", &T::EnemySpawnLimit, 0, 0, 100, "none"));
    table.Add(std::make_unique<Serialise_S32<T>>("OrbSpawnNormal", &T::OrbSpawnNormal, 1, 0, 100, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_S32<T>>("OrbSpawnPlayer", &T::OrbSpawnPlayer, 1, 0, 100, "TEMPLATE"));
    table.Add(
        std::make_unique<Serialise_S32<T>>("OrbSpawnPlayerClose", &T::OrbSpawnPlayerClose, 1, 0, 100, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("BrokenProp", &T::BrokenProp, "Prop", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_S32<T>>("NumEnemiesSpawned", &T::NumEnemiesSpawned, 0, 0, 0, "HIDDEN"));
}

EnemyGenerator::EnemyGenerator() : mHealthBar(sHealthMovie)
{
    CollisionShape = 1;
    mHitFlashDuration = 2.0f;
    mHitFlashTime = 0.0f;
    mHitFlashPhase = 0.0f;
}

void EnemyGenerator::OnCreate()
{
    SetBodyKind(hxPhysics::kKindStatic);
    Actor::OnCreate();
    // Set after the base call, so this start value stands whatever that call left in Health.
    // mInitialHealth is the divisor of the health bar and must stay above zero.
    Health = kStartHealth;
    mInitialHealth = Health;
    GetDefaultPath();
}

void EnemyGenerator::OnActivate()
{
    Actor::OnActivate();
    const char* const names[] = {kSpawnAnimation};
    mAnimator.LoadAnimations(1, names);
    mAnimator.SetModel(mModel);
    if (IsDamageable() != 0)
        mHealthBar.Create(kHealthBarWidth, kHealthBarHeight);
    AdoptSpawnedEnemies();
}

void EnemyGenerator::OnDeactivate()
{
    mHealthBar.Destroy();
    mAnimator.ClearModel();
    mAnimator.UnloadAnimations();
    Actor::OnDeactivate();
}

void EnemyGenerator::OnDestroy()
{
    EnemySpawnDefaultPath.Reset();
    Actor::OnDestroy();
}

Path* EnemyGenerator::GetDefaultPath()
{
    EnemySpawnDefaultPath.Resolve();
    hxGame::Object* path = EnemySpawnDefaultPath.GetPointer();
    // A dead path counts as none and skips the type check, so it is not logged as a wrong path.
    if (path != nullptr && path->IsDead() != 0)
        return nullptr;
    return GameObjects::CheckedAs<Path>(path, *this, "EnemySpawnDefaultPath", mWrongPathLogged);
}

void EnemyGenerator::Update(float seconds)
{
    Actor::Update(seconds);
    // The base update may leave the generator dead, and then it must neither spawn nor move its
    // bar. The qualified call bypasses any override of IsDead.
    if (hxGame::Object::IsDead() != 0)
        return;
    // Actors leave the flash's count-down to the class that starts it.
    if (IsHitFlashActive())
        mHitFlashTime -= seconds;
    UpdateHealthBar();
    ForgetGoneEnemies();
    mAnimator.Update(seconds);
    // Runs on while the generator is full or blocked, so that wait is not added to the rate: with
    // a rate of 5 s and no free place for 20 s, the next attempt comes in the frame a place is
    // free.
    mSpawnTimer += seconds;
    // A limit of 0 means no limit. With a second type set, the limit does not stop the spawning
    // but takes part in the choice of type in SpawnEnemy.
    if (EnemySpawnLimit != 0 && EnemySpawnSecondType == 0 && NumEnemiesSpawned >= EnemySpawnLimit)
        return;
    if (EnemySpawnRate < mSpawnTimer && static_cast<int64_t>(mSpawnedEnemies.size()) < MaxEnemySpawn &&
        EnemySpawnType != 0)
        SpawnEnemy();
}

void EnemyGenerator::UpdateHealthBar()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (IsDamageable() == 0 || app == nullptr)
        return;
    // The damage taken, in per cent.
    mHealthBar.InvokeFloat("SetHealth", 100.0f - GetHealth() / mInitialHealth * 100.0f);
    const ScreenPosition screen = app->WorldToScreen(Position);
    // The test below is on the bar's corner, not on the generator: one projected at x = 90 puts
    // the bar at -6, so the bar is hidden although the generator's own x is on screen.
    const float x = screen.x - kHealthBarLeft;
    const float y = VexaroonApp::kScreenHeight - screen.y - kHealthBarRaise;
    if (x < 0.0f || y < 0.0f || x > VexaroonApp::kScreenWidth)
        mHealthBar.Hide();
    else
        mHealthBar.ShowAt(x, y);
}

void EnemyGenerator::OnExplosionImpact(const ExplosionImpact& impact)
{
    // Set before the base handler, so that a TakeDamage it leads to already picks the close orb
    // count.
    if (impact.IsClose())
        mHitClose = 1;
    Actor::OnExplosionImpact(impact);
}

void EnemyGenerator::TakeDamage(float* damage, int32_t* kind, float* falloff)
{
    Actor::TakeDamage(damage, kind, falloff);
    int32_t orbs = 0;
    // The kind and falloff are read after the base call, so changes it makes through the pointers
    // count. Kinds other than 0 and 2 leave orbs at 0.
    if (*kind == kDamageFromPlayer) {
        orbs = mHitClose != 0 ? OrbSpawnPlayerClose : OrbSpawnPlayer;
        PlayerCharacter* player = GetPlayerCharacter();
        if (player != nullptr && CanBeDestroyed != 0 && Length(player->GetPosition() - Position) < kPlayerChainDistance)
            player->StartExplosionTimer(0.0f);
    } else if (*kind == kDamageFromOther) {
        orbs = OrbSpawnNormal;
    }
    // Overwrites the count of earlier hits instead of adding to it; Explode hands out this number.
    mOrbCount = ChargeOrbManager::OrbsEarned(orbs, *falloff);
    StartHitFlash();
}

void EnemyGenerator::Explode(const Vector3& centre)
{
    Actor::Explode(centre);
    if (auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName))
        orbs->SpawnOrbs(Position, kOrbSpread, mOrbCount);
    WakeNearbyBodies(kWakeRadius);
    SpawnAddProp(BrokenProp);
    if (ParticleManager* particles = ParticleManager::Find()) {
        const uint32_t effect =
            particles->CreatePooledParticle(kExplosionPool, kParticleLoopOnce, nullptr, Vector3(1.0f, 1.0f, 1.0f));
        particles->TriggerParticle(effect, Position, 1);
    }
    PlayLevelSound3D(kExplodeSound, Position);
}

void EnemyGenerator::PlaySpawnSound() const { PlayLevelSound3D(kSpawnSound, Position); }
