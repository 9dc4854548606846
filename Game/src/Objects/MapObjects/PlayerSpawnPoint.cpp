/*
 * Holds two kinds of level marker that act when they are activated. One brings an inactive player
 * into the level at its own position and room, and publishes itself in a named object list for as
 * long as it exists. The other creates an object by type name, places it, activates it and keeps a
 * reference so that its own destruction can take the object along. Both work through the global
 * object manager.
 */
#include "Objects/MapObjects/PlayerSpawnPoint.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/Room.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/Triggers/CameraTrigger.h"
#include "hxcore/Hash.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(PlayerSpawnPoint, MapObject, "Visible")
HX_REGISTER_CLASS(SpawnPoint, MapObject, nullptr)
HX_REGISTER_PROPERTIES(SpawnPoint)

void PlayerSpawnPoint::OnCreate()
{
    hxGame::Object::OnCreate();
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    // An existing list means another start point is already published, so this one stays out of
    // it.
    if (manager.ListExists(kListName))
        return;
    manager.AddToList(manager.CreateList(kListName), hxGame::ObjectRef<hxGame::Object>(this));
}

void PlayerSpawnPoint::OnActivate()
{
    hxGame::Object::OnActivate();
    PlayerCharacter* player = GetPlayerCharacter();
    // A player already in play is left where it is.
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
        // An empty list left behind would make OnCreate of a later start point return without
        // publishing itself.
        if (list->GetSize() == 0)
            manager.DeleteList(kListName);
    }
    MapObject::OnDestroy();
}

int32_t SpawnPoint::sSpawnCounter = 0;

void SpawnPoint::DeclareProperties(hxGame::Serialiser<SpawnPoint>& table)
{
    using T = SpawnPoint;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_STRING<T, kTypeSize>>("ObjectType", &T::ObjectType, "", "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("SpawnRate", &T::SpawnRate, 0.0f, 0.0f, 999.0f, "none"));
    table.Add(std::make_unique<Serialise_S32<T>>("NumberToSpawn", &T::NumberToSpawn, 1, 0, 255, "none"));
}

void SpawnPoint::OnActivate()
{
    hxGame::Object::OnActivate();
    // The counter is shared and advances even when nothing is made. Type "Crate" with number 7
    // gives "Crate   7", padded to four places.
    const int32_t number = sSpawnCounter++;
    char name[hxGame::Object::kNameSize];
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    // A name that does not fit or is already taken skips this activation only; the next one tries
    // a new number.
    if (mTypeRefused || !GameObjects::FormatName(name, "%s%4d", ObjectType, number) ||
        manager.FindObjectByName(name).GetId() != 0)
        return;
    hxGame::ObjectRef<hxGame::Object> made =
        GameObjects::CreateChecked(CRC32String(ObjectType), name, MapObject::sClassId, *this, "ObjectType");
    auto* object = static_cast<MapObject*>(made.Get());
    if (object == nullptr) {
        // Logged as it was refused; tried again it would only be logged again.
        mTypeRefused = true;
        return;
    }
    // Place and parent are set before activation, so the object's OnActivate already sees them.
    object->SetPosition(Position);
    object->SetParent(GetParent());
    object->SetActive(1);
    mSpawned.push_back(hxGame::ObjectRef<MapObject>(object));
}

void SpawnPoint::OnDestroy()
{
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    for (const hxGame::ObjectRef<MapObject>& spawned : mSpawned)
        manager.DestroyObjectById(spawned.GetId());
    mSpawned.clear();
    MapObject::OnDestroy();
}
