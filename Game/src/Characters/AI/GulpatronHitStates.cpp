// What follows a counted hit: the flinch, the fall, the stun (and on the last level the final
// cutscene), getting up, and the scripted defeat.
#include "Characters/AI/GulpatronStates.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "Level/LevelState.h"
#include "UI/CutscenePlayer.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Random.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"

namespace {

// The flinch is left after this share of its animation: one of 1 s gives way after 0.9 s.
constexpr float kHitShare = 0.9f;
constexpr float kLandingProbe = 0.1f;
constexpr float kDefeatWait = 1.0f;
constexpr float kCutsceneFlashBoost = 0.028f;
constexpr const char* kFinalMovie = "pc_cutscene4.ffx";

int32_t CurrentLevel(VexaroonApp& app) { return app.GetGameSettings()->GetCurrentLevelIndex(); }

} // namespace

// The count already includes the current hit, so the first two have their own animations and every
// later one shares the third. Boost hits are refused during the flinch, so one blow cannot be
// counted twice.
void GulpatronStateHit::Enter()
{
    AICharacterGulpatron& boss = Boss();
    boss.mAcceptsBoostHits = 0;
    int32_t animation = AICharacterGulpatron::kAnimHitC;
    if (boss.mHitCount == 1)
        animation = AICharacterGulpatron::kAnimHitA;
    else if (boss.mHitCount == 2)
        animation = AICharacterGulpatron::kAnimHitB;
    boss.PlayAnimation(animation, false, 0.1f, true, 0.0f, 1.0f);
    mLength = boss.GetAnimationDuration(animation);
    mElapsed = 0.0f;
    PlayLevelSound(Random::NextUnit() > 0.5f ? AICharacterGulpatron::kSoundHit1 : AICharacterGulpatron::kSoundHit2);
}

void GulpatronStateHit::Update(float dt)
{
    AICharacterGulpatron& boss = Boss();
    // With mHitsToStun at 3, the first two hits lead to a teleport and the third to the fall.
    if (mElapsed > kHitShare * mLength)
        boss.ChangeState(boss.mHitCount < boss.mHitsToStun ? "Teleport" : "Fall");
    mElapsed += dt;
}

void GulpatronStateHit::Exit()
{
    // The flag is what sends the boss here, so leaving it set would bring the flinch back from the
    // next state that watches it.
    Boss().mHitPending = 0;
    Boss().mAcceptsBoostHits = 1;
}

// Turns the hovering boss into a falling body: its old speed is cleared, it becomes dynamic, and
// it takes the fallen shape. The absorb field stays off until the next hover, and the orbs go back
// to the player.
void GulpatronStateFall::Enter()
{
    AICharacterGulpatron& boss = Boss();
    boss.PlayAnimation(AICharacterGulpatron::kAnimFall, false, 0.4f, true, 0.0f, 1.0f);
    boss.QueueAnimation(AICharacterGulpatron::kAnimFallCycle, true, 0.4f, false, 0.0f,
                        CharacterAnimator::kQueueChannel);
    if (hxPhysics::IPhysicsObject* body = boss.GetPhysicsObject())
        body->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
    boss.SetBodyKind(hxPhysics::kKindDynamic);
    boss.SetFacing(1, false, AICharacterGulpatron::kYawLeft, AICharacterGulpatron::kYawRight);
    boss.GetAbsorbField().SetActive(false);
    boss.UseFallenBody();
    boss.ReturnOrbsToPlayer();
    boss.mAcceptsBoostHits = 0;
    mPhase = 1;
}

// Phase 1 sweeps the body a short way down at each update until it meets something, phase 2 plays
// the landing, and phase 3 keeps the change of state from being asked for again.
void GulpatronStateFall::Update(float)
{
    AICharacterGulpatron& boss = Boss();
    if (mPhase == 1) {
        hxPhysics::IPhysicsObject* body = boss.GetPhysicsObject();
        hxPhysics::SweepHitResult hit;
        const Vector3 from = boss.GetPosition();
        if (body != nullptr &&
            body->ConvexSweep(from, from - Vector3(0.0f, kLandingProbe, 0.0f), &hit, nullptr, nullptr, 0.0f, 0, 0)) {
            boss.PlayAnimation(AICharacterGulpatron::kAnimFallLand, false, 0.1f, true, 0.0f, 1.0f);
            mPhase = 2;
        }
    } else if (mPhase == 2 && !boss.IsAnimationPlaying(AICharacterGulpatron::kAnimFallLand)) {
        mPhase = 3;
        boss.ChangeState("Stunned");
    }
}

void GulpatronStateFall::Exit() { Boss().mAcceptsBoostHits = 1; }

// Explosion hits count from here until Exit. A hit left from before is cleared so that only new
// ones matter. The random period is how long the boss lies open to them.
void GulpatronStateStunned::Enter()
{
    AICharacterGulpatron& boss = Boss();
    boss.PlayAnimation(AICharacterGulpatron::kAnimStunnedCycle, true, 0.1f, true, 0.0f, 1.0f);
    boss.mAcceptsExplosionHits = 1;
    boss.mAcceptsBoostHits = 1;
    mTimer = Random::RangeFloat(boss.mStunnedMinPeriod, boss.mStunnedMaxPeriod);
    boss.mHitPending = 0;
    PlayLevelSound(AICharacterGulpatron::kSoundStunned);
}

void GulpatronStateStunned::Update(float dt)
{
    AICharacterGulpatron& boss = Boss();
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (mTimer < 0.0f)
        boss.ChangeState("Recover");
    if (boss.IsDefeated() && app != nullptr) {
        // A defeat on the last level, with its cutscene due, plays the final cutscene; one that cannot
        // play ends the fight as on any other level.
        if (CurrentLevel(*app) != AICharacterGulpatron::kFinalLevel)
            boss.ChangeState("Recover");
        else if (mCutscene.GetId() == 0 && app->GetPendingCutscene() == AICharacterGulpatron::kFinalCutscene &&
                 !StartFinalCutscene())
            boss.ChangeState("Recover");
    }
    if (CutscenePlayer* cutscene = mCutscene.GetId() != 0 ? mCutscene.Get() : nullptr;
        cutscene != nullptr && cutscene->IsFinished())
        EndFinalCutscene();
    mTimer -= dt;
}

// Returns true only when the movie is really running. Sound, music, pause and input are touched
// after the last point of failure, so a false return leaves the game as it was. The caller must
// have checked that the app exists.
bool GulpatronStateStunned::StartFinalCutscene()
{
    VexaroonApp& app = *VexaroonApp::GetInstance();
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (!GameObjects::IsNameFree(CutscenePlayer::kObjectName, Boss(), mNameLogged))
        return false;
    hxGame::ObjectRef<hxGame::Object> made =
        GameObjects::CreateChecked(CRC32String(CutscenePlayer::kObjectName), CutscenePlayer::kObjectName,
                                   CutscenePlayer::sClassId, Boss(), CutscenePlayer::kObjectName);
    auto* cutscene = static_cast<CutscenePlayer*>(made.Get());
    if (cutscene == nullptr)
        return false;
    cutscene->Play(kFinalMovie);
    // A player already finished right after Play had nothing to show. It is destroyed here, or its
    // name would stay taken.
    if (cutscene->IsFinished()) {
        manager->DestroyObject(made);
        return false;
    }
    mCutscene = cutscene;
    hxAudio::AudioManager::GetInstance().MuteSoundEffects();
    Boss().StopThemeMusic();
    app.SetFlashTimeBoost(kCutsceneFlashBoost);
    app.SetPaused(1);
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->SetInputEnabled(false);
    return true;
}

// After the final cutscene the boss explodes and the level takes the hero on to the room beyond.
void GulpatronStateStunned::EndFinalCutscene()
{
    VexaroonApp& app = *VexaroonApp::GetInstance();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->DestroyObjectByName(CutscenePlayer::kObjectName);
    // Dropping the handle ends the finished test in Update. With no handle held, only the pending
    // cutscene decides whether the movie may start, so that has to be moved on here as well.
    mCutscene.Reset();
    app.SetFlashTimeBoost(0.0f);
    app.SetPendingCutscene(AICharacterGulpatron::kAfterFinalCutscene);
    hxAudio::AudioManager::GetInstance().RestoreSoundEffectVolume();
    // The hero leaves the room at the next update and its objects stop there: the boss explodes now,
    // or it would never go (nor its trophy be checked).
    Boss().SetExplodeImmediately(true);
    Boss().SetDeathTimer(0.0f);
    Boss().Die();
    if (LevelState* level = PlayerCharacter::GetLevelState())
        level->RequestScriptedRoomChange();
}

// Both kinds of hit are refused from here on, so the boss cannot be struck while getting up. Boost
// hits are allowed again when the next teleport ends.
void GulpatronStateStunned::Exit()
{
    Boss().mHitPending = 0;
    Boss().mAcceptsExplosionHits = 0;
    Boss().mAcceptsBoostHits = 0;
}

// The count starts over, so a boss that is not yet defeated needs the full number of hits for the
// next stun.
void GulpatronStateRecover::Enter()
{
    AICharacterGulpatron& boss = Boss();
    boss.PlayAnimation(AICharacterGulpatron::kAnimGetUp, false, 0.1f, true, 0.0f, 1.0f);
    boss.mHitCount = 0;
    boss.UseUprightBody();
}

void GulpatronStateRecover::Update(float)
{
    AICharacterGulpatron& boss = Boss();
    if (!boss.IsAnimationPlaying(AICharacterGulpatron::kAnimGetUp))
        boss.ChangeState(boss.IsDefeated() ? "Defeated" : "Teleport");
}

// Takes up orbs again after the fall gave them back to the player.
void GulpatronStateRecover::Exit() { Boss().CollectOrbs(); }

// The teleport started here is the first step of both paths. On a level completed before, stage 3
// sends the boss away as soon as it has vanished, with no pick-up, no talk and no loss of control.
// The body is made static here because this path does not pass through the hover.
void GulpatronStateDefeated::Enter()
{
    AICharacterGulpatron& boss = Boss();
    boss.TeleportOut();
    boss.SetBodyKind(hxPhysics::kKindStatic);
    mWait = 0.0f;
    mPickUpId = 0;
    VexaroonApp* app = VexaroonApp::GetInstance();
    mReplay = app != nullptr && app->IsLevelCompleted(CurrentLevel(*app)) != 0 ? 1 : 0;
    if (mReplay != 0) {
        mStage = 3;
        return;
    }
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->SuspendControl(boss.mDefeatRemovePlayerControlTime);
    mStage = 0;
}

// One stage runs per update, and a wait set by one stage holds back the next. In order, the boss
// reappears and leaves the pick-up, talks, vanishes, is moved far off, waits for the pick-up to be
// taken, talks again, then opens the doors and dies.
void GulpatronStateDefeated::Update(float dt)
{
    AICharacterGulpatron& boss = Boss();
    // The hero has taken the pick-up.
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager();
        mPickUpId != 0 && (manager == nullptr || manager->ObjectExists(mPickUpId) == 0))
        mPickUpId = 0;
    // The update that uses up the wait still returns. With dt at 0.25 a wait of 1 s takes four
    // updates, and the stage runs in the fifth.
    if (mWait > 0.0f) {
        mWait -= dt;
        return;
    }
    switch (mStage) {
    case 0:
        if (boss.IsTeleportOutDone()) {
            boss.TeleportIn(boss.GetDefeatTeleportPosition());
            mPickUpId = boss.SpawnAbilityPickUp();
            mWait = kDefeatWait;
            mStage = 1;
        }
        break;
    case 1:
        boss.StartDefeatConversation();
        mWait = kDefeatWait;
        mStage = 2;
        break;
    case 2:
        boss.TeleportOut();
        mStage = 3;
        break;
    case 3:
        if (boss.IsTeleportOutDone()) {
            boss.TeleportIn(Vector3(AICharacterGulpatron::kFarAway, AICharacterGulpatron::kFarAway, 0.0f));
            // A replay has no pick-up to wait for and goes straight to the end.
            mStage = mReplay != 0 ? 5 : 4;
        }
        break;
    case 4:
        // An id of 0 also means that none was spawned, so a failed spawn does not hold up the
        // ending.
        if (mPickUpId == 0) {
            boss.StartDefeatAbilityConversation();
            mWait = kDefeatWait;
            mStage = 5;
        }
        break;
    default:
        boss.ReleaseDefeatDoors();
        boss.Die();
        break;
    }
}
