/*
 * Runs a creature that rolls after the hero and can attach itself to him, through five named
 * states that OnCreate registers. Update refreshes the probes, then lets the current state act,
 * then advances animation, timers and death; OnPhysicsStep gives the same state its physics turn
 * and copies the body's position back into Position. A force or an explosion switches to
 * "HitWithExplosion" from whatever state is current. The states rely on the helpers at the end for
 * rolling, velocity and distance.
 */
#include "Characters/AI/AICharacterSticky.h"

#include "Characters/AI/StickyStates.h"
#include "Characters/CollisionProbes.h"
#include "Level/LevelSounds.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"

HX_REGISTER_CLASS(AICharacterSticky, AICharacter, "Visible")
HX_REGISTER_PROPERTIES(AICharacterSticky)

const char* const AICharacterSticky::kAnimationNames[kAnimationCount] = {"sticky_idle", "sticky_bounce", "sticky_look",
                                                                         "sticky_roll", "sticky_roll_r"};

namespace {

constexpr float kBlendTime = 0.1f;
// Sweep probe indices, matching the direction of the hero in RollTowardHero.
constexpr int32_t kProbeLeft = 0;
constexpr int32_t kProbeRight = 1;

} // namespace

void AICharacterSticky::DeclareProperties(hxGame::Serialiser<AICharacterSticky>& table)
{
    using T = AICharacterSticky;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ENUM<T>>("Facing", &T::mFacing, "Facing_Left", "HIDDEN",
                                                  "Facing_Left,-1,Facing_Right,1,"));
    // Registers one tunable float; the lower limit is 0 for each of them, and only the default and
    // the upper limit vary.
    const auto add = [&table](const char* name, float T::*field, float value, float max) {
        table.Add(std::make_unique<Serialise_F32<T>>(name, field, value, 0.0f, max, "TEMPLATE"));
    };
    add("MinPeriodBeforeLookAround", &T::MinPeriodBeforeLookAround, 5.0f, 2000.0f);
    add("MaxPeriodBeforeLookAround", &T::MaxPeriodBeforeLookAround, 10.0f, 2000.0f);
    add("RollSpeed", &T::RollSpeed, 1.0f, 100.0f);
    add("PursuitSpeed", &T::PursuitSpeed, 3.0f, 100.0f);
    add("MinJumpSpeed", &T::MinJumpSpeed, 5.0f, 100.0f);
    add("MaxJumpSpeed", &T::MaxJumpSpeed, 12.0f, 100.0f);
    add("IdleMovementBuffer", &T::IdleMovementBuffer, 0.2f, 100.0f);
    add("AttachPeriod", &T::AttachPeriod, 3.0f, 100.0f);
    add("StickyDrainRate", &T::StickyDrainRate, 0.2f, 100.0f);
    add("ReattachPeriod", &T::ReattachPeriod, 5.0f, 100.0f);
}

void AICharacterSticky::OnCreate()
{
    mAimTarget = 0;
    // The collision box follows the scale: a scale of 2 gives a width of 0.5 and a height of 1.
    CollisionWDH.x = Scale.x * 0.25f;
    CollisionWDH.y = Scale.y * 0.5f;
    mCollisionSpheres.clear();
    mCollisionGroup = CollisionGroups::kCharacter;
    mCollisionMask = CollisionGroups::kCharacterMask;
    mFacing = 1;
    mStateMachine.Initialise(this);
    // ChangeState and IsInState find states by these exact strings. Each state added must derive
    // from StickyStateBase, because CurrentState casts to it without a check.
    mStateMachine.AddState("Idle", new StickyStateIdle);
    mStateMachine.AddState("InRange", new StickyStateInRange);
    mStateMachine.AddState("InPursuit", new StickyStateInPursuit);
    mStateMachine.AddState("Attached", new StickyStateAttached);
    mStateMachine.AddState("HitWithExplosion", new StickyStateHitWithExplosion);
    AICharacter::OnCreate();
}

void AICharacterSticky::OnActivate()
{
    // Cleared on each activation, so the death sound can play once again.
    mDeathSoundPlayed = false;
    LoadAnimations(kAnimationCount, kAnimationNames);
    AICharacter::OnActivate();
    mStateMachine.ChangeState("Idle");
    // Fresh in the room it may stick at once.
    mTimeSinceDetach = ReattachPeriod;
}

void AICharacterSticky::OnDeactivate()
{
    // Leaving the state stops its sounds and lets go of the hero; activation starts again from "Idle".
    mStateMachine.ExitCurrentState();
    mStateMachine.ChangeState("Idle");
    AICharacter::OnDeactivate();
}

void AICharacterSticky::OnDestroy()
{
    mStateMachine.Shutdown();
    AICharacter::OnDestroy();
}

// Runs its own sequence instead of calling AICharacter::Update, so a step added to the base update
// does not reach this class by itself.
void AICharacterSticky::Update(float dt)
{
    if (mBody)
        mBody->Activate();
    // A dead sticky is forced out of its state, which also ends what that state had going. The
    // IsInState test keeps "Idle" from being entered anew every frame.
    if (mDead != 0 && !IsInState("Idle"))
        mStateMachine.ChangeState("Idle");
    // Refreshed ahead of the state, because RollTowardHero decides by the probes' hits.
    UpdateSweepProbes();
    UpdateRayProbeOrigins();
    mStateMachine.Update(dt);
    CharacterAnimator::Update(dt);
    UpdateModelEffects(dt);
    // Counts in every state. OnActivate starts it at ReattachPeriod, so the wait is already over
    // in the first frame.
    mTimeSinceDetach += dt;
    UpdateDeath(dt);
    KillIfOutOfWorld();
    // Checked after the death and out-of-world calls, so a death they bring about is heard in the
    // same frame; the flag keeps it to one sound.
    if (mDead != 0 && !mDeathSoundPlayed) {
        PlaySound(kSoundDeath, false);
        mDeathSoundPlayed = true;
    }
    UpdateParticlePositions();
}

void AICharacterSticky::DebugRender(float)
{
    DrawDebugSweepProbes();
    DrawDebugText(GetStateName());
}

// The force is taken as the new velocity outright, replacing the old one. The state changes first
// so that nothing done on entering it can overwrite that velocity.
void AICharacterSticky::ApplyForce(const Vector3& force)
{
    mStateMachine.ChangeState("HitWithExplosion");
    SetVelocity(force);
}

void AICharacterSticky::OnExplosionImpact(const ExplosionImpact& impact)
{
    mStateMachine.ChangeState("HitWithExplosion");
    AICharacter::OnExplosionImpact(impact);
}

// The clamp comes after the state's turn, so it also limits the velocity the state has just set.
// Position is read from the body here; while paused, or without a body, it stays as it was.
void AICharacterSticky::OnPhysicsStep(float dt)
{
    if (IsPaused())
        return;
    if (StickyStateBase* state = CurrentState())
        state->PhysicsStep(dt);
    ClampVelocity();
    if (mBody) {
        Matrix44 world;
        mBody->GetTransform(world);
        Position = world.GetTranslation();
    }
}

const char* AICharacterSticky::GetStateName() const
{
    const StickyStateBase* state = CurrentState();
    return state != nullptr ? state->GetName() : "";
}

StickyStateBase* AICharacterSticky::CurrentState() const
{
    return static_cast<StickyStateBase*>(mStateMachine.GetCurrentState());
}

int32_t AICharacterSticky::PlaySound(uint32_t index, bool loop) const
{
    return loop ? PlayLevelSoundLoop3D(index, Position) : PlayLevelSound3D(index, Position);
}

// Can be called every frame: the check keeps a running animation from being started over.
void AICharacterSticky::KeepPlaying(int32_t animation)
{
    if (!IsAnimationPlaying(animation))
        PlayAnimation(animation, true, kBlendTime, true, 0.0f, 1.0f);
}

// Returns a signed speed along x and picks the matching animation, but moves nothing itself. With
// a buffer of 0.2 and a RollSpeed of 1, a hero 0.5 to the left gives -1 and kAnimRoll, while one
// 0.1 away gives 0 and kAnimIdle, as does a hit on the probe of that side. Both sweep probes must
// exist.
float AICharacterSticky::RollTowardHero(const Vector3& heroPosition, int32_t& animation)
{
    animation = kAnimIdle;
    const float dx = heroPosition.x - Position.x;
    if (dx < -IdleMovementBuffer && !GetSweepProbe(kProbeLeft)->IsHit()) {
        animation = kAnimRoll;
        return -RollSpeed;
    }
    if (dx > IdleMovementBuffer && !GetSweepProbe(kProbeRight)->IsHit()) {
        animation = kAnimRollRight;
        return RollSpeed;
    }
    return 0.0f;
}

// Zero when there is no body.
Vector3 AICharacterSticky::GetBodyVelocity() const
{
    Vector3 v(0.0f, 0.0f, 0.0f);
    if (mBody)
        mBody->GetLinearVelocity(v);
    return v;
}

void AICharacterSticky::SetBodyVelocity(const Vector3& velocity)
{
    if (mBody)
        mBody->SetLinearVelocity(velocity);
}

// Squared to spare the root, so compare it with a squared range: 9 for a range of 3.
float AICharacterSticky::DistanceSquaredTo(const Vector3& heroPosition) const
{
    return LengthSquared(heroPosition - Position);
}
