#pragma once

#include "Characters/CollisionProbes.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Input/vxInputActionMapper.h"
#include "hxcore/StateMachine.h"
#include "hxcore/maths/Vector3.h"

#include <cstdint>

class LevelState;

// The names the hero's states are registered and requested by.
namespace PlayerStateName {
inline constexpr const char* kDebug = "Debug";
inline constexpr const char* kIdle = "Idle";
inline constexpr const char* kWalking = "Walking";
inline constexpr const char* kJumping = "Jumping";
inline constexpr const char* kFalling = "Falling";
inline constexpr const char* kWallSlide = "WallSlide";
inline constexpr const char* kLedgeGrab = "LedgeGrab";
inline constexpr const char* kCrouch = "Crouch";
inline constexpr const char* kCrouchFalling = "CrouchFalling";
inline constexpr const char* kCrouchJumping = "CrouchJumping";
inline constexpr const char* kSlide = "Slide";
inline constexpr const char* kHit = "Hit";
inline constexpr const char* kAimMode = "AimMode";
inline constexpr const char* kEvasiveDash = "EvasiveDash";
inline constexpr const char* kDeath = "Death";
inline constexpr const char* kDeathAcid = "DeathAcid";
inline constexpr const char* kDeathAir = "DeathAir";
inline constexpr const char* kDeathTimed = "DeathTimed";
inline constexpr const char* kEndLevel = "EndLevel";
} // namespace PlayerStateName

// The hero's animations by their index in its table, and the animator's layer channels.
namespace PlayerAnim {
enum : int32_t {
    kIdle01,
    kIdle02,
    kIdle03,
    kIdle04,
    kWalk,
    kRun,
    kRunFast,
    kRunStumble,
    kIdleTurnLeft,
    kIdleTurn,
    kCrouchTurnLeft,
    kCrouchTurn,
    kJump,
    kJumpPose,
    kJumpFall,
    kJumpFallCycle,
    kJumpLand,
    kFullVelocityCycle,
    kFullVelocityLand,
    kFallDropCycle,
    kExplosionJump,
    kJumpToWallSlide,
    kWallSlideCycle,
    kLedgeGrabCycle,
    kLedgeHoist,
    kCrouch,
    kCrouchIdle,
    kCrouchToSlide,
    kSlideCycle,
    kSlideToCrouch,
    kSkidCycle,
    kEvasiveDash,
    kDeadBack,
    kDeadFront,
    kDieAcid,
    kDieAirCycle,
    kDieAirLand,
    kIdleToDieBack,
    kIdleToDieDramatic,
    kIdleToDieReach,
};
enum : int32_t { kWalkLayer = 3, kRunLayer = 4, kBoostLayer = 5, kTurnChannel = 6 };
} // namespace PlayerAnim

// What every state of the hero shares: the movement run once per physics step, the descent
// resolution, and small helpers over the player's animator, probes and sounds.
class PlayerCharacter::BasePlayerState : public hxGame::StateMachine<PlayerCharacter>::BaseState {
public:
    // Speeds and sizes of the movement, in world units and seconds.
    static constexpr float kRunSpeed = 8.49375f;
    static constexpr float kAirSpeed = 7.5f;
    static constexpr float kTerminalFallSpeed = -16.875f;
    static constexpr float kStepHeight = 0.075f;
    static constexpr std::uint16_t kSolidGroups = 0x420D;
    static constexpr std::uint16_t kRidingGroups = 0x4006;

    void Render() override {}
    virtual void UpdateCommonMovement(float dt);
    // Moves `to` back to where a descent from `from` meets the world; answers whether it landed.
    virtual bool ResolveMovement(Vector3 from, Vector3& to);
    virtual void DrawDebugInfo(float) {}

protected:
    PlayerCharacter& Player() const { return *mpOwner; }
    bool IsIn(const char* name) const { return mpMachine->IsInState(name); }

    // The common ending of the living states' updates: a dead hero goes to its death state, and
    // as the frame's last request it wins over any other.
    void RequestDeathIfDead();

    // The standing states' first checks: a launch, a dash or a jump; answers whether one asked.
    bool RequestTakeOff();

    // Off the ground without a jump: the fall starts from rest.
    void Fall();

    // "play": a cross-fade on the base channels that clears the queue.
    void Play(int32_t animation, bool loop, float blend, float startFraction = 0.0f);
    // "queue": follows the current animation on the base channels.
    void Queue(int32_t animation, bool loop, float blend);
    static void StopSound(int32_t& channel);

    // Pooled particle effects of the level's manager; 0 is "none".
    static std::uint32_t StartPooledEffect(int32_t pool, const Vector3& position);
    static void MoveEffect(std::uint32_t id, const Vector3& position);
    static void StopEffect(std::uint32_t& id);

    bool SweepHits(int probe) const;
    bool SweepBlocked(int probe) const;
    bool RayHitsGroup(int probe, std::uint16_t groups) const;

    // The meter's values for the hero's level; neutral without a meter.
    float GroundLaunchSpeed() const;
    float MoveSpeedFactor() const;
    float WallJumpFactor() const;
    // A hero leaning on a wall in the air creeps off it.
    void CreepOffWalls(float h);
    // The horizontal target speed in the air from the stick, at horizontal speed h. An explosion jump
    // steered by the stick writes past the speed lock when explosionPastLock is set.
    void AirControl(float h, bool explosionPastLock);
    // The lift a ground detonation gives: straight up by the meter's ground speed at the gauge's fill.
    void LaunchUpward();
    // A detonation lifts a hero standing on plain ground (not acid, not a one-way platform);
    // answers whether it did.
    bool DetonateAndLift();
};

// Adds the nineteen states in their registration order and requests "Falling" as the first.
void RegisterPlayerStates(hxGame::StateMachine<PlayerCharacter>& machine);
