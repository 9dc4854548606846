/*
 * Holds a named object list of actors and, on each Update, pauses or resumes them by testing their
 * render bounds against two enlarged copies of the camera's frustum. Culling starts disabled, so
 * Update does nothing until SetEnabled gets a nonzero value. Actors can be added and removed in
 * either state.
 */
#include "Managers/ObjectCuller.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "Objects/Actor/Actor.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxrender/Camera/Camera.h"

ObjectCuller::ObjectCuller()
{
    // Without a manager the list stays null, which the methods that use it check for.
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        mpList = manager->CreateList(kListName);
}

ObjectCuller::~ObjectCuller()
{
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager(); manager != nullptr && mpList != nullptr)
        manager->DeleteList(kListName);
}

void ObjectCuller::AddObject(const hxGame::ObjectRef<Actor>& actor)
{
    if (mpList != nullptr && !mpList->Contains(actor.GetId()))
        hxGame::GetObjectManager()->AddToList(mpList, actor);
}

void ObjectCuller::RemoveObject(hxGame::ObjectRef<Actor> actor)
{
    // Resumed before it leaves the list, because afterwards neither Update nor SetEnabled would
    // reach it and it would stay paused.
    if (Actor* object = actor.Get(); object != nullptr && object->IsPaused())
        object->SetPaused(0);
    if (mpList != nullptr)
        hxGame::GetObjectManager()->RemoveFromList(mpList, actor);
}

bool ObjectCuller::Contains(uint32_t id) const { return mpList != nullptr && mpList->Contains(id); }

void ObjectCuller::SetEnabled(int32_t enabled)
{
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    if (enabled != 0 || mpList == nullptr)
        return;
    // Update no longer touches the list once culling is off, so the paused actors have to be
    // resumed here.
    mpList->Walk([](hxGame::ObjectRef<hxGame::Object>& entry) {
        if (hxGame::Object* object = entry.Get(); object != nullptr && object->IsPaused())
            object->SetPaused(0);
    });
}

void ObjectCuller::Update()
{
    Camera* camera = GetLevelServices().mpGameCamera;
    if (mEnabled == 0 || mpList == nullptr || camera == nullptr || GetPlayerCharacter() == nullptr)
        return;
    Frustum cull;
    Frustum restore;
    // Pausing uses scale 1.3 and resuming 1.2. An actor between the two keeps its present state,
    // so one moving along the edge does not flip every frame.
    camera->GetFrustum()->GetScaled(cull, kRestoreScale + kCullMargin);
    camera->GetFrustum()->GetScaled(restore, kRestoreScale);
    mpList->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        // The list holds plain objects, so the type is checked before the cast.
        if (object == nullptr || !object->IsA(Actor::sClassId))
            return;
        const AABB bounds = static_cast<Actor*>(object)->GetRenderBounds();
        if (object->IsPaused() && restore.ContainsAABB(bounds) != 0)
            object->SetPaused(0);
        else if (!object->IsPaused() && cull.ContainsAABB(bounds) == 0)
            object->SetPaused(1);
    });
}
