#pragma once

#include "hxgame/Objects/ObjectManager.h"

#include <cstdint>

class MapObject;

// Finding and making the objects that level objects create or reach by name. Ids and names come
// from level data, so every result is checked against the class the caller needs.
namespace GameObjects {

// The object of that name when it is a T, else null (also without an object manager).
template <class T>
T* FindNamed(const char* name)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (manager == nullptr)
        return nullptr;
    hxGame::ObjectRef<hxGame::Object> found = manager->FindObjectByName(name);
    hxGame::Object* object = found.Get();
    return object != nullptr && object->IsA(T::sClassId) ? static_cast<T*>(object) : nullptr;
}

// The object a reference holds while it lives: null when the reference is empty or its object is
// gone or dead (killed, awaiting the purge).
template <class T>
T* Live(hxGame::ObjectRef<T>& reference)
{
    T* object = reference.Get();
    return object != nullptr && !static_cast<const hxGame::Object*>(object)->IsDead() ? object : nullptr;
}

// Logs, once through the flag, that a record's reference names an object of a class it cannot use.
void ReportWrongClass(const hxGame::Object& owner, const char* property, const hxGame::Object& found,
                      const char* wanted, bool& logged);

// The object a record's reference reached when it is a T, else null: an object of another class
// counts as unresolved and is logged once, with the owner and property.
template <class T>
T* CheckedAs(hxGame::Object* object, const hxGame::Object& owner, const char* property, bool& logged)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsA(T::sClassId))
        return static_cast<T*>(object);
    ReportWrongClass(owner, property, *object, T::sClassName, logged);
    return nullptr;
}

// True when no object has the name; a taken one is logged with the owner, once through the flag.
bool IsNameFree(const char* name, const hxGame::Object& owner, bool& logged);

// Makes an object of a class or object type under a name, created and checked to be a
// requiredClass. A name already taken, an id that makes nothing or an object of another class
// (destroyed at once) give an empty handle; the last two are logged with the owner and property.
hxGame::ObjectRef<hxGame::Object> CreateChecked(uint32_t typeId, const char* name, uint32_t requiredClass,
                                                const hxGame::Object& owner, const char* property);
// The same for an object with an id and no name; an id already in use gives an empty handle.
hxGame::ObjectRef<hxGame::Object> CreateCheckedWithId(uint32_t typeId, uint32_t objectId, uint32_t requiredClass,
                                                      const hxGame::Object& owner, const char* property);

// Makes a run-time child of a map object: created as above, given the owner's parent room and
// joined to that room's object list; activated when asked. Null when nothing was made.
MapObject* CreateChild(uint32_t typeId, const char* name, uint32_t requiredClass, MapObject& owner,
                       const char* property, bool activate);

// Writes a run-time object's name. A name that does not fit is logged and answers false: cut short,
// two owners' children could share it.
[[gnu::format(printf, 2, 3)]] bool FormatName(char (&name)[hxGame::Object::kNameSize], const char* format, ...);

} // namespace GameObjects
