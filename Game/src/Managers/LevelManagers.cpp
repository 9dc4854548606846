#include "Managers/LevelManagers.h"

#include "Managers/ChargeOrbManager.h"
#include "Managers/ExplosionManager.h"
#include "Managers/ParticleManager.h"
#include "hxgame/Objects/ObjectManager.h"

namespace {

struct NamedManager {
    const char* className;
    const char* objectName;
};

constexpr NamedManager kManagers[] = {
    {ParticleManager::sClassName, ParticleManager::kObjectName},
    {ExplosionManager::sClassName, ExplosionManager::kObjectName},
    {ChargeOrbManager::sClassName, ChargeOrbManager::kObjectName},
};

} // namespace

namespace LevelManagers {

void Create()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (manager == nullptr)
        return;
    for (const NamedManager& named : kManagers)
        if (manager->FindObjectByName(named.objectName).GetId() == 0)
            manager->CreateObjectByName(named.className, named.objectName, 0);
}

void Destroy()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (manager == nullptr)
        return;
    for (const NamedManager& named : kManagers)
        manager->DestroyObjectByName(named.objectName);
}

} // namespace LevelManagers
