// The generator's enemies: the clearance below it, making them, and knowing them again.
#include "Objects/MapObjects/EnemyGenerator.h"

#include "Characters/AI/AICharacter.h"
#include "Characters/AI/SpawnedEnemy.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelState.h"
#include "Objects/Actor/GameObjects.h"
#include "hxgame/Objects/ObjectList.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"

#include <cstring>

namespace {

// The bodies the clearance sweep meets: the floor, crates and characters.
constexpr uint16_t kClearanceMask = 21;
constexpr uint16_t kClearanceGroup = 16397;

bool IsGone(const hxGame::Object* object) { return object == nullptr || object->IsDead() != 0; }

} // namespace

// The list holds ids, not pointers, so an enemy that was deleted is simply not found. Without an
// object manager no id can be checked and the list empties.
void EnemyGenerator::ForgetGoneEnemies()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    std::erase_if(mSpawnedEnemies,
                  [manager](uint32_t id) { return manager == nullptr || IsGone(manager->GetObjectById(id)); });
}

bool EnemyGenerator::IsSpaceBelowClear() const
{
    // Without a body there is nothing to sweep, and the space counts as clear.
    if (!mBody)
        return true;
    hxPhysics::SweepHitResult hit;
    // The sweep moves the generator's own body, so its width counts and not just a line below the
    // centre. A hit does not settle the matter: its group decides below whether it blocks.
    if (!mBody->ConvexSweep(Position, Position + Vector3(0.0f, -kClearance, 0.0f), &hit, nullptr, nullptr, 0.0f,
                            kClearanceMask, kClearanceGroup))
        return true;
    return hit.group == CollisionGroups::kFloor || hit.group == CollisionGroups::kMovable ||
           hit.group == CollisionGroups::kActor;
}

void EnemyGenerator::SpawnEnemy()
{
    // Blocked below, the attempt repeats every frame: the timer runs on.
    if (mCannotName || !IsSpaceBelowClear())
        return;
    const SpawnType which = EnemySpawnSecondType != 0 && EnemySpawnLimit != 0 && NumEnemiesSpawned > EnemySpawnLimit
                                ? kSecondType
                                : kFirstType;
    if (mTypeRefused[which])
        return;
    char name[kNameSize];
    // NumEnemiesSpawned is still the old count here, so a fresh generator called gen makes
    // gen_no_1. AdoptSpawnedEnemies searches for the same pattern, so the two formats must change
    // together.
    if (!GameObjects::FormatName(name, "%s_no_%d", GetName(), NumEnemiesSpawned + 1)) {
        mCannotName = true;
        return;
    }
    // A taken name uses its number up: the next attempt tries the next one.
    ++NumEnemiesSpawned;
    // This return leaves the timer as it is, so the next number can be tried in the next frame,
    // not after another EnemySpawnRate.
    if (!GameObjects::IsNameFree(name, *this, mTakenNameLogged))
        return;
    const bool second = which == kSecondType;
    MapObject* made =
        GameObjects::CreateChild(second ? EnemySpawnSecondType : EnemySpawnType, name, AICharacter::sClassId, *this,
                                 second ? "EnemySpawnSecondType" : "EnemySpawnType", false);
    if (made == nullptr) {
        // Logged as it was refused; the type would be refused the same way every time.
        mTypeRefused[which] = true;
        return;
    }
    // The cast relies on CreateChild refusing anything that is not of the AICharacter class id
    // passed to it.
    auto* enemy = static_cast<AICharacter*>(made);
    StartSpawnedEnemy(*enemy, Position + Vector3(0.0f, -kSpawnDrop, 0.0f), GetDefaultPath());
    mAnimator.PlayAnimation(0, false, 0.1f, true, 0.0f, 1.0f);
    mSpawnTimer = 0.0f;
    mSpawnedEnemies.push_back(enemy->GetId());
    PlaySpawnSound();
}

void EnemyGenerator::AdoptSpawnedEnemies()
{
    // The walk does not look for ids already listed, so running it on a filled list could enter an
    // enemy twice.
    if (!mSpawnedEnemies.empty())
        return;
    LevelState* level = PlayerCharacter::GetLevelState();
    Room* room = level != nullptr ? level->GetCurrentRoom().Get() : nullptr;
    hxGame::ObjectList* objects = room != nullptr ? room->GetObjectList() : nullptr;
    char prefix[kNameSize];
    if (objects == nullptr || !GameObjects::FormatName(prefix, "%s_no_", GetName()))
        return;
    // Adopted enemies count against MaxEnemySpawn, so a generator that starts with an empty list
    // does not fill the room past its maximum. Dead ones are passed over and take up no place.
    objects->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        const hxGame::Object* object = entry.Get();
        if (!IsGone(object) && object->IsA(AICharacter::sClassId) != 0 && std::strstr(object->GetName(), prefix))
            mSpawnedEnemies.push_back(object->GetId());
    });
}
