#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace hxSound {

// Decoded stereo float frames of one stream, each with its frame number in the sound, written
// ahead by the game thread and read by the mixer. Indices count up forever; a slot is index & mask.
class PcmRing {
public:
    static constexpr uint64_t kNoEnd = UINT64_MAX;

    // capacity is a power of two.
    explicit PcmRing(uint32_t capacity)
        : mMask(capacity - 1),
          mFrames(std::make_unique<float[]>(2 * size_t{capacity})),
          mPositions(std::make_unique<uint32_t[]>(capacity))
    {
    }

    uint32_t Capacity() const { return mMask + 1; }

    // Producer (game thread).
    uint64_t WriteIndex() const { return mWrite.load(std::memory_order_relaxed); }
    // Frames before this the mixer has let go of.
    uint64_t Consumed() const { return mRead.load(std::memory_order_acquire); }
    void Put(uint64_t index, float left, float right, uint32_t position)
    {
        float* frame = &mFrames[2 * (index & mMask)];
        frame[0] = left;
        frame[1] = right;
        mPositions[index & mMask] = position;
    }
    void Publish(uint64_t write) { mWrite.store(write, std::memory_order_release); }
    // The stream has nothing after the frame before end.
    void MarkEnd(uint64_t end) { mEnd.store(end, std::memory_order_release); }

    // Consumer (mixer).
    uint64_t ReadIndex() const { return mRead.load(std::memory_order_relaxed); }
    uint64_t Available() const { return mWrite.load(std::memory_order_acquire); }
    uint64_t End() const { return mEnd.load(std::memory_order_acquire); }
    void Consume(uint64_t read) { mRead.store(read, std::memory_order_release); }
    const float* Frame(uint64_t index) const { return &mFrames[2 * (index & mMask)]; }
    uint32_t Position(uint64_t index) const { return mPositions[index & mMask]; }

private:
    const uint32_t mMask;
    std::unique_ptr<float[]> mFrames;
    std::unique_ptr<uint32_t[]> mPositions;
    alignas(64) std::atomic<uint64_t> mWrite{0};
    alignas(64) std::atomic<uint64_t> mRead{0};
    std::atomic<uint64_t> mEnd{kNoEnd};
};

} // namespace hxSound
