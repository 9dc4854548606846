#pragma once

#include "hxcore/MessageListener.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The process-wide broadcast channel: a message id (the name id of the message's name) reaches
// every subscribed member function at once, in subscription order. Main thread only.
class MessageHub {
public:
    static MessageHub& GetInstance();

    // Subscribing the same pair twice makes it be called twice per send.
    template <class T>
    void Subscribe(std::uint32_t messageId, T* object, typename hxCore::MessageListenerFunc<T>::Method method)
    {
        Add(messageId, std::make_unique<hxCore::MessageListenerFunc<T>>(object, method));
    }

    // Removes every subscription of the pair to that id.
    template <class T>
    void Unsubscribe(std::uint32_t messageId, T* object, typename hxCore::MessageListenerFunc<T>::Method method)
    {
        Remove(messageId, hxCore::MessageListenerFunc<T>(object, method));
    }

    // Calls the listeners subscribed when the send begins that are still subscribed when their turn
    // comes; listeners may subscribe, unsubscribe and send from inside their call.
    void Send(std::uint32_t messageId, std::uintptr_t arg1, std::uintptr_t arg2);

private:
    // Shared with the sends in progress, so a listener removed during its own call outlives it.
    struct Subscription {
        std::unique_ptr<hxCore::MessageListener> listener;
        bool live = true;
    };
    using SubscriptionList = std::vector<std::shared_ptr<Subscription>>;

    void Add(std::uint32_t messageId, std::unique_ptr<hxCore::MessageListener> listener);
    void Remove(std::uint32_t messageId, const hxCore::MessageListener& probe);

    std::unordered_map<std::uint32_t, SubscriptionList> mLists;
};

MessageHub& GetMessageHub();
