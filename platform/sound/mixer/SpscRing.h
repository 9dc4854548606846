#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace hxSound {

// A fixed ring between one producer thread and one consumer thread. Neither side locks, waits
// or allocates; a full ring refuses the item and an empty one answers false.
template <typename T>
class SpscRing {
public:
    // capacity is rounded up to a power of two.
    explicit SpscRing(size_t capacity) : mMask(RoundUp(capacity) - 1), mSlots(std::make_unique<T[]>(mMask + 1)) {}

    bool Push(const T& item)
    {
        const size_t tail = mTail.load(std::memory_order_relaxed);
        if (tail - mHead.load(std::memory_order_acquire) > mMask)
            return false;
        mSlots[tail & mMask] = item;
        mTail.store(tail + 1, std::memory_order_release);
        return true;
    }

    bool Pop(T& item)
    {
        const size_t head = mHead.load(std::memory_order_relaxed);
        if (head == mTail.load(std::memory_order_acquire))
            return false;
        item = mSlots[head & mMask];
        mHead.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    static size_t RoundUp(size_t capacity)
    {
        size_t size = 1;
        while (size < capacity)
            size <<= 1;
        return size;
    }

    const size_t mMask;
    std::unique_ptr<T[]> mSlots;
    alignas(64) std::atomic<size_t> mHead{0}; // next to pop, moved by the consumer
    alignas(64) std::atomic<size_t> mTail{0}; // next to push, moved by the producer
};

} // namespace hxSound
