#pragma once

#include "hxcore/maths/Vector3.h"

class AICharacter;
class Path;

// Starts an enemy a generator or a dropship has just made: placed and switched on; a sentry takes the
// patrol path given (none keeps its own), the walkers face a random side, a sticky keeps its own.
void StartSpawnedEnemy(AICharacter& enemy, const Vector3& at, Path* patrolPath);
