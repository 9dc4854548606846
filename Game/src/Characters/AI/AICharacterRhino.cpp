/*
 * Runs a walking enemy through three states, patrolling, spotting and charging, and lets its
 * facing decide what can hurt it. IsInFront is the shared test behind blasts, contact with the
 * hero and contact damage, while a boost is judged by the hero's heading against mFacing. What
 * these tests let through goes on to the common AICharacter handling. The state machine is filled
 * in OnCreate, started in OnActivate, left in OnDeactivate and shut down in OnDestroy, so
 * activation must come after creation.
 */
#include "Characters/AI/AICharacterRhino.h"

#include "Characters/AI/RhinoStates.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"

HX_REGISTER_CLASS(AICharacterRhino, AICharacter, "Visible")
HX_REGISTER_PROPERTIES(AICharacterRhino)

namespace {

constexpr float kSphereRadius = 0.35f;
constexpr float kSphereHeight = 0.0f;

} // namespace

// The order must match the Animation enum, whose values index these names.
const char* const AICharacterRhino::kAnimationNames[kAnimationCount] = {"rhino_walk", "rhino_turn", "rhino_run",
                                                                        "rhino_spot_enemy", "rhino_collide"};

void AICharacterRhino::DeclareProperties(hxGame::Serialiser<AICharacterRhino>& table)
{
    using T = AICharacterRhino;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_F32<T>>("ChargeSpeed", &T::mChargeSpeed, 7.5f, 0.0f, 100.0f, "TEMPLATE"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("ChargeDuration", &T::mChargeDuration, 1.0f, 0.0f, 100.0f, "TEMPLATE"));
}

AICharacterRhino::AICharacterRhino() : AIWalker(kSphereRadius, kSphereHeight) {}

AICharacterRhino::~AICharacterRhino() = default;

void AICharacterRhino::OnCreate()
{
    AIWalker::OnCreate();
    mStateMachine.Initialise(this);
    // These names are the keys that ChangeState and IsInState look up, here and in the methods
    // below, so a renamed state must be renamed in both places.
    mStateMachine.AddState("Patrolling", new RhinoStatePatrolling);
    mStateMachine.AddState("Spotting", new RhinoStateSpotting);
    mStateMachine.AddState("Charging", new RhinoStateCharging);
}

void AICharacterRhino::OnDestroy()
{
    mStateMachine.Shutdown();
    AICharacter::OnDestroy();
}

void AICharacterRhino::OnActivate()
{
    // Cleared on activation, so that a rhino used again can sound its next death.
    mDeathSoundPlayed = false;
    LoadAnimations(kAnimationCount, kAnimationNames);
    AICharacter::OnActivate();
    mStateMachine.ChangeState("Patrolling");
}

void AICharacterRhino::OnDeactivate()
{
    AICharacter::OnDeactivate();
    // The state is left but the machine keeps its states, and the next OnActivate enters
    // Patrolling afresh.
    mStateMachine.ExitCurrentState();
}

// The common enemy update without waking the body or dying at no health: death comes from damage.
void AICharacterRhino::Update(float dt)
{
    UpdateBodyAndModel(dt);
    mStateMachine.Update(dt);
    UpdateDeath(dt);
    KillIfOutOfWorld();
    // Checked after both death steps, so a death that either brings about is heard in the same
    // update. The flag keeps the sound from starting again while the rhino stays dead.
    if (mDead != 0 && !mDeathSoundPlayed) {
        mDeathSoundPlayed = true;
        PlayLevelSound3D(kDeathSound, Position);
    }
    UpdateParticlePositions();
}

void AICharacterRhino::Render()
{
    AICharacter::Render();
    mStateMachine.Render();
}

const char* AICharacterRhino::GetStateName() const
{
    const StateMachine::BaseState* state = mStateMachine.GetCurrentState();
    return state != nullptr ? state->GetName() : nullptr;
}

bool AICharacterRhino::IsInFront(const Vector3& point) const
{
    // Facing -1 looks towards lower x: at x 5 a point at 3 is in front and one at 7 is not. A
    // point at exactly the same x is in front for neither facing.
    return mFacing == -1 ? Position.x > point.x : Position.x < point.x;
}

bool AICharacterRhino::IsPlayerInFront() const
{
    const PlayerCharacter* player = GetPlayerCharacter();
    return player != nullptr && IsInFront(player->GetPosition());
}

bool AICharacterRhino::CanSeePlayer()
{
    if (GetPlayerCharacter() == nullptr || !mBody)
        return false;
    // The facing serves as the sign of the ray, so a hero behind is not seen. Anything else the
    // mask lets the ray meet first hides the hero, since only the group of the reported hit
    // counts.
    const Vector3 sight = Position + Vector3(static_cast<float>(mFacing) * kSightRange, 0.0f, 0.0f);
    hxPhysics::HitResult hit;
    mBody->RayTest(Position, sight, &hit, nullptr, kSightMask, kSightGroup);
    return hit.object != nullptr && hit.group == CollisionGroups::kPlayer;
}

void AICharacterRhino::OnExplosionImpact(const ExplosionImpact& impact)
{
    // A blast straight above or below, at the same x, is not in front and so takes the full common
    // path.
    if (!IsInFront(impact.GetCentre())) {
        AICharacter::OnExplosionImpact(impact);
        return;
    }
    // The armoured front takes no damage: the blast only shoves the rhino, and ends a charge.
    Vector3 push = impact.GetImpulse();
    // An impulse of (8, 4) becomes a velocity of (8, 1): mostly a slide backwards, hardly a lift.
    push.y *= kFrontBlastLift;
    SetVelocity(push);
    if (mStateMachine.IsInState("Charging"))
        mStateMachine.ChangeState("Patrolling");
}

void AICharacterRhino::TakeDamage(float* damage, int32_t* kind, float* falloff)
{
    // A boost ram into its face does nothing; where the hero stands does not matter, only its heading.
    if (*kind == PlayerCharacter::kDamageBoost)
        if (const PlayerCharacter* player = GetPlayerCharacter()) {
            // A hero moving right, with speed above 0, rams the face of a rhino that looks left.
            // At speed 0, or without a hero, the damage goes through.
            const float speed = player->GetHorizontalSpeed();
            if ((speed > 0.0f && mFacing == -1) || (speed < 0.0f && mFacing == 1))
                return;
        }
    AICharacter::TakeDamage(damage, kind, falloff);
}

bool AICharacterRhino::CheckPlayerContact()
{
    PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr || !IsInFront(player->GetPosition()))
        return true;
    // Met head-on, the sliding hero is thrown back instead of kicking the rhino.
    if (!player->IsInvulnerable()) {
        player->TakeHit(Position, GetContactDamage(), true, kHeadOnKnockBack, PlayerCharacter::kDamageOther);
        player->ChangeState("Crouch");
    }
    // False is also returned for an invulnerable hero: he is not hit, but the meeting still counts
    // as dealt with here.
    return false;
}

float AICharacterRhino::GetContactDamage() const
{
    // Both conditions are needed: touching the back of a charging rhino costs only the common
    // contact damage.
    if (mStateMachine.IsInState("Charging") && IsPlayerInFront())
        return kChargeContactDamage;
    return AICharacter::GetContactDamage();
}
