#pragma once

#include "hxcore/Hash.h"
#include "hxgame/Objects/IntrusivePtrBase.h"

#include <cstdint>

namespace hxGame {

struct ClassInfo;

// Base of every game object. The object manager creates objects through the class registry;
// the constructor takes the id and name the manager has pending and registers the object.
// Objects are deleted when their last reference (handle or list entry) goes.
class Object : public intrusive_ptr_base<Object, HandleZeroObjectReference<Object>> {
public:
    static constexpr uint32_t kNameSize = 64;
    static constexpr uint32_t sClassId = CRC32String("hxGame::Object");

    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual int IsA(uint32_t classId) const;
    virtual uint32_t GetClassId() const;
    virtual const char* GetClassName() const;
    virtual void PostConstruct();

    virtual void Update(float seconds);
    virtual void Render();
    virtual void DebugRender(float seconds);
    virtual void HandleMessage(uint32_t a, uint32_t b, uint32_t c);
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void OnCreate();
    virtual void OnDestroy();

    void SetActive(int active);
    int IsActive() const { return mActive; }
    void SetVisible(int visible) { mVisible = visible; }
    int IsVisible() const { return mVisible; }
    void SetPaused(int paused) { mPaused = paused; }
    int IsPaused() const { return mPaused; }
    void SetSerialisable(int serialisable) { mSerialisable = serialisable; }
    int IsSerialisable() const { return mSerialisable; }
    int IsDebugRendered() const { return mDebugRender; }
    int IsUpdatable() const { return mActive && !mDead && !mPaused; }
    int IsDead() const { return mDead; }
    void SetDead() { mDead = 1; }

    uint32_t GetId() const { return mId; }
    const char* GetName() const { return mName; }
    void SetName(const char* name);
    uint32_t GetMetaTypeId() const { return mMetaTypeId; }
    void SetMetaTypeId(uint32_t id) { mMetaTypeId = id; }
    const ClassInfo* GetClassInfo() const { return mpClassInfo; }
    void SetClassInfo(ClassInfo* info) { mpClassInfo = info; }

protected:
    virtual ~Object();

    // Derived classes that draw debug shapes set this; the manager's debug pass reads it.
    int mDebugRender = 0;

private:
    friend struct HandleZeroObjectReference<Object>;

    int mActive = 0;
    int mVisible = 1;
    int mDead = 0;
    int mPaused = 0;
    int mSerialisable = 1;
    uint32_t mId = 0;
    uint32_t mMetaTypeId = 0;
    char mName[kNameSize] = {};
    ClassInfo* mpClassInfo = nullptr;
};

} // namespace hxGame
