#pragma once

#include "Objects/Actor/Actor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One receiver of a trigger's messages. The entry holds a reference on its receiver.
struct TriggerListener {
    hxGame::ObjectRef<MapObject> mTarget;
    int32_t mOnActivate = 0; // non-zero: heard on Fire; zero: heard on Release
    uint32_t mMessageId = 0;
};

// An actor with two states, 1 deactivated (the rest state) and 0 activated, and an ordered list of
// receivers. Fire activates it and Release deactivates it; each sends its message at once, in
// subscription order, to every receiver that subscribed for that change. A receiver the object
// manager has destroyed hears nothing more and leaves the list.
class BaseTrigger : public Actor {
    HX_CLASS(BaseTrigger)

public:
    static constexpr int32_t kActivated = 0;
    static constexpr int32_t kDeactivated = 1;

    // The trigger a record's reference names, or null. A reference to an object of another class is
    // dropped and logged, one to no object is dropped: the owner never hears from either.
    static BaseTrigger* ResolveReference(hxGame::ObjectRef<BaseTrigger>& reference, const hxGame::Object& owner,
                                         const char* property);

    void Render() override {}
    void OnDestroy() override;
    virtual int32_t GetState() const { return mState; }
    // The state last set, whatever a subclass's GetState tests.
    int32_t GetStoredState() const { return mState; }

    // No duplicate test: a receiver added twice hears twice.
    void AddListener(const hxGame::ObjectRef<MapObject>& target, int32_t onActivate, uint32_t messageId);
    // Erases the first entry of that receiver only.
    void RemoveListener(const hxGame::ObjectRefBase& target);
    void ClearListeners() { mListeners.clear(); }
    size_t GetListenerCount() const { return mListeners.size(); }

    // Neither compares with the previous state: every call delivers again.
    void Fire();
    void Release();

protected:
    int32_t mState = kDeactivated;

private:
    void Deliver(bool onActivate);

    std::vector<TriggerListener> mListeners;
};
