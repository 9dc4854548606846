#include "Objects/MapObjects/PlayerSpawnPoint.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/Room.h"
#include "Objects/Triggers/CameraTrigger.h"
#include "hxgame/Objects/ObjectManager.h"

HX_REGISTER_CLASS(PlayerSpawnPoint, MapObject, "Visible")

void PlayerSpawnPoint::OnCreate()
{
    hxGame::Object::OnCreate();
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    if (manager.ListExists(kListName))
        return;
    manager.AddToList(manager.CreateList(kListName), hxGame::ObjectRef<hxGame::Object>(this));
}

void PlayerSpawnPoint::OnActivate()
{
    hxGame::Object::OnActivate();
    PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr || player->IsActive())
        return;
    player->SetPosition(GetPosition());
    player->SetActive(1);
    player->SaveCheckpoint(GetPosition(), GetParent().GetId());
    player->SetParent(GetParent());
    CameraTrigger::EnterZonesAt(GetPosition(), GetParent().GetId());
}

void PlayerSpawnPoint::OnDestroy()
{
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    if (hxGame::ObjectList* list = manager.FindList(kListName)) {
        manager.RemoveFromList(list, hxGame::ObjectRef<hxGame::Object>(this));
        if (list->GetSize() == 0)
            manager.DeleteList(kListName);
    }
    MapObject::OnDestroy();
}
