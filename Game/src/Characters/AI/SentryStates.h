#pragma once

#include "Characters/AI/AICharacterSentry.h"

// Adds the sentry's states to its machine: "Patrolling", "PlayerSpotted", "PlayerLost",
// "HitByExplosion" and "ReturnToPatrolPath".
void RegisterSentryStates(AICharacterSentry::StateMachine& machine);
