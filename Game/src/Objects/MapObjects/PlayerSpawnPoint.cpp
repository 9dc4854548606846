#include "Objects/MapObjects/PlayerSpawnPoint.h"

#include "Level/Room.h"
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
    // Until the player character lands, the player is whatever object carries its name; only a
    // map object can be placed.
    hxGame::ObjectRef<hxGame::Object> player = hxGame::GetObjectManager()->FindObjectByName(kPlayerName);
    hxGame::Object* object = player.Get();
    if (object == nullptr || object->IsActive() || !object->IsA(MapObject::sClassId))
        return;
    auto* body = static_cast<MapObject*>(object);
    body->SetPosition(GetPosition());
    body->SetActive(1);
    body->SetParent(GetParent());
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
