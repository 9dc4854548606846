#pragma once

#include "platform/sound/mixer/Command.h"
#include "platform/sound/mixer/SpscRing.h"
#include "platform/sound/mixer/Voice.h"

#include <atomic>
#include <memory>

namespace hxSound {

// The real-time half of the system: a fixed set of voices, the command queue that feeds them
// and the ring that reports played frames back. Mix never locks, waits, allocates or reads files.
class Mixer {
public:
    Mixer(int voices, size_t commandCapacity, size_t spanCapacity);

    // Game thread, one at a time.
    bool Push(const Command& command) { return mCommands.Push(command); }
    bool PopSpan(PlayedSpan& span) { return mSpans.Pop(span); }
    Voice& VoiceAt(int index) { return mVoices[static_cast<size_t>(index)]; }
    void SetMasterGain(float gain) { mMasterGain.store(gain, std::memory_order_relaxed); }
    // The serial of the last command whose effects a finished mix has seen.
    uint64_t AppliedSerial() const { return mApplied.load(std::memory_order_acquire); }
    uint32_t TakeLostSpans() { return mLostSpans.exchange(0, std::memory_order_relaxed); }

    // The thread that pulls sound.
    void Mix(float* out, uint32_t frames);

private:
    std::unique_ptr<Voice[]> mVoices;
    int mVoiceCount;
    SpscRing<Command> mCommands;
    SpscRing<PlayedSpan> mSpans;
    std::atomic<float> mMasterGain{1.0f};
    std::atomic<uint64_t> mApplied{0};
    std::atomic<uint32_t> mLostSpans{0};
};

} // namespace hxSound
