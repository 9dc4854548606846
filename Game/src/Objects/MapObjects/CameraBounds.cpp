/*
 * Puts a box's limits on the player camera and takes them off again, with each box holding the
 * bounds it replaced. The boxes in force are chained through a named object list in the order they
 * were applied. Restore uses that list to decide whether the saved bounds go back to the camera or
 * on to the next box.
 */
#include "Objects/MapObjects/CameraBounds.h"

#include "Characters/Player/PlayerCharacter.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(CameraBounds, MapObject, "Visible")
HX_REGISTER_PROPERTIES(CameraBounds)

void CameraBounds::DeclareProperties(hxGame::Serialiser<CameraBounds>& table)
{
    using T = CameraBounds;
    table.Add(std::make_unique<hxGame::Serialise_BOUNDS<T>>("BoundsWDH", &T::BoundsWDH, "none"));
    table.Add(std::make_unique<hxGame::Serialise_BOOL<T>>("ActivateImmediately", &T::ActivateImmediately, 1, "none"));
}

// With ActivateImmediately at 0 the box waits for an outside call to Apply; OnDeactivate undoes it
// either way.
void CameraBounds::OnActivate()
{
    hxGame::Object::OnActivate();
    if (ActivateImmediately != 0)
        Apply();
}

void CameraBounds::OnDeactivate()
{
    if (mApplied != 0)
        Restore();
    hxGame::Object::OnDeactivate();
}

void CameraBounds::Apply()
{
    PlayerCamera* camera = GetPlayerCamera();
    if (camera == nullptr)
        return;
    // The old bounds must be read before SetBounds replaces them.
    camera->GetBounds(mSavedMin, mSavedMax);
    // Applied through activation the camera keeps its own distance rules.
    camera->SetBounds(GetMin(), GetMax(), ActivateImmediately == 0);
    mApplied = 1;
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    hxGame::ObjectList* list = manager.FindList(kAppliedList);
    manager.AddToList(list != nullptr ? list : manager.CreateList(kAppliedList), hxGame::ObjectRef<CameraBounds>(this));
}

void CameraBounds::Restore()
{
    // A room deactivates its boxes in list order: a box applied later, still in force, takes over
    // what this one saved and gives it back when it leaves.
    if (CameraBounds* later = FindAppliedAfter()) {
        // Say A saved the original bounds and B, applied next, saved A's. If A leaves first, B
        // receives the originals and the camera keeps B's box; when B leaves, the originals
        // return.
        later->mSavedMin = mSavedMin;
        later->mSavedMax = mSavedMax;
    } else if (PlayerCamera* camera = GetPlayerCamera()) {
        camera->SetBounds(mSavedMin, mSavedMax, false);
        if (ActivateImmediately == 0)
            camera->DisableBounds();
    }
    mApplied = 0;
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    if (hxGame::ObjectList* list = manager.FindList(kAppliedList)) {
        // The entry goes only after FindAppliedAfter has run, because that search starts from this
        // box's own place in the list.
        manager.RemoveFromList(list, hxGame::ObjectRef<CameraBounds>(this));
        if (list->GetSize() == 0)
            manager.DeleteList(kAppliedList);
    }
}

CameraBounds* CameraBounds::FindAppliedAfter() const
{
    hxGame::ObjectList* list = hxGame::GetObjectManager()->FindList(kAppliedList);
    if (list == nullptr)
        return nullptr;
    CameraBounds* after = nullptr;
    bool passed = false;
    list->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        if (passed && after == nullptr && object != nullptr && object->IsA(sClassId))
            after = static_cast<CameraBounds*>(object);
        // Updated after the test above, so the box never finds itself; the null check on after
        // keeps the first match although the walk goes on.
        passed = passed || entry.GetId() == GetId();
    });
    return after;
}
