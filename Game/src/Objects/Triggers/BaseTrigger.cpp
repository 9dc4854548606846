/*
 * Keeps a trigger's state and passes its changes to subscribed objects. Fire and Release store the
 * new state and then share one delivery routine, which picks the listeners registered for that
 * change and calls them directly, so their reactions run before the call returns. A helper for
 * owners turns a stored reference into a usable trigger or clears it.
 */
#include "Objects/Triggers/BaseTrigger.h"

#include "hxcore/Application.h"

#include <algorithm>

HX_REGISTER_CLASS(BaseTrigger, Actor, nullptr)

namespace {

bool IsDestroyed(const hxGame::ObjectRefBase& target)
{
    return target.GetPointer() != nullptr && target.GetPointer()->IsDead();
}

} // namespace

BaseTrigger* BaseTrigger::ResolveReference(hxGame::ObjectRef<BaseTrigger>& reference, const hxGame::Object& owner,
                                           const char* property)
{
    // Id 0 means that no trigger was named, which is no error.
    if (reference.GetId() == 0)
        return nullptr;
    reference.Resolve();
    const hxGame::Object* object = reference.GetPointer();
    // The class is checked on the plain object pointer before the typed one is handed out.
    if (object != nullptr && object->IsA(sClassId))
        return reference.Get();
    if (object != nullptr)
        hxCore::Print("ERROR!  %s: %s names %s, a %s, not a BaseTrigger: left out\n", owner.GetName(), property,
                      object->GetName(), object->GetClassName());
    reference.Reset();
    return nullptr;
}

void BaseTrigger::OnDestroy()
{
    ClearListeners();
    Actor::OnDestroy();
}

void BaseTrigger::AddListener(const hxGame::ObjectRef<MapObject>& target, int32_t onActivate, uint32_t messageId)
{
    mListeners.push_back({target, onActivate, messageId});
}

void BaseTrigger::RemoveListener(const hxGame::ObjectRefBase& target)
{
    const auto found = std::find_if(mListeners.begin(), mListeners.end(), [&](const TriggerListener& entry) {
        return entry.mTarget.GetId() == target.GetId();
    });
    if (found != mListeners.end())
        mListeners.erase(found);
}

void BaseTrigger::Fire()
{
    // Set before delivery, because a receiver may read the state while handling the message, as
    // AccumulationTrigger does when it counts.
    mState = kActivated;
    Deliver(true);
}

void BaseTrigger::Release()
{
    mState = kDeactivated;
    Deliver(false);
}

void BaseTrigger::Deliver(bool onActivate)
{
    // Resolved in the stored list, before the copy, so the clean-up at the end can also see which
    // receivers are dead.
    for (TriggerListener& entry : mListeners)
        entry.mTarget.Resolve();
    // Receivers may subscribe, unsubscribe, clear this trigger or destroy each other while they
    // handle a message: the walk goes over a copy, and each receiver is checked as it is reached.
    std::vector<TriggerListener> entries = mListeners;
    bool destroyedFound = false;
    for (TriggerListener& entry : entries) {
        MapObject* receiver = entry.mTarget.Get();
        if (!entry.mTarget.IsValid())
            continue;
        if (IsDestroyed(entry.mTarget)) {
            destroyedFound = true;
            continue;
        }
        if ((entry.mOnActivate != 0) == onActivate)
            receiver->ReceiveMessage(entry.mMessageId);
    }
    // Runs on the stored list after the walk, so entries that receivers added or removed meanwhile
    // keep their effect.
    if (destroyedFound)
        std::erase_if(mListeners, [](const TriggerListener& entry) { return IsDestroyed(entry.mTarget); });
}
