/*
 * Makes objects from type ids at run time and hands them out only when they are of the class the
 * caller needs. A new object is held back before its creation step, tested, and then either
 * started or destroyed. CreateChild builds on this and also places the object in its owner's room.
 * Failures come back as an empty handle or null, so callers must test the result.
 */
#include "Objects/Actor/GameObjects.h"

#include "Level/Room.h"
#include "Objects/MapObjects/MapObject.h"
#include "hxcore/Application.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace GameObjects {

void ReportWrongClass(const hxGame::Object& owner, const char* property, const hxGame::Object& found,
                      const char* wanted, bool& logged)
{
    // The flag belongs to the caller, so each caller decides how often its error is repeated.
    if (logged)
        return;
    logged = true;
    hxCore::Print("ERROR!  %s: \"%s\" names %s, a %s, not a %s\n", owner.GetName(), property, found.GetName(),
                  found.GetClassName(), wanted);
}

namespace {

// Lets a newly made object (made without its creation step) through when it is a requiredClass:
// an object of the wrong class is destroyed without ever running it.
hxGame::ObjectRef<hxGame::Object> Checked(hxGame::ObjectRef<hxGame::Object> made, uint32_t typeId,
                                          uint32_t requiredClass, const hxGame::Object& owner, const char* property)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::Object* object = made.Get();
    if (object == nullptr) {
        hxCore::Print("%s: %s %08x makes no object\n", owner.GetName(), property, typeId);
        return {};
    }
    if (!object->IsA(requiredClass)) {
        hxCore::Print("%s: %s %08x makes a %s, not the class it needs\n", owner.GetName(), property, typeId,
                      object->GetClassName());
        manager->DestroyObject(made);
        return {};
    }
    // Runs only after the class test, so an object of the wrong class never gets this far.
    object->OnCreate();
    return made;
}

} // namespace

bool IsNameFree(const char* name, const hxGame::Object& owner, bool& logged)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    // Without a manager the name counts as free. CreateChecked then makes nothing anyway.
    if (manager == nullptr || manager->FindObjectByName(name).GetId() == 0)
        return true;
    // The exchange reads the old flag and sets it in one step, so only the first clash is printed.
    if (!std::exchange(logged, true))
        hxCore::Print("ERROR!  %s: the name %s is taken: nothing made under it\n", owner.GetName(), name);
    return false;
}

hxGame::ObjectRef<hxGame::Object> CreateChecked(uint32_t typeId, const char* name, uint32_t requiredClass,
                                                const hxGame::Object& owner, const char* property)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    // These cases return without a message. A caller that wants a taken name reported asks
    // IsNameFree first.
    if (manager == nullptr || typeId == 0 || manager->FindObjectByName(name).GetId() != 0)
        return {};
    return Checked(manager->CreateNamedObject(typeId, name, 1), typeId, requiredClass, owner, property);
}

hxGame::ObjectRef<hxGame::Object> CreateCheckedWithId(uint32_t typeId, uint32_t objectId, uint32_t requiredClass,
                                                      const hxGame::Object& owner, const char* property)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    // Here the id has to be unused, since the object gets no name to look for.
    if (manager == nullptr || typeId == 0 || manager->FindObject(objectId).GetId() != 0)
        return {};
    return Checked(manager->CreateObject(typeId, objectId, 1), typeId, requiredClass, owner, property);
}

MapObject* CreateChild(uint32_t typeId, const char* name, uint32_t requiredClass, MapObject& owner,
                       const char* property, bool activate)
{
    hxGame::ObjectRef<hxGame::Object> made = CreateChecked(typeId, name, requiredClass, owner, property);
    // The cast relies on requiredClass being MapObject or a class derived from it.
    auto* child = static_cast<MapObject*>(made.Get());
    if (child == nullptr)
        return nullptr;
    if (activate)
        child->SetActive(1);
    hxGame::ObjectRef<Room> room = owner.GetParent();
    child->SetParent(room);
    // An owner without a room still gets its child, which then joins no object list.
    if (Room* parent = room.Get())
        parent->AddObject(made);
    return child;
}

bool FormatName(char (&name)[hxGame::Object::kNameSize], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(name, sizeof name, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, so a result equal to the buffer size is
    // already one too long. A negative result means that formatting failed.
    if (length >= 0 && static_cast<size_t>(length) < sizeof name)
        return true;
    hxCore::Print("ERROR!  Object name too long: %s...\n", name);
    return false;
}

} // namespace GameObjects
