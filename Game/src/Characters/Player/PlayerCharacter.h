/*
 * Declares the hero's class and two free lookups that hand the hero and its camera to other code.
 * States, camera, HUD and enemies share one object: inline accessors read or set single fields,
 * while the heavier operations are declared here and work on the same fields. Speeds, wall
 * contact, a queued launch and the damage and death flags are public, and detonation, combo, glow
 * and checkpoint data stay private behind methods. The hero has two poses, each with its own main
 * body and sensors, and a pose change swaps which set is in use. HUD elements, camera, effects and
 * bodies are held by unique_ptr, so the raw pointers given out are borrowed, and some can be null.
 */
#pragma once

#include "Characters/Character.h"
#include "Characters/Player/CheckpointState.h"
#include "Characters/Player/PlayerCamera.h"
#include "Level/CollisionGroups.h"
#include "hxcore/StateMachine.h"
#include "hxcore/geometry/AABB.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Forward declarations are enough for these, since they appear below only as pointers, references
// or template arguments. CheckpointState is held by value and PlayerCamera::Target is a nested
// type, so those two need their full headers.
class CollectablesCounter;
class ExplosionGauge;
class ExplosionMeter;
class LevelState;
class ParticleManager;
class PlayerEffects;
class PlayerProgress;
class RumbleController;
class vxInputActionMapper;

// The hero: a character with its own state machine of named states, the charge and detonation
// mechanics, the movement services its states call, and damage, death and checkpoints. The
// application runs its Update itself before the other objects; its movement runs in every physics
// substep. The states read and write the movement and damage fields directly.
class PlayerCharacter : public Character {
    HX_CLASS(PlayerCharacter)

public:
    // As a nested class this one may reach the private members too. C++ does not pass that right
    // on to classes derived from it outside PlayerCharacter, so such states depend on the public
    // methods and fields.
    class BasePlayerState;
    using StateMachine = hxGame::StateMachine<PlayerCharacter>;

    static constexpr const char* kObjectName = "PlayerObject";
    static constexpr int32_t kAnimationCount = 40;
    // The size is fixed by kAnimationCount, so both have to change together. A definition with
    // more than 40 names does not compile, but one with fewer does, and leaves null pointers at
    // the end of the table.
    static const char* const kAnimationNames[kAnimationCount];

    // Collision groups and masks of the hero's bodies and probes.
    static constexpr uint16_t kPlayerGroup = CollisionGroups::kPlayer;
    static constexpr uint16_t kPlayerMask = 28175;
    // This is kPlayerMask less 2, so the two masks differ in bit 1 alone. A group added to one of
    // them usually has to be considered for the other as well.
    static constexpr uint16_t kProbeMask = 28173; // without one-way platforms
    static constexpr uint16_t kGroupOneWay = CollisionGroups::kOneWay;
    static constexpr uint16_t kGroupMovable = CollisionGroups::kMovable;
    static constexpr uint16_t kGroupAcid = CollisionGroups::kAcid;
    static constexpr float kStandingHeight = 1.5f;
    static constexpr float kWidth = 0.85f;
    // Body, sensor, side sensor and head sensor.
    static constexpr int32_t kBodiesInWorld = 4;
    // A frame slower than kSlowestFrame, or of kFastestFrame and faster, is skipped.
    static constexpr float kSlowestFrame = 0.5f;
    // About 0.00415 s, just under the 0.00417 s of a 240 Hz frame, so a steady 240 Hz frame still
    // runs while one of exactly 1/241 s does not. At the other end a frame of exactly 0.5 s still
    // runs.
    static constexpr float kFastestFrame = 1.0f / 241.0f;

    // Sweep probe indices.
    enum SweepProbe { kProbeLeft = 0, kProbeRight = 1, kProbeUp = 2, kProbeDown = 3, kProbeHead = 4 };
    // mBodyPose starts as kPoseNone, so until a pose has been set a comparison with either real
    // pose is false.
    enum BodyPose { kPoseStanding = 0, kPoseCrouched = 1, kPoseNone = 2 };

    // Tuning.
    static constexpr float kExplosionTimerTime = 20.0f;
    // In seconds: this is 40 frames at 60 Hz. By the same measure kPostDetonationTime is 5 frames,
    // kExplosionJumpTime 70 and kDashCooldown 100.
    static constexpr float kChainWindow = 0.6666667f;
    static constexpr float kPostDetonationTime = 0.083333336f;
    static constexpr float kExplosionJumpTime = 1.1666666f;
    static constexpr float kBlastBaseRadius = 2.0f;
    static constexpr float kBlastReachX = 0.53125f;
    static constexpr float kBlastReachY = 0.78125f;
    static constexpr float kHitStop = 0.33333334f;
    static constexpr float kBoostSpeed = 6.5f;
    // Negative because up is positive. Falling from rest under this alone takes 0.5 s to reach
    // -16.875, the starting value of mMinVerticalSpeed.
    static constexpr float kGravity = -33.75f;
    static constexpr float kTopSpeed = 16.875f;
    static constexpr float kSpeedCap = 37.5f;
    static constexpr float kWallJumpSpeed = 7.5f;
    // Against kGravity this speed is used up after about 0.29 s, at a height of about 1.44 units
    // (9.84375 squared, divided by 2 * 33.75). Changing either constant changes which ledges a
    // double jump can reach.
    static constexpr float kDoubleJumpSpeed = 9.84375f;
    static constexpr float kLetterboxSpeed = 8.49375f;
    static constexpr float kDashCooldown = 1.6666666f;
    static constexpr float kSkin = 0.03f;

    // Input actions (focus 1).
    static constexpr uint32_t kGameFocus = 1;
    // Where SuspendControl puts the input while the hero is not the player's to steer.
    static constexpr uint32_t kSuspendedFocus = 5;
    static constexpr uint32_t kActionStickY = 1026;
    static constexpr uint32_t kActionJump = 1027;
    static constexpr uint32_t kActionDetonate = 1029;
    static constexpr uint32_t kActionDash = 1034;
    static constexpr uint32_t kActionPause = 1037;

    // Damage kinds.
    static constexpr int32_t kDamagePlayerBlast = 0;
    static constexpr int32_t kDamageBoost = 1;
    static constexpr int32_t kDamageOther = 2;
    static constexpr int32_t kDamageAcid = 4;
    static constexpr int32_t kDamageDirect = 5;
    static constexpr int32_t kDamageTimed = 6;

    PlayerCharacter();

    // Object and actor operations.
    void Update(float dt) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void WriteState(hxCore::IOStream& out) const override;
    void AddBodyToWorld() override;
    void RemoveBodyFromWorld() override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    // The arguments are non-const pointers, so an implementation can change amount, kind and
    // falloff for the caller. The overload further down takes plain values and a source position,
    // and returns a bool; the argument types decide which one is called.
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;
    float GetExplosionRadius() const override;
    void SetModelTransform(const Matrix44& body) override;
    void AddCharge(float amount) override;
    void CreateBody() override;
    void DestroyBody() override;
    void UpdateModelEffects(float dt) override;
    void CreateSweepProbes() override;
    void UpdateSweepProbes() override;
    void DrawDebugSweepProbes() override;
    bool AcceptHit(const hxPhysics::HitResult& hit, hxPhysics::IPhysicsObject* hitBody) override;
    // Here and in ResolveSweep the end point is a non-const reference, so the adjusted position
    // comes back through it, apart from the bool. Pass a copy if the requested position is still
    // needed afterwards.
    virtual bool ResolveStepUp(const Vector3& from, Vector3& to, float stepHeight);
    virtual bool ResolveSweep(Vector3 from, Vector3& to);

    // Every physics substep.
    void PhysicsStep(float dt);

    // State machine.
    StateMachine& GetStateMachine() { return mStateMachine; }
    bool IsInState(const char* name) const { return mStateMachine.IsInState(name); }
    void ChangeState(const char* name) { mStateMachine.ChangeState(name); }
    const char* GetStateName() const;

    // Accessors used across the game.
    ExplosionMeter* GetExplosionMeter() const { return mpExplosionMeter.get(); }
    ExplosionGauge* GetExplosionGauge() const { return mpExplosionGauge.get(); }
    PlayerCamera* GetCamera() const { return mpCamera.get(); }
    PlayerCamera::Target GetCameraTarget() const;
    vxInputActionMapper* GetInput() const { return mpInput; }
    // A whole number, although AddCharge takes a float, so a fraction of a charge cannot be seen
    // through this call.
    int32_t GetCharge() const;
    float GetHorizontalSpeed() const { return mHorizontalSpeed; }
    float GetVerticalSpeed() const { return mVerticalSpeed; }
    float GetTargetHorizontalSpeed() const { return mTargetHorizontalSpeed; }
    bool IsBoosting() const { return mBoosting; }
    bool IsDashing() const { return mDashing; }
    void SetDashing(bool dashing) { mDashing = dashing; }
    float GetDashCooldown() const { return mDashCooldown; }
    // Reads mDying, so it is already true while the hero is dying and not just once the death is
    // over.
    bool IsDead() const { return mDying; }
    bool HasBoost() const { return mHasBoost; }
    bool HasDoubleJump() const { return mHasDoubleJump; }
    bool HasEvasiveDash() const { return mHasEvasiveDash; }
    bool HasAimMode() const { return mHasAimMode; }
    bool HasThreeHitCombo() const { return mHasThreeHitCombo; }
    bool HasExplosionShield() const { return mHasExplosionShield; }
    void SetHasBoost(bool on) { mHasBoost = on; }
    void SetHasDoubleJump(bool on) { mHasDoubleJump = on; }
    void SetHasEvasiveDash(bool on) { mHasEvasiveDash = on; }
    void SetHasAimMode(bool on) { mHasAimMode = on; }
    void SetHasThreeHitCombo(bool on) { mHasThreeHitCombo = on; }
    void SetHasExplosionShield(bool on) { mHasExplosionShield = on; }
    // This is the momentary permission to jump again, separate from the ability flag
    // mHasDoubleJump. Setting one leaves the other as it was.
    void SetDoubleJumpAvailable(bool on) { mDoubleJumpAvailable = on; }
    void SetSpeedLock(bool on) { mSpeedLock = on; }
    void SetOverrideAirSpeeds(bool on) { mOverrideAirSpeeds = on; }
    hxGame::Object* GetGaugeHolder() const;
    void SetGaugeHolder(const hxGame::Object* holder);
    // Goes by state name, not by ground contact. A state with another name does not count as
    // airborne here even if the hero is off the ground in it, so renaming or adding such a state
    // means changing this test.
    bool IsAirborne() const { return IsInState("Jumping") || IsInState("Falling"); }
    int32_t GetBodyPose() const { return mBodyPose; }
    hxPhysics::IPhysicsObject* GetSideSensor() const { return mpSideSensor; }
    hxPhysics::IPhysicsObject* GetHeadSensor() const { return mpHeadSensor; }
    int32_t GetHeadJoint() const { return mHeadJoint; }
    const AABB& GetPickupBox() const { return mPickupBox; }
    // Pick-ups meet the hero's pick-up box, not its spheres.
    bool IntersectsBox(const AABB& box) const;
    // Can only set the flag; calling it again has no further effect.
    void SetPodEjected() { mPodEjected = true; }
    float GetLevelTime() const { return mLevelTime; }
    void SetBodyPose(int32_t pose);
    void ApplyProgressAbilities(const PlayerProgress& progress);
    void SuspendControl(float seconds);
    void ResumeControl();
    void SetExplosionLight(uint32_t lightClass, float duration)
    {
        // Both fields are inherited, not declared in this class. Setting them together keeps a new
        // light class from running with the duration of an earlier one.
        ExplosionLight = lightClass;
        ExplosionLightDuration = duration;
    }

    // HUD.
    void SetHudVisible(bool visible);
    void ReloadHudMovies();
    void UnloadHudMovies();
    void RefreshRechargeHud();
    void RefreshCollectablesHud();
    void SetHudPickupCount(int32_t count);
    // No pause screen is owned here yet: nothing opens.
    bool ShowPauseScreen() { return false; }

    // The level state while one runs, else null.
    static LevelState* GetLevelState();

    // Charge, detonation, combo and boost.
    bool Detonate();
    // Sets mExplosionCountdown, not the mExplosionTimer that GetExplosionTimer returns. The chain
    // window is added on top of the argument, so StartExplosionTimer(1.0f) counts from about 1.667
    // s, and an argument of 0 still leaves 0.667 s. A second call replaces the running countdown
    // instead of extending it.
    void StartExplosionTimer(float seconds) { mExplosionCountdown = kChainWindow + seconds; }
    bool IsChainWindowOpen();
    bool IsComboActive() const { return mComboActive; }
    void SetExplosionTimerMax(float seconds);
    void ClearExplosionTimer();
    float GetExplosionTimer() const { return mExplosionTimer; }
    float GetExplosionTimerDisplay() const;
    void SetGaugeDrainRate(float rate);
    float GetGaugeDrainRate() const;
    float GetExplosionPower() const;
    float GetGaugeFill() const;
    float GetMaxBlastReach() const;
    float GetLevelPushFactor() const;
    float GetLastExplosionStrength() const { return mLastExplosionStrength; }
    void ForceExplosionLevel(int32_t level);
    void ReleaseExplosionLevel();
    float GetTotalCharge() const;
    void ExplosionJump();
    bool IsExplosionJumping() const { return mExplosionJumpTime > 0.0f; }
    // Returns the mTimerDetonation flag and does not look at the charge, so an empty charge alone
    // does not make it true.
    bool IsDetonatingWithoutCharge() const { return mTimerDetonation; }
    // The boss's absorb field takes the detonation away while the hero stands in it.
    void SetDetonationEnabled(bool enabled) { mDetonationEnabled = enabled; }
    bool IsDetonationEnabled() const { return mDetonationEnabled; }
    void OnEnemyHit(uint32_t enemyId);
    // A blast of the hero's reached an enemy from afar.
    void CountDistantHit() { ++mHitCounter; }
    bool TryBoost(bool start);
    void SetBoosting(bool on);
    void AddTouchingEnemy(uint32_t id);
    // Rumbles the boss drives: a heartbeat floor and a short pulse every 0.2 s.
    void HeartbeatRumble(float dt);
    void PulseRumble(float dt);
    void SetHighSpeedTime(float seconds) { mFastTime = seconds; }
    void SetExplosionCentre(const Vector3& centre) { mExplosionCentre = centre; }
    // Returns a reference to the member, which the next SetExplosionCentre overwrites. Copy it if
    // the old centre has to outlive that call.
    const Vector3& GetExplosionCentre() const { return mExplosionCentre; }

    // Damage, death and checkpoints.
    bool TakeDamage(float amount, int32_t kind, const Vector3& source);
    // The source comes first here, but last in TakeDamage. float, bool and int32_t convert into
    // one another silently, so swapped arguments after the source still compile.
    void TakeHit(const Vector3& source, float damage, bool stun, float knockBack, int32_t kind);
    void SetInvulnerable(float seconds);
    bool IsInvulnerable() const { return mInvulnerableTime > 0.0f; }
    // All three conditions have to hold. With damage enabled and the timer at 0 the hero can be
    // hurt, but boosting protects it even then, and IsInvulnerable alone does not show that.
    bool IsVulnerable() const { return mDamageEnabled && !mBoosting && !IsInvulnerable(); }
    void SaveRestartState(uint32_t doorId);
    void SaveCheckpoint(const Vector3& position, uint32_t roomId);
    void Respawn() override;
    void ResetLevelProgress();
    void BeginEndLevel(int32_t enemyTotal, int32_t coinTotal);
    void StopAllParticles();
    const CheckpointState& GetCheckpointState() const { return mCheckpointState; }
    const Vector3& GetCheckpointPosition() const { return mCheckpointPosition; }

    // Movement services.
    void UpdateMovement(float dt);
    void SetTargetHorizontalSpeed(float v);
    // Stores the value unclamped and leaves mTargetHorizontalSpeed alone. A caller that wants the
    // hero to keep the new speed has to think of the target as well.
    void SetHorizontalSpeed(float v) { mHorizontalSpeed = v; }
    void SetVerticalSpeed(float v, bool forced);
    bool SetWallGrabAllowed(bool allowed);
    void WallJump();
    void WallJumpKeepGrab();
    bool CanDoubleJump() const;
    void DoubleJump();
    void Launch(const Vector3& direction, float speed, bool addHorizontal, bool addVertical);
    void ApplyLaunch();
    void LimitSpeed();
    bool TryDash();
    bool IsStickLeft() const { return GetStickSide() == -1; }
    bool IsStickRight() const { return GetStickSide() == 1; }
    // The test for 0 matters because a centred stick also reads 0. Without it, passing 0 for "no
    // side" with the stick at rest would compare 0 == 0 and report a push.
    bool IsStickToward(int32_t side) const { return side != 0 && GetStickSide() == side; }
    // -1 or 1 where the move stick is pushed past its threshold, else 0; one read of the input.
    int32_t GetStickSide() const;
    bool IsDownHeld() const;
    bool IsUpHeld() const;
    bool LedgeTest();
    void CheckLedge();

    // Fields the states read and write.
    float mTargetHorizontalSpeed = 0.0f;
    float mHorizontalSpeed = 0.0f;
    float mVerticalSpeed = 0.0f;
    // The limits are lopsided: falling is held to kTopSpeed, while rising may reach 187.5, five
    // times kSpeedCap. They are ordinary members, so a state that narrows one has to put it back
    // for the next state.
    float mMinVerticalSpeed = -16.875f;
    float mMaxVerticalSpeed = 187.5f;
    // In units per second squared: from standstill to kTopSpeed takes 0.75 s, or 0.375 units per
    // second gained in each 60 Hz step.
    float mHorizontalAcceleration = 22.5f;
    bool mGravityEnabled = true;
    bool mSpeedLock = false;
    bool mOverrideAirSpeeds = false;
    int32_t mWallSide = 0;
    bool mWallGrabAllowed = false;
    float mWallGrabBlockTime = 0.0f;
    bool mDoubleJumpAvailable = false;
    bool mDoubleJumped = false;
    bool mLedgeDetected = false;
    bool mImmediateTurn = false;
    bool mCrouched = false;
    bool mPlatformSnap = false;
    bool mStepHitSlope = false;
    float mFastTime = 0.0f;
    // True while a launch is waiting. The four fields below match the parameters of Launch, and
    // they mean nothing while this is false; their defaults describe a launch straight up at speed
    // 0.
    bool mLaunchPending = false;
    Vector3 mLaunchDirection{0.0f, 1.0f, 0.0f};
    float mLaunchSpeed = 0.0f;
    bool mLaunchAddHorizontal = false;
    bool mLaunchAddVertical = false;
    float mGroundVelocityX = 0.0f;
    float mGroundVelocityY = 0.0f;
    // 0 shares no bit with a collision group, so a mask test against it fails until some ground
    // has been recorded.
    uint16_t mGroundGroup = 0;
    bool mDashing = false;
    float mDashCooldown = 0.0f;
    bool mDamageEnabled = true;
    bool mDamageThisFrame = false;
    float mInvulnerableTime = 0.0f;
    bool mDying = false;
    uint32_t mDeathStateId = 0;
    int32_t mDeathDirection = 2;
    bool mRespawnPending = false;
    bool mRespawnJumping = false;
    bool mEndLevelSequence = false;

protected:
    // Being protected, it stops outside code from deleting the hero through this type or creating
    // one on the stack. Its body has to be in a source file that includes the full HUD and effects
    // classes, because unique_ptr cannot destroy a type that is only forward declared.
    ~PlayerCharacter() override;

private:
    // Sizes both glow arrays, so entry i of mGlowTarget always has its partner at entry i of
    // mGlowValue.
    static constexpr int32_t kGlowValues = 6;

    void CreateHud();
    void AddPlayerRayProbes();
    void CopyPlayerVariables();
    void PlaceBodies();
    void UpdateFacing();
    void UpdateTimers(float dt);
    void UpdateEffectsAndHud(float dt);
    void UpdateEndLevel(float dt);
    void UpdateExplosionTimer(float dt);
    void UpdateHitFlash(float dt);
    void UpdateMaxLevelParticle(int32_t level);
    void SpawnHitSpark(const Vector3& at);
    void UpdateBoostTiming(float dt);
    void UpdateCombo();
    void UpdateComboHitStop();
    void UpdateBoostStrikes(float dt);
    void FinishDetonation();
    void StartCloseExplosionEffect();
    void DetonationRumble() const;
    void ImpactRumble(float falloff) const;
    void UpdateGlowMode();
    void RecordGround(const hxPhysics::IPhysicsObject& body, uint16_t group, const hxPhysics::HitResult& hit);
    // Returns a separate copy and changes nothing on the hero. RestoreSnapshot takes its argument
    // by const reference, so one stored snapshot can serve several respawns.
    CheckpointState TakeSnapshot() const;
    // Respawn through the restart door; false when the id names no door or the door refuses.
    bool RestartAtDoor();
    // Respawn at the checkpoint, in its room.
    void RestartAtCheckpoint(LevelState* level);
    void RestoreSnapshot(const CheckpointState& state);
    bool IsGamePaused() const;
    static RumbleController* GetRumble();
    bool IsFull() const;
    bool IsFrozen() const;

    // Members are destroyed in reverse order of declaration, so the HUD elements, camera, effects
    // and bodies below are gone before the state machine is. State code that runs during its
    // destruction must not use them.
    StateMachine mStateMachine;

    // Owned HUD elements and camera; null until created.
    std::unique_ptr<ExplosionMeter> mpExplosionMeter;
    std::unique_ptr<ExplosionGauge> mpExplosionGauge;
    std::unique_ptr<CollectablesCounter> mpCollectablesCounter;
    std::unique_ptr<PlayerCamera> mpCamera;
    std::unique_ptr<PlayerEffects> mpEffects;
    hxGame::ObjectRef<ParticleManager> mParticleManager;
    // Borrowed, not owned, and null until it is set, so GetInput can return null.
    vxInputActionMapper* mpInput = nullptr;

    // The seven bodies: Actor's mBody owns the current main body and mpSpareBody the other.
    std::unique_ptr<hxPhysics::IPhysicsObject> mpSpareBody;
    // This pointer and the next keep naming the same two bodies while ownership moves between
    // mBody and mpSpareBody. Compare with them to learn which pose a body belongs to, and never
    // delete through them.
    hxPhysics::IPhysicsObject* mpStandingBody = nullptr;
    hxPhysics::IPhysicsObject* mpCrouchedBody = nullptr;
    std::unique_ptr<hxPhysics::IPhysicsObject> mpStandingSensor;
    std::unique_ptr<hxPhysics::IPhysicsObject> mpStandingSideSensor;
    std::unique_ptr<hxPhysics::IPhysicsObject> mpCrouchedSensor;
    std::unique_ptr<hxPhysics::IPhysicsObject> mpCrouchedSideSensor;
    std::unique_ptr<hxPhysics::IPhysicsObject> mpHeadSensorBody;
    // This and mpSideSensor only observe bodies owned by the unique_ptrs above. They have to be
    // reset when those bodies are destroyed, or the accessors would hand out dangling pointers.
    hxPhysics::IPhysicsObject* mpHeadSensor = nullptr;
    hxPhysics::IPhysicsObject* mpSideSensor = nullptr;
    int32_t mBodyPose = kPoseNone;

    bool mLevelStartPending = false;
    float mLevelCompleteEffectDelay = 0.0f;
    float mLevelTime = 0.0f;

    // A new hero starts with every ability except the double jump and the explosion shield, until
    // the setters or ApplyProgressAbilities change that.
    bool mHasBoost = true;
    bool mHasDoubleJump = false;
    bool mHasEvasiveDash = true;
    bool mHasAimMode = true;
    bool mHasThreeHitCombo = true;
    bool mHasExplosionShield = false;
    bool mBoosting = false;

    bool mDetonateArmed = true;
    // Written from outside through SetDetonationEnabled. mDetonateArmed is a separate flag without
    // an accessor, so switching detonation back on does not arm it by itself.
    bool mDetonationEnabled = true;
    bool mDetonationPending = false;
    bool mTimerDetonation = false;
    float mExplosionTimer = kExplosionTimerTime;
    float mExplosionTimerMax = kExplosionTimerTime;
    bool mExplosionTimerClearPending = false;
    float mExplosionCountdown = 0.0f;
    // Starts at -1 rather than 0, so that 0 is not mistaken for "no sound"; mBoostSoundChannel
    // does the same.
    int32_t mCountdownSoundChannel = -1;
    float mPostDetonationTime = 0.0f;
    float mExplosionJumpTime = 0.0f;
    float mLastExplosionStrength = 1.0f;
    int32_t mExplosionLevel = 0;
    // Held as an id, not a pointer, so it cannot dangle when the holder is destroyed.
    // GetGaugeHolder returns an object pointer, which is better asked for again than kept.
    uint32_t mGaugeHolderId = 0;
    bool mPodEjected = false;
    Vector3 mExplosionCentre{0.0f, 0.0f, 0.0f};
    // A map has one entry per key, so repeated hits on the same id share a count instead of adding
    // entries.
    std::map<uint32_t, int32_t> mComboHits;
    int32_t mComboNewHits = 0;
    int32_t mComboRepeatHits = 0;
    int32_t mHitCounter = 0;
    bool mComboActive = false;
    bool mComboTriple = false;
    float mBoostTimeLeft = 0.0f;
    // Starts at a thirtieth of a second, two frames at 60 Hz.
    float mBoostHitTimer = 1.0f / 30.0f;
    int32_t mBoostSoundChannel = -1;
    // Neither this id nor the next has a default here, unlike the fields around them, so both must
    // be assigned before they are first read.
    uint32_t mBoostEffectId;
    uint32_t mMaxLevelEffectId;
    std::vector<uint32_t> mBoostTargets;
    // A vector does not reject duplicates by itself, so code that needs each enemy once has to
    // check before it appends an id.
    std::vector<uint32_t> mTouchingEnemies;
    Vector3 mLastTrailPosition{0.0f, 0.0f, 0.0f};
    float mRumblePhase = 0.0f;
    float mRumbleTimer = 0.0f;

    // Two restart places are kept: this door id, and below it a position with its room. The
    // position and room id belong together and should be changed as a pair, since a checkpoint
    // respawn uses both.
    uint32_t mRestartTargetId = 0;
    Vector3 mCheckpointPosition{0.0f, 0.0f, 0.0f};
    uint32_t mCheckpointRoomId = 0;
    CheckpointState mCheckpointState;

    // Starts equal to kGameFocus, so restoring it before anything was saved gives normal game
    // input.
    uint32_t mSavedInputFocus = 1;
    float mControlSuspendTime = 0.0f;

    int32_t mGlowMode = 0;
    float mGlowPhase = 0.0f;
    float mGlowTarget[kGlowValues] = {};
    float mGlowValue[kGlowValues] = {};
    bool mGlowLatch = false;

    AABB mPickupBox;
    int32_t mHeadJoint = 0;
};

// The one player character, found by its object name; null when there is none.
PlayerCharacter* GetPlayerCharacter();
// That character's camera; null without one.
PlayerCamera* GetPlayerCamera();
