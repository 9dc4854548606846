// How the hero is hurt, pushed, killed and brought back at its last restart point or checkpoint.
#include "Characters/Player/PlayerCamera.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Characters/Player/PlayerEffects.h"
#include "Input/RumbleController.h"
#include "Level/LevelState.h"
#include "Level/Room.h"
#include "Managers/ParticleManager.h"
#include "Managers/TrophyManager.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "Objects/MapObjects/Door.h"
#include "Objects/Triggers/CameraTrigger.h"
#include "SaveGame/Progress.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "VexaroonApp.h"
#include "hxcore/Hash.h"
#include "hxgame/Objects/ObjectManager.h"

namespace {

// Takes damage, decides on death and puts the hero back afterwards. Hits go through TakeDamage,
// which charges the meter and, if fatal, records the direction and the death state without
// entering that state itself. SaveRestartState and SaveCheckpoint each store a place and a
// snapshot of the counters. Respawn reloads the rooms, tries the door, falls back to the
// checkpoint, and restores the snapshot last, because the steps before it empty the meter.
constexpr float kStunTime = 2.0f;
constexpr float kHitRumble = 0.25f;
constexpr float kStillSpeed = 0.1f;
constexpr float kImpactPushShare = 0.25f;
constexpr float kImpactChainFalloff = 0.5f;
constexpr float kImpactChainLowFill = 0.1f;
constexpr float kImpactChainDelay = 0.083333336f;
constexpr float kLevelCompleteDelay = 1.0f;

PlayerProgress* Player()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetPlayerProgress() : nullptr;
}

LevelProgress* Level()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetLevelProgress() : nullptr;
}

} // namespace

void PlayerCharacter::TakeDamage(float* damage, int32_t* kind, float*)
{
    // Null pointers mean no damage and the general kind. The hero's own position serves as the
    // source, so it counts as lying neither to the left nor at a distance.
    TakeDamage(damage != nullptr ? *damage : 0.0f, kind != nullptr ? *kind : kDamageOther, Position);
}

// Returns whether the hero is dying, not whether this hit was fatal, so a hit on an already dying
// hero also gives true and TakeHit leaves out the push.
bool PlayerCharacter::TakeDamage(float amount, int32_t kind, const Vector3& source)
{
    const bool instant = kind == kDamageAcid || kind == kDamageTimed;
    // Acid and timed damage kill whatever the amount and never reach the meter. Without a meter,
    // no other kind can kill.
    const bool lethal = instant || (mpExplosionMeter && mpExplosionMeter->TakeCharge(amount, kind == kDamageDirect));
    if (!mDying && kind != kDamageDirect)
        if (RumbleController* rumble = GetRumble())
            rumble->SetPulse(kHitRumble);
    // Death is set up once; a later fatal hit changes neither direction nor state.
    if (!mDying && lethal) {
        mDamageEnabled = false;
        if (mpExplosionMeter)
            mpExplosionMeter->SetLevel(0);
        const bool sourceLeft = source.x < Position.x;
        // The direction is 1 if the hero moves against its facing or, when it is nearly still, if
        // the source lies behind it. Facing right and standing, a source on the left gives 1.
        if (mHorizontalSpeed > kStillSpeed)
            mDeathDirection = mFacing != 1 ? 1 : 0;
        else if (mHorizontalSpeed < -kStillSpeed)
            mDeathDirection = mFacing == 1 ? 1 : 0;
        else if (mFacing == 1)
            mDeathDirection = sourceLeft ? 1 : 0;
        else
            mDeathDirection = sourceLeft ? 0 : 1;
        mDying = true;
        const char* state = kind == kDamageAcid    ? "DeathAcid"
                            : kind == kDamageTimed ? "DeathTimed"
                            : mOnGround            ? "Death"
                                                   : "DeathAir";
        mDeathStateId = CRC32String(state, 0);
    }
    // Set on each call, even for an amount of zero.
    mDamageThisFrame = true;
    return mDying;
}

void PlayerCharacter::TakeHit(const Vector3& source, float damage, bool stun, float knockBack, int32_t kind)
{
    // Set before the damage, which is not held back by it, so this hit still counts and only its
    // aftermath is protected.
    if (stun)
        SetInvulnerable(kStunTime);
    if (TakeDamage(damage, kind, source))
        return;
    // A source at the hero's own position knocks it straight up.
    const Vector3 away = Position - source;
    const float length = Length(away);
    // The push has a fixed length and replaces the old speed. A source 3 to the left and 4 below,
    // with a knock-back of 10, gives 6 sideways and 8 up.
    const Vector3 d = (length > 0.0f ? away * (1.0f / length) : Vector3(0.0f, 1.0f, 0.0f)) * knockBack;
    mHorizontalSpeed = d.x;
    SetVerticalSpeed(d.y, false);
}

void PlayerCharacter::OnExplosionImpact(const ExplosionImpact& impact)
{
    // Unlike a knock-back, a blast adds to the current speed, with a quarter of its impulse.
    const Vector3 p = impact.GetImpulse() * kImpactPushShare;
    mHorizontalSpeed += p.x;
    SetVerticalSpeed(mVerticalSpeed + p.y, false);
    const float fill = GetGaugeFill();
    // A strong blast also sets off a partly charged hero, after about a twelfth of a second. A
    // full gauge is left out, as is one at 0.1 or below.
    if (impact.GetFalloff() > kImpactChainFalloff && fill > kImpactChainLowFill && fill < 1.0f)
        StartExplosionTimer(kImpactChainDelay);
    ImpactRumble(impact.GetFalloff());
}

void PlayerCharacter::SetInvulnerable(float seconds)
{
    mDamageEnabled = false;
    // Overwrites the time left, even if that was longer.
    mInvulnerableTime = seconds;
}

void PlayerCharacter::SaveRestartState(uint32_t doorId)
{
    // A non-zero id makes Respawn try this door before the checkpoint. Both save methods write the
    // same snapshot, so the later one wins.
    mRestartTargetId = doorId;
    mCheckpointState = TakeSnapshot();
}

void PlayerCharacter::SaveCheckpoint(const Vector3& position, uint32_t roomId)
{
    mCheckpointPosition = position;
    mCheckpointRoomId = roomId;
    mCheckpointState = TakeSnapshot();
}

CheckpointState PlayerCharacter::TakeSnapshot() const
{
    CheckpointState state;
    // A negative charge is stored as zero. If progress data is missing, the related fields keep
    // their defaults.
    state.charge = std::max(GetCharge(), 0);
    if (const PlayerProgress* player = Player()) {
        state.levelCredits = player->GetLevelCredits();
        for (int32_t a = 0; a < kAbilityCount; ++a)
            state.abilities[a] = player->GetLevelAbility(static_cast<PlayerAbility>(a));
        state.enemiesKilledTotal = player->GetEnemiesKilledTotal();
        state.trophyCounter = player->GetTrophyCounter();
    }
    if (const LevelProgress* level = Level()) {
        state.coins = level->GetCoins();
        state.greenRechargers = level->GetGreenRechargers();
        state.goldRechargers = level->GetGoldRechargers();
        state.enemiesKilled = level->GetEnemiesKilled();
        state.sparkulesFound = level->GetSparkuleList();
        state.goldRechargersFound = level->GetGoldList();
    }
    return state;
}

void PlayerCharacter::RestoreSnapshot(const CheckpointState& state)
{
    mDamageEnabled = true;
    if (mpExplosionMeter) {
        // Released first, so that the saved charge is written to a meter that is no longer held.
        mpExplosionMeter->Unfreeze();
        mpExplosionMeter->SetCharge(static_cast<float>(state.charge));
    }
    if (PlayerProgress* player = Player()) {
        player->SetLevelCredits(state.levelCredits);
        SetHudPickupCount(state.levelCredits);
        for (int32_t a = 0; a < kAbilityCount; ++a)
            player->SetLevelAbility(static_cast<PlayerAbility>(a), state.abilities[a]);
    }
    if (LevelProgress* level = Level()) {
        level->SetCoins(state.coins);
        level->SetGreenRechargers(state.greenRechargers);
        level->SetGoldRechargers(state.goldRechargers);
        level->SetEnemiesKilled(state.enemiesKilled);
        level->SetSparkuleList(state.sparkulesFound);
        level->SetGoldList(state.goldRechargersFound);
    }
    // The displays are refreshed once the level's counters are back, not while they still hold the
    // values of the ended life.
    RefreshCollectablesHud();
    RefreshRechargeHud();
    if (PlayerProgress* player = Player()) {
        player->SetEnemiesKilledTotal(state.enemiesKilledTotal);
        player->SetTrophyCounter(state.trophyCounter);
    }
}

void PlayerCharacter::Respawn()
{
    OnDestroyHook(1);
    if (TrophyManager* trophies = TrophyManager::Find())
        trophies->ClearStickyHits();
    LevelState* level = GetLevelState();
    // Comes before the restart, so that the door or the room is looked up after the reload.
    if (level != nullptr)
        level->ReloadRooms();
    // A launch's lock and a pending double jump belong to the life that ended: kept, they would
    // hold the hero still and swallow its first jump.
    mSpeedLock = false;
    mOverrideAirSpeeds = false;
    mDoubleJumped = false;
    mHorizontalSpeed = 0.0f;
    mTargetHorizontalSpeed = 0.0f;
    mVerticalSpeed = 0.0f;
    // The door must come first: if it fails after moving the hero, the checkpoint sets the
    // position again.
    if (!RestartAtDoor())
        RestartAtCheckpoint(level);
    mDying = false;
    mStateMachine.ChangeState("Idle");
    if (mpExplosionGauge) {
        mpExplosionGauge->SetFill(0.0f);
        mpExplosionGauge->SetFrozen(false);
    }
    if (mpExplosionMeter) {
        mpExplosionMeter->Unfreeze();
        // Only an interim value; the snapshot at the end brings back the saved charge.
        mpExplosionMeter->SetCharge(0.0f);
    }
    mInvulnerableTime = 0.0f;
    SetExplosionTimerMax(kExplosionTimerTime);
    mGaugeHolderId = 0;
    mDetonationEnabled = true;
    SetGaugeDrainRate(0.0f);
    RegisterDebrisType();
    // Has to stay last. RestartAtDoor has restored the snapshot once already, but the meter has
    // been emptied since then.
    RestoreSnapshot(mCheckpointState);
}

bool PlayerCharacter::RestartAtDoor()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (mRestartTargetId == 0 || manager == nullptr)
        return false;
    hxGame::ObjectRef<hxGame::Object> found = manager->FindObject(mRestartTargetId);
    hxGame::Object* object = found.Get();
    if (object == nullptr || !object->IsA(Door::sClassId))
        return false;
    RestoreSnapshot(mCheckpointState);
    SetBodyPose(kPoseStanding);
    // Through the door as the hero went the first time.
    auto* door = static_cast<Door*>(object);
    Position = door->GetPosition();
    // If the door refuses, Position has already changed, but the bodies have not been moved to it.
    if (!door->ChangeRoom())
        return false;
    // Brings the physics bodies to the new Position, which was assigned directly.
    PlaceBodies();
    return true;
}

void PlayerCharacter::RestartAtCheckpoint(LevelState* level)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::Object* found =
        level != nullptr && manager != nullptr ? manager->FindObject(mCheckpointRoomId).Get() : nullptr;
    // If the room cannot be found, the current one stays active and the hero is still put at the
    // saved position.
    if (found != nullptr && found->IsA(Room::sClassId)) {
        hxGame::ObjectRef<Room> room(static_cast<Room*>(found));
        // The old room is switched off only if it is another one, so dying in the checkpoint's own
        // room does not turn that room off and on.
        if (Room* current = level->GetCurrentRoom().Get(); current != nullptr && current != room.Get())
            current->SetActive(0);
        room->SetActive(1);
        level->SetCurrentRoom(room);
        SetParent(room);
    }
    SetBodyPose(kPoseStanding);
    Position = mCheckpointPosition;
    // Faces right, with angles of 270 and 90 degrees given in radians.
    SetFacing(1, false, 3.0f * kPi * 0.5f, kPi * 0.5f);
    PlaceBodies();
    if (mpCamera)
        mpCamera->Reset(GetCameraTarget());
    // The hero was set down here without crossing any trigger, so the camera zones around it have
    // to be entered explicitly.
    CameraTrigger::EnterZonesAt(Position, mCheckpointRoomId);
}

void PlayerCharacter::ResetLevelProgress()
{
    mLevelTime = 0.0f;
    SetHudPickupCount(0);
    if (LevelProgress* level = Level())
        level->BeginLevel();
    if (PlayerProgress* player = Player()) {
        player->BeginLevel();
        // Applied after BeginLevel, so the hero takes its abilities from the progress as it stands
        // at the start of the level.
        ApplyProgressAbilities(*player);
    }
    mLevelStartPending = true;
}

void PlayerCharacter::BeginEndLevel(int32_t, int32_t)
{
    mEndLevelSequence = true;
    mLevelCompleteEffectDelay = kLevelCompleteDelay;
    mStateMachine.ExitCurrentState();
    mStateMachine.ChangeState("EndLevel");
    // An update of zero length runs the state machine within this call, without letting any time
    // pass.
    mStateMachine.Update(0.0f);
    if (ParticleManager* particles = mParticleManager.Get())
        particles->StopParticle(mMaxLevelEffectId, 1);
    mMaxLevelEffectId = ParticleManager::NullParticleId();
}

void PlayerCharacter::StopAllParticles()
{
    mpEffects->StopAll();
    // The ids are forgotten along with the effects. SetBoosting creates a new effect only when it
    // holds the null id, so a stale one would leave the next boost without particles.
    mBoostEffectId = ParticleManager::NullParticleId();
    mMaxLevelEffectId = ParticleManager::NullParticleId();
}
