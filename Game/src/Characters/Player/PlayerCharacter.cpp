/*
 * Runs the hero from creation to destruction and ties its parts together each frame. Update
 * handles a pending respawn, refreshes the probes, runs the state machine, then counts timers down
 * and finishes detonations. PhysicsStep moves the hero, lets the current state add its movement,
 * then places the bodies and updates the camera from the final position. Both share Position, the
 * probes and a set of flags that are cleared at the end of the step that used them. Other code
 * reaches the hero through GetPlayerCharacter, which can return null.
 */
#include "Characters/Player/PlayerCharacter.h"

#include "Characters/CollisionProbes.h"
#include "Characters/Player/PlayerCamera.h"
#include "Characters/Player/PlayerEffects.h"
#include "Characters/Player/States/PlayerStates.h"
#include "Input/vxInputActionMapper.h"
#include "Level/LevelState.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/GameObjects.h"
#include "SaveGame/Progress.h"
#include "UI/Hud/CollectablesCounter.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsAction.h"

#include <cmath>

HX_REGISTER_CLASS(PlayerCharacter, Character, "Visible")

namespace {

// Three quarters of a turn for facing left and one quarter for facing right, so the two are half a
// turn apart.
constexpr float kLeftYaw = 3.0f * Character::kPi * 0.5f;
constexpr float kRightYaw = Character::kPi * 0.5f;
constexpr float kFastTurnSpeed = 4.6875f;
constexpr float kTurnThreshold = 0.25f;
constexpr uint32_t kDebugMenuFocus = 8;

} // namespace

// LoadAnimations gets this table with its count, so the order is part of the meaning. A list
// shorter than kAnimationCount still compiles and leaves null names at its end.
const char* const PlayerCharacter::kAnimationNames[kAnimationCount] = {"vrn_idle_01",
                                                                       "vrn_idle_02",
                                                                       "vrn_idle_03",
                                                                       "vrn_idle_04",
                                                                       "vrn_walk",
                                                                       "vrn_run",
                                                                       "vrn_run_fast",
                                                                       "vrn_run_stumble",
                                                                       "vrn_idle_turn_left",
                                                                       "vrn_idle_turn",
                                                                       "vrn_crouch_turn_left",
                                                                       "vrn_crouch_turn",
                                                                       "vrn_jump",
                                                                       "vrn_jump_pose",
                                                                       "vrn_jump_fall",
                                                                       "vrn_jump_fall_cycle",
                                                                       "vrn_jump_land",
                                                                       "vrn_jump_fall_full_velocity_cycle",
                                                                       "vrn_jump_fall_full_velocity_land",
                                                                       "vrn_fall_drop_cycle",
                                                                       "vrn_explosion_jump",
                                                                       "vrn_jump_to_wallslide",
                                                                       "vrn_wall_slide_cycle",
                                                                       "vrn_ledge_grab_wall_cycle",
                                                                       "vrn_ledge_hoist",
                                                                       "vrn_crouch",
                                                                       "vrn_crouch_idle",
                                                                       "vrn_crouch_to_slide",
                                                                       "vrn_slide_cycle",
                                                                       "vrn_slide_to_crouch",
                                                                       "vrn_skid_cycle_mirrored",
                                                                       "vrn_evasive_dash",
                                                                       "vrn_dead_cycle_back",
                                                                       "vrn_dead_cycle_front",
                                                                       "vrn_die_acid",
                                                                       "vrn_die_air_cycle",
                                                                       "vrn_die_air_land",
                                                                       "vrn_idle_to_die_back",
                                                                       "vrn_idle_to_die_dramatic",
                                                                       "vrn_idle_to_die_dramatic_reach"};

PlayerCharacter* GetPlayerCharacter()
{
    // Every zone and pick-up asks for the hero every frame: the id of its name is worked out once.
    static constexpr uint32_t kId = CRC32String(PlayerCharacter::kObjectName);
    const hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::Object* object = manager != nullptr ? manager->GetObjectById(kId) : nullptr;
    // The class is checked before the cast, as the lookup goes by name alone and could find an
    // object of another class.
    return object != nullptr && object->IsA(PlayerCharacter::sClassId) ? static_cast<PlayerCharacter*>(object)
                                                                       : nullptr;
}

// Callers must expect null both when there is no hero and when the hero has no camera.
PlayerCamera* GetPlayerCamera()
{
    PlayerCharacter* player = GetPlayerCharacter();
    return player != nullptr ? player->GetCamera() : nullptr;
}

PlayerCharacter::PlayerCharacter()
    : mpEffects(std::make_unique<PlayerEffects>()),
      mBoostEffectId(ParticleManager::NullParticleId()),
      mMaxLevelEffectId(ParticleManager::NullParticleId())
{
    // CreateBody sizes its boxes from CollisionWDH and takes the main body's kind from
    // PhysicsMode, so both must be set before the body is made.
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

// The clean-up has to happen here: by the time the base destructors run, this class's boxes and
// sensors are gone and its own DestroyBody can no longer be reached.
PlayerCharacter::~PlayerCharacter() { DestroyBody(); }

void PlayerCharacter::OnCreate()
{
    Character::OnCreate();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 0);
    CreateHud();
    CopyPlayerVariables();
    AddPlayerRayProbes();
    // The state machine is given its owner before any state is registered with it.
    mStateMachine.Initialise(this);
    RegisterPlayerStates(mStateMachine);
    // The orb manager is optional; without one the hero is simply not made a collector.
    if (auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName))
        orbs->SetCollector(hxGame::ObjectRef<Actor>(this));
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        mpInput = app->GetInputMapper();
    mPickupBox = AABB(Position, 1.0f, 2.0f, 1.0f);
}

void PlayerCharacter::CopyPlayerVariables()
{
    // Making the object hands its explosion light over (PlayerVariables::OnCreate).
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager()) {
        manager->CreateObjectByName("PlayerVariablesBasic", "PlayerVariables", 0);
        manager->DestroyObjectByName("PlayerVariables");
    }
}

PlayerCamera::Target PlayerCharacter::GetCameraTarget() const
{
    // The values are matched to Target's fields by position, so a change of order there must be
    // repeated here.
    return PlayerCamera::Target{Position, mHorizontalSpeed, mVerticalSpeed, mFacing, IsInState("Debug")};
}

void PlayerCharacter::OnActivate()
{
    mParticleManager = hxGame::ObjectRef<ParticleManager>(ParticleManager::Find());
    ResourceManager& resources = ResourceManager::GetInstance();
    // The search path has to stay pushed through the animations, the effects and the base
    // activation. It is popped only if the push succeeded, or the pop would take away another
    // path.
    const bool pushed = resources.PushSearchPath("vexaroon");
    LoadAnimations(kAnimationCount, kAnimationNames);
    mpEffects->Load();
    Character::OnActivate();
    // The reset puts the focus on the hero at once; otherwise the camera would travel from where
    // it was before.
    if (mpCamera)
        mpCamera->Reset(GetCameraTarget());
    if (pushed)
        resources.PopSearchPath();
    SetCullable(0);
    if (mModel != nullptr)
        mHeadJoint = FindJoint("Vr_Head");
    mGlowMode = 0;
    for (int32_t i = 0; i < kGlowValues; ++i)
        mGlowValue[i] = mGlowTarget[i] = 0.0f;
    // -1 marks that no countdown sound is held; OnDeactivate stops a channel only when the value
    // differs.
    mCountdownSoundChannel = -1;
}

void PlayerCharacter::OnDeactivate()
{
    mpEffects->Unload();
    if (ParticleManager* particles = mParticleManager.Get()) {
        // Both effects are stopped while the reference to the particle manager is still held, as
        // it is dropped further down.
        particles->StopParticle(mBoostEffectId, 1);
        particles->StopParticle(mMaxLevelEffectId, 1);
    }
    // With the ids back at null, a second deactivation cannot stop an effect that is no longer
    // this hero's.
    mBoostEffectId = ParticleManager::NullParticleId();
    mMaxLevelEffectId = ParticleManager::NullParticleId();
    if (mCountdownSoundChannel != -1)
        hxAudio::AudioManager::GetInstance().StopSoundEffect(mCountdownSoundChannel);
    mCountdownSoundChannel = -1;
    mParticleManager = hxGame::ObjectRef<ParticleManager>();
    Character::OnDeactivate();
}

void PlayerCharacter::OnDestroy()
{
    // The camera keeps a plain pointer to an ExplosionMeter, so it goes before the meter does.
    mpCamera.reset();
    mpCollectablesCounter.reset();
    mpExplosionGauge.reset();
    mpExplosionMeter.reset();
    mStateMachine.Shutdown();
    Character::OnDestroy();
}

void PlayerCharacter::Update(float dt)
{
    const bool paused = IsGamePaused();
    // The respawn comes before the frame-time check, so a frame that is skipped for its length
    // still performs it; during a pause it stays pending.
    if (mRespawnPending && !paused) {
        Respawn();
        mRespawnPending = false;
    }
    // A frame slower than 2 or faster than 240 per second is skipped; 0 divides nothing here.
    if (!paused && (dt > kSlowestFrame || dt <= kFastestFrame))
        return;
    // The probes are brought to the current position before the state runs.
    UpdateSweepProbes();
    UpdateRayProbeOrigins();
    UpdateBoostStrikes(dt);
    UpdateCombo();
    mExplosionCentre = Position;
    mPickupBox = AABB(Position, 1.0f, 2.0f, 1.0f);
    if (!paused) {
        mStateMachine.Update(dt);
        // The flag is cleared after the state has had its turn. In a pause the state does not run,
        // so damage noted then is kept for it.
        mDamageThisFrame = false;
    }
    UpdateModelEffects(dt);
    UpdateBoostTiming(dt);
    UpdateTimers(dt);
    UpdateExplosionTimer(dt);
    // A hit-stop started by this frame's detonation already counts.
    if (!IsGamePaused())
        UpdateComboHitStop();
    // A negative time means that nothing is suspended. A suspension of 0.05 s at 0.016 s a frame
    // leaves 0.034, 0.018, 0.002 and then -0.014, so control returns on the fourth update, and
    // once only.
    if (mControlSuspendTime >= 0.0f) {
        mControlSuspendTime -= dt;
        if (mControlSuspendTime < 0.0f)
            ResumeControl();
    }
    // The pause is asked for again rather than taken from the start of the frame, since the steps
    // above may have begun one; the detonation then waits for its end.
    if (mDetonationPending && !IsGamePaused())
        FinishDetonation();
    UpdateEffectsAndHud(dt);
    UpdateEndLevel(dt);
    mLevelStartPending = false;
    // The request is carried out after UpdateExplosionTimer, so this frame's countdown still ran
    // with the old maximum.
    if (mExplosionTimerClearPending) {
        mExplosionTimerClearPending = false;
        SetExplosionTimerMax(kExplosionTimerTime);
    }
    if (mWallGrabBlockTime > 0.0f)
        mWallGrabBlockTime -= dt;
    UpdateFacing();
    // These flags last for one update: they are cleared at the very end so the steps above can
    // read them. A frame skipped for its length returns earlier and keeps them.
    mLaunchPending = false;
    mPodEjected = false;
    mLedgeDetected = false;
}

void PlayerCharacter::UpdateTimers(float dt)
{
    mLevelTime += dt;
    // A timer may end slightly below zero: 0.01 less 0.016 is -0.006. It then stays there, so its
    // end has to be tested with a comparison and not with equality to 0.
    for (float* timer : {&mExplosionJumpTime, &mDashCooldown, &mPostDetonationTime, &mExplosionCountdown})
        if (*timer > 0.0f)
            *timer -= dt;
}

void PlayerCharacter::UpdateEndLevel(float dt)
{
    if (!mEndLevelSequence)
        return;
    // When the delay runs out the effect starts in the same update; a delay that was 0 from the
    // start does not hold it back at all.
    if (mLevelCompleteEffectDelay > 0.0f) {
        mLevelCompleteEffectDelay -= dt;
        if (mLevelCompleteEffectDelay > 0.0f)
            return;
    }
    ParticleManager* particles = mParticleManager.Get();
    if (particles != nullptr) {
        ParticleRequest request;
        request.file = "level_complete.ptl";
        request.loopMode = 1;
        const uint32_t id = particles->CreateParticle(request);
        particles->TriggerParticle(id, Position, 1);
    }
    // The model is hidden even when there is no particle manager to show the effect.
    mModelVisible = 0;
    // No level bookends play here, so the sequence ends as soon as its effect starts.
    mEndLevelSequence = false;
}

void PlayerCharacter::UpdateFacing()
{
    if (mCrouched)
        return;
    // Running fast on the ground turns the hero at once instead of over time. This goes by the
    // actual speed, while the side to face goes by the target speed, so a hero still sliding left
    // can already turn right.
    const bool immediate = (mOnGround && std::fabs(mHorizontalSpeed) > kFastTurnSpeed) || mImmediateTurn;
    // Between -0.25 and 0.25 the hero keeps its facing, so a target speed close to 0 does not flip
    // it back and forth.
    if (mTargetHorizontalSpeed > kTurnThreshold && mFacing != 1)
        SetFacing(1, !immediate, kLeftYaw, kRightYaw);
    else if (mTargetHorizontalSpeed < -kTurnThreshold && mFacing != -1)
        SetFacing(-1, !immediate, kLeftYaw, kRightYaw);
}

void PlayerCharacter::PhysicsStep(float dt)
{
    // The ground group is cleared first so that a value from the last step does not outlive the
    // contact.
    mGroundGroup = 0;
    UpdateSweepProbes();
    UpdateRayProbeOrigins();
    UpdateMovement(dt);
    // The cast is unchecked: each state registered with this machine has to derive from
    // BasePlayerState.
    if (auto* state = static_cast<BasePlayerState*>(mStateMachine.GetCurrentState()))
        state->UpdateCommonMovement(dt);
    CharacterAnimator::Update(dt);
    // The bodies are placed after the movement and the state's own share of it, and the camera
    // follows after that, so both work from this step's final position.
    PlaceBodies();
    if (mpCamera)
        mpCamera->Update(dt, GetCameraTarget());
    // The ground's velocity counts for a single step; whatever carries the hero has to set it
    // again before the next.
    mGroundVelocityX = 0.0f;
    mGroundVelocityY = 0.0f;
    CheckLedge();
}

void PlayerCharacter::Render()
{
    Character::Render();
    mStateMachine.Render();
    // The effect covers the window in which a chain can still go on as well as a running combo. It
    // is placed half the standing height below Position, whatever the pose.
    const bool combo = IsChainWindowOpen() || mComboActive;
    mpEffects->SetComboPlaying(combo);
    if (mpEffects->IsComboPlaying())
        mpEffects->PlaceCombo(Position - Vector3(0.0f, kStandingHeight * 0.5f, 0.0f));
    mpEffects->Render();
}

const char* PlayerCharacter::GetStateName() const
{
    const StateMachine::BaseState* state = mStateMachine.GetCurrentState();
    return state != nullptr ? state->GetName() : nullptr;
}

int32_t PlayerCharacter::GetCharge() const { return mpExplosionMeter ? mpExplosionMeter->GetCharge() : 0; }

hxGame::Object* PlayerCharacter::GetGaugeHolder() const
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    // The holder is kept as an id and looked up on each call, so no pointer to it is stored that
    // could outlive the object. An id of 0 means there is none.
    return manager != nullptr && mGaugeHolderId != 0 ? manager->FindObject(mGaugeHolderId).Get() : nullptr;
}

void PlayerCharacter::SetGaugeHolder(const hxGame::Object* holder) { mGaugeHolderId = holder ? holder->GetId() : 0; }

bool PlayerCharacter::IntersectsBox(const AABB& box) const { return mPickupBox.Intersects(box); }

void PlayerCharacter::ApplyProgressAbilities(const PlayerProgress& progress)
{
    // The abilities are copied, not read on demand, so this has to be called again after the
    // progress changes.
    mHasBoost = progress.GetLevelBoostAbility() != 0;
    mHasEvasiveDash = progress.GetLevelEvasiveDashAbility() != 0;
    mHasAimMode = progress.GetLevelAimModeAbility() != 0;
    mHasThreeHitCombo = progress.GetLevelThreeHitComboAbility() != 0;
    mHasExplosionShield = progress.GetLevelExplosionShieldAbility() != 0;
    SetExplosionTimerMax(progress.GetTimeBeforeExplodeFactor());
}

void PlayerCharacter::SuspendControl(float seconds)
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    // A second suspension before the first has ended must not save the suspended focus itself, or
    // ResumeControl would hand that back and the hero would stay without input.
    if (app != nullptr && app->GetInputFocus() != kSuspendedFocus)
        mSavedInputFocus = app->GetInputFocus();
    // A new suspension replaces the time left instead of adding to it.
    mControlSuspendTime = seconds;
    if (app != nullptr)
        app->SetInputFocus(kSuspendedFocus);
    if (mpCamera)
        mpCamera->SetEnabled(false);
}

void PlayerCharacter::ResumeControl()
{
    // If the debug menu had the focus when control was suspended, the game gets it now instead of
    // the menu.
    if (mSavedInputFocus == kDebugMenuFocus)
        mSavedInputFocus = kGameFocus;
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        app->SetInputFocus(mSavedInputFocus);
    if (mpCamera)
        mpCamera->SetEnabled(true);
}

void PlayerCharacter::WriteState(hxCore::IOStream& out) const
{
    Character::WriteState(out);
    char line[96];
    // The fixed text is 49 characters and an int takes 11 at most, so the line needs 60 of the 96
    // and n is the length really written.
    const int n = std::snprintf(line, sizeof line, "\t\t<Variable Name=\"Charge\" Type=\"Int\" Value=\"%i\" />\n",
                                static_cast<int>(GetCharge()));
    out.Write(line, static_cast<uint32_t>(n));
}

LevelState* PlayerCharacter::GetLevelState()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    // The result is null outside a level too, when the current state is of another class, so
    // callers have to test it.
    return app != nullptr ? dynamic_cast<LevelState*>(app->GetCurrentState()) : nullptr;
}

bool PlayerCharacter::IsGamePaused() const
{
    const VexaroonApp* app = VexaroonApp::GetInstance();
    // Without an application the game counts as running.
    return app != nullptr && app->IsGamePaused() != 0;
}

RumbleController* PlayerCharacter::GetRumble()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetRumbleController() : nullptr;
}
