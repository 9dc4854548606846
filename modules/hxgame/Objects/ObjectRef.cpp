/*
 * Keeps an object's reference count in step with the handles that point at it: gaining a pointer
 * adds a reference, and losing it releases one. Resolve turns a stored id into a pointer through
 * the object manager; when that finds nothing the id stays, so a later call tries again.
 */
#include "hxgame/Objects/ObjectRef.h"

#include "hxgame/Objects/ObjectManager.h"

namespace hxGame {

ObjectRefBase::ObjectRefBase(Object* object) : mpObject(object)
{
    if (object != nullptr) {
        mId = object->GetId();
        object->AddReference();
    }
}

ObjectRefBase& ObjectRefBase::operator=(const ObjectRefBase& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void ObjectRefBase::Assign(const ObjectRefBase& other)
{
    // Take the new reference first: releasing ours may delete the object the other handle names.
    if (other.mpObject != nullptr)
        other.mpObject->AddReference();
    Object* previous = mpObject;
    mId = other.mId;
    mpObject = other.mpObject;
    if (previous != nullptr)
        previous->ReleaseReference();
}

void ObjectRefBase::Reset()
{
    Release();
    mId = 0;
    mpObject = nullptr;
}

void ObjectRefBase::SetId(uint32_t id)
{
    Reset();
    mId = id;
}

void ObjectRefBase::Resolve()
{
    if (mpObject != nullptr || mId == 0)
        return;
    ObjectManager* manager = ObjectManager::GetInstance();
    mpObject = manager != nullptr ? manager->GetObjectById(mId) : nullptr;
    if (mpObject != nullptr)
        mpObject->AddReference();
}

// Does not resolve: -1 means the handle has no pointer yet, even if its id names a live object.
int ObjectRefBase::GetRefCount() const { return mpObject != nullptr ? mpObject->GetReferenceCount() : -1; }

int ObjectRefBase::IsA(uint32_t classId) const { return mpObject != nullptr ? mpObject->IsA(classId) : 0; }

void ObjectRefBase::Release()
{
    // The pointer is cleared before the release, so code run by the object's deletion cannot
    // release it through this handle again.
    Object* object = mpObject;
    mpObject = nullptr;
    if (object != nullptr)
        object->ReleaseReference();
}

} // namespace hxGame
