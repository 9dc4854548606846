/*
 * Creates one object for each of the hero's states and registers it under the name that other
 * states pass to ChangeState. The objects are reused on later visits, so a state's Enter or Exit
 * must reset the fields that should not carry over.
 */
#include "Characters/Player/States/PlayerStates.h"

#include "Characters/Player/States/ActionStates.h"
#include "Characters/Player/States/AimMode.h"
#include "Characters/Player/States/AirStates.h"
#include "Characters/Player/States/DeathStates.h"
#include "Characters/Player/States/GroundStates.h"
#include "Characters/Player/States/WallStates.h"

namespace Name = PlayerStateName;

// A new state needs a name in PlayerStateName and a line here before it can be requested.
void RegisterPlayerStates(hxGame::StateMachine<PlayerCharacter>& machine)
{
    machine.AddState(Name::kDebug, new CCStateDebug);
    machine.AddState(Name::kIdle, new CCStateIdle);
    machine.AddState(Name::kWalking, new CCStateWalking);
    machine.AddState(Name::kJumping, new CCStateJumping);
    machine.AddState(Name::kFalling, new CCStateFalling);
    machine.AddState(Name::kWallSlide, new CCStateWallSlide);
    machine.AddState(Name::kLedgeGrab, new CCStateLedgeGrab);
    machine.AddState(Name::kCrouch, new CCStateCrouch);
    machine.AddState(Name::kCrouchFalling, new CCStateCrouchFalling);
    machine.AddState(Name::kCrouchJumping, new CCStateCrouchJumping);
    machine.AddState(Name::kSlide, new CCStateSlide);
    machine.AddState(Name::kHit, new CCStateHit);
    machine.AddState(Name::kAimMode, new CCAimMode);
    machine.AddState(Name::kEvasiveDash, new CCStateEvasiveDash);
    machine.AddState(Name::kDeath, new CCDeath);
    machine.AddState(Name::kDeathAcid, new CCDeathAcid);
    machine.AddState(Name::kDeathAir, new CCDeathAir);
    machine.AddState(Name::kDeathTimed, new CCDeathTimed);
    machine.AddState(Name::kEndLevel, new CCStateEndLevel);
    // Comes last, so the first state and those it may lead to are already registered.
    machine.ChangeState(Name::kFalling);
}
