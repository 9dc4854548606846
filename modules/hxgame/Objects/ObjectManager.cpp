#include "hxgame/Objects/ObjectManager.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/debug/Assert.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "hxgame/Serialisation/Serialiser.h"

#include <vector>

namespace hxGame {

namespace {
ObjectManager* sInstance = nullptr;
bool sManagerExists = false;

uint32_t NameId(const char* name) { return CRC32String(name); }
} // namespace

ObjectManager::ObjectManager()
{
    HX_FATAL_CHECK(!sManagerExists, "You can only have one ObjectManager active at a time!");
    sManagerExists = true;
    mpUpdatedList = CreateList("ObjMgr::UpdatedObjects");
    mpDeadList = CreateList("ObjMgr::DeadObjects");
    mpObjectList = CreateList("ObjMgr::ObjectList");
    ClassFactory::GetInstance().Initialise();
}

ObjectManager::~ObjectManager()
{
    PurgeDeadObjects();
    // The map goes first, so no lookup hands out an object whose last list entry has gone. The
    // objects then let go of each other, and the lists drop their references while the manager is
    // still whole: the destructors of the objects that go now may still call it.
    std::vector<ObjectRef<Object>> objects;
    objects.reserve(mObjects.size());
    for (const auto& [id, object] : mObjects)
        objects.emplace_back(object);
    mObjects.clear();
    for (ObjectRef<Object>& object : objects)
        ReleasePropertyHandles(*object.GetPointer());
    objects.clear();
    std::vector<ObjectList*> lists;
    for (const auto& [id, list] : mLists)
        lists.push_back(list.get());
    for (ObjectList* list : lists)
        list->Clear();
    PurgeDeadObjects();
    mLists.clear();
    UnloadMetaTypes();
    ClassFactory::GetInstance().DestroyAll();
    sManagerExists = false;
}

void ObjectManager::Initialise(ObjectManager* manager)
{
    HX_FATAL_CHECK(sInstance == nullptr, "Attempting to initialise object manager twice!");
    sInstance = manager;
}

void ObjectManager::Shutdown()
{
    HX_FATAL_CHECK(sInstance != nullptr, "Attemping to shutdown object manager when not initialised.");
    delete sInstance;
    sInstance = nullptr;
}

ObjectManager* ObjectManager::GetInstance() { return sInstance; }

ObjectManager* GetObjectManager() { return ObjectManager::GetInstance(); }

// --- Creation --------------------------------------------------------------------------------

ObjectRef<Object> ObjectManager::CreateObject(uint32_t typeId, uint32_t objectId, int deferred)
{
    return Create(typeId, objectId, nullptr, deferred);
}

ObjectRef<Object> ObjectManager::CreateNamedObject(uint32_t typeId, const char* objectName, int deferred)
{
    return Create(typeId, NameId(objectName), objectName, deferred);
}

ObjectRef<Object> ObjectManager::CreateObjectByName(const char* typeName, const char* objectName, int deferred)
{
    return CreateNamedObject(NameId(typeName), objectName, deferred);
}

// Object types hide classes of the same id.
ObjectRef<Object> ObjectManager::Create(uint32_t typeId, uint32_t objectId, const char* name, int deferred)
{
    if (mMetaTypes.Find(typeId) != nullptr)
        return CreateFromType(typeId, objectId, name, deferred);
    return CreateFromClass(typeId, objectId, name, deferred);
}

ObjectRef<Object> ObjectManager::CreateFromClass(uint32_t classId, uint32_t objectId, const char* name, int deferred)
{
    ClassInfo* info = ClassFactory::GetInstance().FindClass(classId);
    if (info == nullptr || info->mCreate == nullptr)
        return {};
    {
        // A destroyed object keeps its id until the purge: it must neither refuse a newcomer of that
        // id nor take the newcomer with it when purged, so it goes now.
        ObjectRef<Object> previous = FindObject(objectId);
        if (previous.IsValid() && previous->IsDead())
            PurgeObject(previous);
    }
    mPendingId = objectId;
    mpPendingName = name;
    Object* object = info->mCreate();
    // The name is the caller's text: an object built later outside this call must not pick it up.
    mPendingId = 0;
    mpPendingName = nullptr;
    if (object == nullptr)
        return {};
    ObjectRef<Object> handle(object);
    if (GetObjectById(objectId) != object)
        return {}; // refused as a duplicate id: the newcomer goes with its only handle
    object->PostConstruct();
    object->SetClassInfo(info);
    ++info->mLiveInstances;
    if (!deferred)
        object->OnCreate();
    return handle;
}

bool ObjectManager::RegisterObject(Object* object)
{
    const uint32_t id = object->GetId();
    if (id == 0) {
        // Every handle reads id 0 as empty: such an object could never be found or destroyed.
        hxCore::Print("ERROR!  Object id 0 is not a valid id; object not registered.\n");
        return false;
    }
    if (mObjects.count(id) != 0) {
        HX_FATAL_CHECK(false, "Object with same ID (0x%x) already exists! Object names must be unique!", id);
        return false;
    }
    mObjects.emplace(id, object);
    mpObjectList->Append(ObjectRefBase(object));
    return true;
}

// --- Lookup ----------------------------------------------------------------------------------

int ObjectManager::ObjectExists(uint32_t id) const { return mObjects.count(id) != 0; }

Object* ObjectManager::GetObjectById(uint32_t id) const
{
    const auto found = mObjects.find(id);
    return found != mObjects.end() ? found->second : nullptr;
}

ObjectRef<Object> ObjectManager::FindObject(uint32_t id) const { return ObjectRef<Object>(GetObjectById(id)); }

ObjectRef<Object> ObjectManager::FindObjectByName(const char* name) const { return FindObject(NameId(name)); }

int ObjectManager::GetNumActiveObjects()
{
    int count = 0;
    mpUpdatedList->Walk(
        [&](ObjectRef<Object>& handle) { count += handle.IsValid() && !handle->IsDead() && handle->IsActive(); });
    return count;
}

int ObjectManager::GetNumVisibleObjects()
{
    // A destroyed object may have been switched on again before its purge; it is not drawn.
    int count = 0;
    mpUpdatedList->Walk([&](ObjectRef<Object>& handle) {
        count += handle.IsValid() && !handle->IsDead() && handle->IsActive() && handle->IsVisible();
    });
    return count;
}

// --- Lists -----------------------------------------------------------------------------------

ObjectList* ObjectManager::CreateList(const char* name)
{
    std::unique_ptr<ObjectList>& slot = mLists[NameId(name)];
    if (!slot)
        slot = std::make_unique<ObjectList>();
    return slot.get();
}

ObjectList* ObjectManager::FindList(const char* name) const
{
    const auto found = mLists.find(NameId(name));
    return found != mLists.end() ? found->second.get() : nullptr;
}

int ObjectManager::ListExists(const char* name) const { return FindList(name) != nullptr; }

void ObjectManager::DeleteList(const char* name)
{
    const auto found = mLists.find(NameId(name));
    if (found == mLists.end())
        return;
    if (found->second->IsWalking()) {
        hxCore::Print("ERROR!  List \"%s\" cannot be deleted while it is being walked.\n", name);
        return;
    }
    // Out of the map first: the objects this releases may look the list up.
    std::unique_ptr<ObjectList> list = std::move(found->second);
    mLists.erase(found);
}

void ObjectManager::AddToList(ObjectList* list, const ObjectRefBase& handle)
{
    if (!list->Contains(handle.GetId()))
        list->Append(handle);
}

void ObjectManager::RemoveFromList(ObjectList* list, const ObjectRefBase& handle) { list->Remove(handle); }

void ObjectManager::RemoveFromAllLists(const ObjectRefBase& handle)
{
    std::vector<ObjectList*> lists;
    for (const auto& [id, list] : mLists)
        lists.push_back(list.get());
    for (ObjectList* list : lists)
        list->Remove(handle);
}

void ObjectManager::SetListActive(ObjectList* list, int active)
{
    list->Walk([&](ObjectRef<Object>& handle) {
        if (Object* object = handle.Get())
            object->SetActive(active);
    });
}

void ObjectManager::EnableUpdate(uint32_t id, int enable)
{
    ObjectRef<Object> handle = FindObject(id);
    if (handle.GetPointer() == nullptr)
        return;
    if (enable)
        AddToList(mpUpdatedList, handle);
    else
        RemoveFromList(mpUpdatedList, handle);
}

void ObjectManager::EnableUpdateByName(const char* name, int enable) { EnableUpdate(NameId(name), enable); }

void ObjectManager::EnableUpdateList(ObjectList* list, int enable)
{
    list->Walk([&](ObjectRef<Object>& handle) { EnableUpdate(handle.GetId(), enable); });
}

void ObjectManager::SetObjectActive(uint32_t id, int active)
{
    if (Object* object = GetObjectById(id))
        object->SetActive(active);
}

void ObjectManager::SetObjectActiveByName(const char* name, int active) { SetObjectActive(NameId(name), active); }

// --- Destruction -----------------------------------------------------------------------------

void ObjectManager::DestroyObject(const ObjectRefBase& handle)
{
    if (!handle.IsValid() || handle.GetPointer()->IsDead())
        return;
    Object* object = handle.GetPointer();
    ObjectRef<Object> keep(object); // the hooks below may drop every other reference
    object->SetDead();
    mpDeadList->Append(keep);
    object->SetActive(0);
    object->OnDestroy();
}

void ObjectManager::DestroyObjectById(uint32_t id) { DestroyObject(FindObject(id)); }

void ObjectManager::DestroyObjectByName(const char* name) { DestroyObject(FindObjectByName(name)); }

void ObjectManager::DestroyList(ObjectList* list)
{
    ObjectRef<Object> handle;
    while (list->PopFront(handle))
        DestroyObject(handle);
}

void ObjectManager::PurgeDeadObjects()
{
    ObjectRef<Object> handle;
    while (mpDeadList->PopFront(handle)) {
        if (handle.IsValid() && handle->IsDead())
            PurgeObject(handle);
    }
}

// The caller holds the object: leaving the lists may drop every other reference.
void ObjectManager::PurgeObject(const ObjectRefBase& handle)
{
    // Only the registered object of this id leaves the map: a refused newcomer with the
    // same id must not take the original with it.
    const auto found = mObjects.find(handle.GetId());
    if (found != mObjects.end() && found->second == handle.GetPointer())
        mObjects.erase(found);
    RemoveFromAllLists(handle);
    ReleasePropertyHandles(*handle.GetPointer());
}

// Objects whose properties name each other, or themselves, would otherwise keep each other alive
// once the manager lets go of them.
void ObjectManager::ReleasePropertyHandles(Object& object) const
{
    const ClassFactory& classes = ClassFactory::GetInstance();
    classes.WalkChain(classes.FindClass(object.GetClassId()), [&](const ClassInfo& record) {
        if (record.mpSerialiser != nullptr)
            record.mpSerialiser->ReleaseHandles(object);
    });
}

// --- Frame passes ----------------------------------------------------------------------------

void ObjectManager::Update(float seconds)
{
    mpUpdatedList->Walk([&](ObjectRef<Object>& handle) {
        if (handle.IsValid() && handle->IsUpdatable())
            handle->Update(seconds);
    });
    PurgeDeadObjects();
}

void ObjectManager::Render()
{
    // A destroyed object may have been switched on again before its purge; it is not drawn.
    mpUpdatedList->Walk([](ObjectRef<Object>& handle) {
        Object* object = handle.GetPointer();
        if (object != nullptr && !object->IsDead() && object->IsActive() && object->IsVisible() && !object->IsPaused())
            object->Render();
    });
}

void ObjectManager::DebugRender(float seconds)
{
    mpUpdatedList->Walk([&](ObjectRef<Object>& handle) {
        Object* object = handle.GetPointer();
        if (object != nullptr && !object->IsDead() && object->IsDebugRendered())
            object->DebugRender(seconds);
    });
}

// --- Messages and diagnostics ----------------------------------------------------------------

void ObjectManager::SendMessageToObject(uint32_t id, uint32_t a, uint32_t b, uint32_t c)
{
    mpUpdatedList->Walk([&](ObjectRef<Object>& handle) {
        if (handle.GetId() == id && handle.GetPointer() != nullptr && !handle->IsDead() && handle->IsActive())
            handle->HandleMessage(a, b, c);
    });
}

void ObjectManager::SendMessageToAll(uint32_t a, uint32_t b, uint32_t c)
{
    mpUpdatedList->Walk([&](ObjectRef<Object>& handle) {
        if (handle.GetPointer() != nullptr && !handle->IsDead() && handle->IsActive())
            handle->HandleMessage(a, b, c);
    });
}

void ObjectManager::PrintObjects(int activeOnly) const
{
    hxCore::Print("\nObjects in manager:\n");
    int listed = 0;
    for (const auto& [id, object] : mObjects) {
        if (activeOnly && !object->IsActive())
            continue;
        const char* name = object->GetName();
        if (name[0] != '\0')
            hxCore::Print("Name: %s\n", name);
        else
            hxCore::Print("Name: ZERO LENGTH!\n");
        hxCore::Print("Class: %s\n", object->GetClassName());
        hxCore::Print("\n");
        ++listed;
    }
    hxCore::Print("Total %d, %d listed.\n\n", GetNumObjects(), listed);
}

int ObjectManager::ExportClassSchema(const char* path) const
{
    return ClassFactory::GetInstance().WriteClassList(path);
}

} // namespace hxGame
