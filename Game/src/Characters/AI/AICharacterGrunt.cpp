/*
 * Drives a walking enemy through one state, "Patrolling", which takes the walk speed from the
 * facing, turns back when the way ahead is blocked and otherwise keeps the walk animation running.
 * The character's own methods load the animations, step the state machine between the base update
 * and the death checks, and answer blasts with a hit animation and a sound. OnCreate has to add
 * the state before OnActivate can enter it, and leaving the state is what ends its looping walk
 * sound.
 */
#include "Characters/AI/AICharacterGrunt.h"

#include "Level/LevelSounds.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "hxaudio/AudioManager.h"

HX_REGISTER_CLASS(AICharacterGrunt, AICharacter, "Visible")

namespace {

constexpr float kSphereRadius = 0.32f;
constexpr float kSphereHeight = 0.175f;

} // namespace

const char* const AICharacterGrunt::kAnimationNames[kAnimationCount] = {"mite_walk", "mite_turn", "mite_hit_01",
                                                                        "mite_hit_02"};

// Walks along the facing and turns back at a wall or a ledge; decides nothing while it is in the
// air, turning or reeling from a hit.
class GruntStatePatrolling : public AICharacterGrunt::StateMachine::BaseState {
public:
    void Enter() override
    {
        AICharacterGrunt& grunt = *mpOwner;
        grunt.SetWalkSpeed(static_cast<float>(grunt.GetFacing()) * AICharacterGrunt::kWalkSpeed);
        PlayWalk();
        mWalkSoundChannel =
            AIWalker::StartLoop(AICharacterGrunt::kWalkSound, grunt.GetPosition(), AICharacterGrunt::kWalkVolume);
    }

    void Update(float) override
    {
        AICharacterGrunt& grunt = *mpOwner;
        // Done before the return below, so the loop follows the grunt even while it is thrown,
        // turning or reeling. A negative channel means there is no loop to move.
        if (mWalkSoundChannel >= 0)
            hxAudio::AudioManager::GetInstance().SetChannel3DAttributes(mWalkSoundChannel, &grunt.GetPosition(),
                                                                        nullptr);
        if (grunt.IsAnimationPlaying(AICharacterGrunt::kAnimHitUp) ||
            grunt.IsAnimationPlaying(AICharacterGrunt::kAnimHitDown) || !grunt.IsOnGround() || grunt.IsTurning())
            return;
        // Set again each frame because a finished turn changes the facing: with a facing of -1 the
        // speed becomes -kWalkSpeed.
        grunt.SetWalkSpeed(static_cast<float>(grunt.GetFacing()) * AICharacterGrunt::kWalkSpeed);
        if (grunt.IsWayAheadBlocked())
            grunt.TurnBack(AICharacterGrunt::kAnimTurn);
        else if (!grunt.IsAnimationPlaying(AICharacterGrunt::kAnimWalk))
            PlayWalk();
    }

    // Also reached from OnDeactivate through ExitCurrentState, so the loop does not play on for an
    // inactive grunt.
    void Exit() override { AIWalker::StopLoop(mWalkSoundChannel); }

private:
    void PlayWalk()
    {
        mpOwner->PlayAnimation(AICharacterGrunt::kAnimWalk, true, AIWalker::kBlendTime, true, 0.0f, 1.0f);
    }

    int32_t mWalkSoundChannel = -1;
};

AICharacterGrunt::AICharacterGrunt() : AIWalker(kSphereRadius, kSphereHeight) {}

AICharacterGrunt::~AICharacterGrunt() = default;

void AICharacterGrunt::OnCreate()
{
    AIWalker::OnCreate();
    mStateMachine.Initialise(this);
    mStateMachine.AddState("Patrolling", new GruntStatePatrolling);
}

void AICharacterGrunt::OnDestroy()
{
    mStateMachine.Shutdown();
    AICharacter::OnDestroy();
}

void AICharacterGrunt::OnActivate()
{
    LoadAnimations(kAnimationCount, kAnimationNames);
    AICharacter::OnActivate();
    // Comes last because Enter plays the walk at once and needs the animations loaded above.
    mStateMachine.ChangeState("Patrolling");
}

void AICharacterGrunt::OnDeactivate()
{
    AICharacter::OnDeactivate();
    // A later activation enters "Patrolling" afresh.
    mStateMachine.ExitCurrentState();
}

void AICharacterGrunt::Update(float dt)
{
    AICharacter::Update(dt);
    mStateMachine.Update(dt);
    UpdateDeath(dt);
    KillIfOutOfWorld();
}

void AICharacterGrunt::Render()
{
    AICharacter::Render();
    mStateMachine.Render();
}

const char* AICharacterGrunt::GetStateName() const
{
    const StateMachine::BaseState* state = mStateMachine.GetCurrentState();
    return state != nullptr ? state->GetName() : nullptr;
}

// Blasts reach the grunt's box, not its sphere.
Vector3 AICharacterGrunt::GetClosestPoint(const Vector3& point) const { return Actor::GetClosestPoint(point); }

void AICharacterGrunt::Explode(const Vector3& centre)
{
    AICharacter::Explode(centre);
    PlayLevelSound3D(kDeathSound, Position);
}

void AICharacterGrunt::OnExplosionImpact(const ExplosionImpact& impact)
{
    AICharacter::OnExplosionImpact(impact);
    // A grunt already in the air takes the upward hit whatever the impulse; on the ground an
    // impulse with y of 0 or less takes the downward one. Either animation holds up the patrol
    // until it ends.
    const bool thrownUp = !mOnGround || impact.GetImpulse().y > 0.0f;
    PlayAnimation(thrownUp ? kAnimHitUp : kAnimHitDown, false, kBlendTime, true, 0.0f, 1.0f);
    PlayLevelSound3D(kHitSound, Position);
}
