#pragma once

#include "hxgame/Objects/Object.h"

#include <cstdint>

namespace hxGame {

// An object id and a pointer that holds one reference on the object. A handle with an id
// but no pointer finds its object through the object manager on first use, which is how
// ids stored in level data become live pointers.
// The handle holds a reference exactly while its pointer is set, so adding and dropping
// always pair up, whatever the object's id.
class ObjectRefBase {
public:
    ObjectRefBase() = default;
    explicit ObjectRefBase(Object* object);
    ObjectRefBase(const ObjectRefBase& other) { Assign(other); }
    ObjectRefBase& operator=(const ObjectRefBase& other);
    ~ObjectRefBase() { Release(); }

    void Assign(const ObjectRefBase& other);
    void Reset();
    // Points the handle at another id; the object is looked up on next use.
    void SetId(uint32_t id);
    void Resolve();

    int IsValid() const { return mId != 0 && mpObject != nullptr; }
    Object* GetPointer() const { return mpObject; }
    uint32_t GetId() const { return mId; }
    int GetRefCount() const;
    int IsA(uint32_t classId) const;

    bool operator==(const ObjectRefBase& other) const { return mId == other.mId; }

protected:
    void Release();

    uint32_t mId = 0;
    Object* mpObject = nullptr;
};

// The typed handle game code uses. The object behind it is expected to be a T (unchecked).
template <class T>
class ObjectRef : public ObjectRefBase {
public:
    ObjectRef() = default;
    ObjectRef(T* object) : ObjectRefBase(object) {}
    ObjectRef(const ObjectRef& other) : ObjectRefBase(other) {}
    template <class U>
    ObjectRef(const ObjectRef<U>& other) : ObjectRefBase(other)
    {
    }

    ObjectRef& operator=(const ObjectRef& other)
    {
        ObjectRefBase::operator=(other);
        return *this;
    }

    T* Get()
    {
        if (mpObject == nullptr)
            Resolve();
        return static_cast<T*>(mpObject);
    }
    T* operator->() { return Get(); }
};

} // namespace hxGame
