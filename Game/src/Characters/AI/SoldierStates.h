#pragma once

#include "Characters/AI/AICharacterSoldier.h"

// Adds the soldier's states to its machine: "Patrolling", "Idle", "Pursue", "Return", "Fire",
// "StayInIdle" and "HitByExplosion".
void RegisterSoldierStates(AICharacterSoldier::StateMachine& machine);
