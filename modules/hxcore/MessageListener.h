#pragma once

#include <cstdint>

namespace hxCore {

// A member function of one object, called by the message hub with the message id and two
// pointer-sized arguments whose meaning each sender fixes.
class MessageListener {
public:
    virtual ~MessageListener() = default;

    virtual int Invoke(std::uint32_t messageId, std::uintptr_t arg1, std::uintptr_t arg2) = 0;
    // Both bind the same member function of the same object (false for a listener of another class).
    virtual bool IsEqual(const MessageListener& other) const = 0;
    virtual bool IsSameObject(const MessageListener& other) const = 0;
};

template <class T>
class MessageListenerFunc : public MessageListener {
public:
    using Method = int (T::*)(std::uint32_t messageId, std::uintptr_t arg1, std::uintptr_t arg2);

    MessageListenerFunc(T* object, Method method) : mpObject(object), mMethod(method) {}

    int Invoke(std::uint32_t messageId, std::uintptr_t arg1, std::uintptr_t arg2) override
    {
        return (mpObject->*mMethod)(messageId, arg1, arg2);
    }

    bool IsEqual(const MessageListener& other) const override
    {
        const auto* same = dynamic_cast<const MessageListenerFunc*>(&other);
        return same && same->mpObject == mpObject && same->mMethod == mMethod;
    }

    bool IsSameObject(const MessageListener& other) const override
    {
        const auto* same = dynamic_cast<const MessageListenerFunc*>(&other);
        return same && same->mpObject == mpObject;
    }

private:
    T* mpObject;
    Method mMethod;
};

} // namespace hxCore
