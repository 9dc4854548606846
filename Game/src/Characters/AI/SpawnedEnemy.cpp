/*
 * Puts a newly made enemy in place and activates it before the class checks decide whether it gets
 * a path or a side.
 */
#include "Characters/AI/SpawnedEnemy.h"

#include "Characters/AI/AICharacterSentry.h"
#include "Characters/AI/AICharacterSticky.h"
#include "Objects/MapObjects/Path.h"
#include "hxcore/Random.h"

void StartSpawnedEnemy(AICharacter& enemy, const Vector3& at, Path* patrolPath)
{
    enemy.SetPosition(at);
    enemy.SetActive(1);
    if (enemy.IsA(AICharacterSentry::sClassId) != 0) {
        if (patrolPath != nullptr)
            static_cast<AICharacterSentry&>(enemy).SetPatrolPath(hxGame::ObjectRef<Path>(patrolPath));
    } else if (enemy.IsA(AICharacterSticky::sClassId) == 0) {
        // The lowest bit of the random number picks the side: 1 gives 1, 0 gives -1.
        const int32_t side = (Random::Next() & 1u) != 0 ? 1 : -1;
        enemy.SetFacing(side, false, AICharacter::kYawLeft, AICharacter::kYawRight);
    }
}
