/*
 * Base behaviour shared by game objects: the constructor takes the pending id and name from the
 * object manager and registers the object there, and the destructor lowers the live count of its
 * class. The virtual hooks do nothing here, so a derived class overrides just those it needs.
 */
#include "hxgame/Objects/Object.h"

#include "hxcore/Application.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxgame/Serialisation/Serialiser.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace hxGame {

namespace {

// The root is registered like every class; "ABC" ends every walk up a base chain.
const ClassRegistrar sRegistrar("hxGame::Object", "ABC", nullptr, nullptr, nullptr, nullptr);

void DeclareProperties(Serialiser<Object>& table)
{
    table.Add(std::make_unique<Serialise_NAME>("NameString", "HIDDEN"));
}

Serialiser<Object> sSerialiser("hxGame::Object", &DeclareProperties);

} // namespace

Object::Object()
{
    // With no manager set, the object keeps id 0 and an empty name and is registered nowhere.
    if (ObjectManager* manager = ObjectManager::GetInstance()) {
        mId = manager->GetPendingId();
        if (const char* name = manager->GetPendingName())
            SetName(name);
        // Comes after the id is set, because the manager files the object under GetId().
        manager->RegisterObject(this);
    }
}

Object::~Object()
{
    // CreateFromClass sets the class info together with raising the count, so an object refused
    // for a duplicate id lowers nothing.
    if (mpClassInfo != nullptr)
        --mpClassInfo->mLiveInstances;
}

int Object::IsA(uint32_t classId) const { return classId == sClassId; }
uint32_t Object::GetClassId() const { return sClassId; }
const char* Object::GetClassName() const { return "hxGame::Object"; }
void Object::PostConstruct() {}
void Object::Update(float) {}
void Object::Render() {}
void Object::DebugRender(float) {}
void Object::HandleMessage(uint32_t, uint32_t, uint32_t) {}
void Object::OnActivate() {}
void Object::OnDeactivate() {}
void Object::OnCreate() {}
void Object::OnDestroy() {}

void Object::SetActive(int active)
{
    // The hook runs while the flag still holds the old value.
    if (mActive && !active)
        OnDeactivate();
    else if (!mActive && active)
        OnActivate();
    mActive = active;
}

void Object::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    const size_t length = std::strlen(name);
    // A 63-character name fits whole; one of 64 is cut to 63, leaving room for the terminator.
    if (length >= kNameSize)
        hxCore::Print("WARNING!  Object name \"%s\" is longer than %u characters; cut.\n", name, kNameSize - 1);
    const size_t kept = std::min<size_t>(length, kNameSize - 1);
    std::memmove(mName, name, kept); // the name may be our own buffer
    // Zeroing the rest terminates the name and wipes what a longer earlier one left.
    std::memset(mName + kept, 0, kNameSize - kept);
}

} // namespace hxGame
