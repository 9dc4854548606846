/*
 * Steers the player's camera from zones and keeps every created zone in one named object list.
 * Creation adds the zone and destruction takes it out, so EnterZonesAt can search camera zones
 * alone rather than all of a room's objects. Entry and exit both branch on TriggerOnce, and
 * mOverrideActive remembers between them that this zone asked for the focus, so deactivation can
 * give it back when no exit came.
 */
#include "Objects/Triggers/CameraTrigger.h"

#include "Characters/Player/PlayerCharacter.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(CameraTrigger, TriggerZone, "Visible")
HX_REGISTER_PROPERTIES(CameraTrigger)

namespace {

constexpr float kCameraSpeed = 1.0f;

} // namespace

void CameraTrigger::DeclareProperties(hxGame::Serialiser<CameraTrigger>& table)
{
    using T = CameraTrigger;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_F32<T>>("HeightOffset", &T::HeightOffset, 0.0f, -100.0f, 100.0f, "none"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("HorizontalOffset", &T::HorizontalOffset, 0.0f, -100.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("MoveSpeed", &T::MoveSpeed, 1.0f, 0.25f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("ZoomLevel", &T::ZoomLevel, 0.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("ZoomSpeed", &T::ZoomSpeed, 1.0f, 0.25f, 100.0f, "none"));
}

// Calls OnEnter directly on each match. Where boxes overlap, the calls follow list order, so the
// last match makes the last request to the camera.
void CameraTrigger::EnterZonesAt(const Vector3& position, uint32_t roomId)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::ObjectList* list = manager != nullptr ? manager->FindList(kListName) : nullptr;
    if (list == nullptr)
        return;
    list->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        // The list holds plain Object references, so the class test has to pass before the cast
        // below.
        if (object == nullptr || object->IsDead() || !object->IsA(sClassId))
            return;
        auto* zone = static_cast<CameraTrigger*>(object);
        if (zone->GetParent().GetId() == roomId && zone->GetZoneBox().ContainsPoint(position))
            zone->OnEnter();
    });
}

void CameraTrigger::DebugRender(float)
{
    if (!IsSpent())
        DrawOutline(Colour(0, 0, 255, 255));
}

void CameraTrigger::OnActivate()
{
    TriggerZone::OnActivate();
    mOverrideActive = 0;
}

void CameraTrigger::OnDeactivate()
{
    // Only the focus branch of OnEnter raises this flag, so offsets set by a TriggerOnce zone are
    // not cleared here.
    if (mOverrideActive != 0)
        OnLeave();
    TriggerZone::OnDeactivate();
}

void CameraTrigger::OnCreate()
{
    TriggerZone::OnCreate();
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    manager.AddToList(manager.CreateList(kListName), hxGame::ObjectRef<hxGame::Object>(this));
}

void CameraTrigger::OnDestroy()
{
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    if (hxGame::ObjectList* list = manager.FindList(kListName)) {
        manager.RemoveFromList(list, hxGame::ObjectRef<hxGame::Object>(this));
        // The last zone out deletes the list, which is why EnterZonesAt must accept finding none.
        if (list->GetSize() == 0)
            manager.DeleteList(kListName);
    }
    TriggerZone::OnDestroy();
}

void CameraTrigger::OnEnter()
{
    PlayerCamera* camera = GetPlayerCamera();
    if (camera == nullptr)
        return;
    if (TriggerOnce == 0) {
        // The zone's id goes with the request because OnLeave releases the focus by that same id.
        camera->SetTriggerFocus(HeightOffset, HorizontalOffset, ZoomLevel, GetId(), kCameraSpeed, kCameraSpeed);
        mOverrideActive = 1;
    } else {
        camera->SetTriggerOffsets(HeightOffset, HorizontalOffset, ZoomLevel, kCameraSpeed, kCameraSpeed);
    }
}

void CameraTrigger::OnLeave()
{
    PlayerCamera* camera = GetPlayerCamera();
    if (TriggerOnce == 0) {
        if (camera != nullptr)
            camera->ReleaseTrigger(GetId());
        // Cleared even without a camera; otherwise OnDeactivate would run OnLeave a second time.
        mOverrideActive = 0;
    } else if (camera != nullptr) {
        camera->ClearOffsets();
    }
}
