#pragma once

#include "platform/sound/mixer/Command.h"
#include "platform/sound/mixer/SpscRing.h"

#include <atomic>
#include <cstdint>

namespace hxSound {

// Where a voice reports the frames it played; a full ring loses the report and counts it.
struct SpanSink {
    SpscRing<PlayedSpan>& spans;
    std::atomic<uint32_t>& lost;
};

// The mixer's half of a channel. Only the mixing thread touches its playback state; the game
// thread writes the live gains and reads the published position and end.
class Voice {
public:
    static constexpr uint64_t kOne = uint64_t{1} << 32; // one frame in 32.32 fixed point

    // Game thread.
    void SetMix(float left, float right, double step);
    // epoch << 32 | the frame being played.
    uint64_t Published() const { return mPublished.load(std::memory_order_acquire); }
    // The position epoch of the last play that ran out.
    uint32_t EndedEpoch() const { return mEndedEpoch.load(std::memory_order_acquire); }

    // Mixing thread.
    void Apply(const Command& command);
    void Mix(float* out, uint32_t frames, float master, SpanSink& sink);

private:
    void MixSample(float* out, uint32_t frames, float left, float right, uint64_t step, SpanSink& sink);
    void MixStream(float* out, uint32_t frames, float left, float right, uint64_t step, SpanSink& sink);
    bool Looping() const { return mLoop.on && mLoop.count != 0; }
    // The last frame before the cursor wraps or the play ends.
    uint32_t SpanLast() const;
    void Passed(uint32_t last, SpanSink& sink);
    void End(uint32_t last, SpanSink& sink);
    void Publish(uint32_t frame) { mPublished.store(uint64_t{mEpoch} << 32 | frame, std::memory_order_release); }

    int mChannel = 0;
    bool mActive = false;
    bool mPaused = false;
    bool mSync = false;
    uint32_t mPlay = 0;
    uint32_t mEpoch = 0;
    VoiceSource mSource;
    LoopSettings mLoop;
    uint64_t mCursor = 0;   // samples: frame and fraction; streams: fraction only
    uint32_t mSyncFrom = 0; // first frame not yet reported
    uint32_t mLastFrame = 0;

    std::atomic<float> mLeft{0.0f};
    std::atomic<float> mRight{0.0f};
    std::atomic<uint64_t> mStep{kOne};
    std::atomic<uint64_t> mPublished{0};
    std::atomic<uint32_t> mEndedEpoch{0};
};

} // namespace hxSound
