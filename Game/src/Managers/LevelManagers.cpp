/*
 * Makes and destroys the objects that a level finds by name. Create goes through a table of class
 * and object names and then adds the player; Destroy goes through a second table in its own order.
 * The player is not in either table and goes only through DestroyPlayer. Without an object manager
 * all three do nothing.
 */
#include "Managers/LevelManagers.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ConversationManager.h"
#include "Managers/ExplosionManager.h"
#include "Managers/ParticleManager.h"
#include "UI/ScaleformMessageBox.h"
#include "hxgame/Objects/ObjectManager.h"

namespace {

// The class name chooses what is made; the object name is what later lookups and Destroy use.
struct NamedManager {
    const char* className;
    const char* objectName;
};

// In the order they are made; they are destroyed in the level's exit order.
constexpr NamedManager kManagers[] = {
    {ConversationManager::sClassName, ConversationManager::kObjectName},
    {ScaleformMessageBox::sClassName, ScaleformMessageBox::kObjectName},
    {ExplosionManager::sClassName, ExplosionManager::kObjectName},
    {ChargeOrbManager::sClassName, ChargeOrbManager::kObjectName},
    {ParticleManager::sClassName, ParticleManager::kObjectName},
};
// Must name every object of the table above, since Destroy reads only this list: a manager added
// there alone would be left behind.
constexpr const char* kExitOrder[] = {ChargeOrbManager::kObjectName, ConversationManager::kObjectName,
                                      ScaleformMessageBox::kObjectName, ParticleManager::kObjectName,
                                      ExplosionManager::kObjectName};

} // namespace

namespace LevelManagers {

void Create()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (manager == nullptr)
        return;
    // An id of 0 means that no object has the name yet, so calling Create again makes no
    // duplicates.
    for (const NamedManager& named : kManagers)
        if (manager->FindObjectByName(named.objectName).GetId() == 0)
            manager->CreateObjectByName(named.className, named.objectName, 0);
    if (manager->FindObjectByName(PlayerCharacter::kObjectName).GetId() == 0)
        manager->CreateObjectByName(PlayerCharacter::sClassName, PlayerCharacter::kObjectName, 0);
}

void DestroyPlayer()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (manager == nullptr)
        return;
    hxGame::ObjectRef<hxGame::Object> player = manager->FindObjectByName(PlayerCharacter::kObjectName);
    if (hxGame::Object* object = player.Get()) {
        // Switched off first, while the reference is still known to reach a live object.
        object->SetActive(0);
        manager->DestroyObject(player);
    }
}

void Destroy()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (manager == nullptr)
        return;
    for (const char* name : kExitOrder)
        manager->DestroyObjectByName(name);
}

} // namespace LevelManagers
