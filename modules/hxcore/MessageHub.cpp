#include "hxcore/MessageHub.h"

#include "hxcore/Containers.h"

MessageHub& MessageHub::GetInstance()
{
    static MessageHub hub;
    return hub;
}

MessageHub& GetMessageHub() { return MessageHub::GetInstance(); }

void MessageHub::Add(std::uint32_t messageId, std::unique_ptr<hxCore::MessageListener> listener)
{
    auto subscription = std::make_shared<Subscription>();
    subscription->listener = std::move(listener);
    mLists[messageId].push_back(std::move(subscription));
}

void MessageHub::Remove(std::uint32_t messageId, const hxCore::MessageListener& probe)
{
    const auto found = mLists.find(messageId);
    if (found == mLists.end())
        return;
    std::erase_if(found->second, [&probe](const std::shared_ptr<Subscription>& s) {
        if (!s->listener->IsEqual(probe))
            return false;
        s->live = false;
        return true;
    });
    // An id nobody listens to keeps no memory (sends in progress hold copies of their lists).
    if (found->second.empty()) {
        mLists.erase(found);
        hxCore::ReleaseIfEmpty(mLists);
    }
}

void MessageHub::Send(std::uint32_t messageId, std::uintptr_t arg1, std::uintptr_t arg2)
{
    const auto found = mLists.find(messageId);
    if (found == mLists.end())
        return;
    // A copy: the list may change under the calls, and what was removed must stay alive until then.
    const SubscriptionList snapshot = found->second;
    for (const std::shared_ptr<Subscription>& s : snapshot)
        if (s->live)
            s->listener->Invoke(messageId, arg1, arg2);
}
