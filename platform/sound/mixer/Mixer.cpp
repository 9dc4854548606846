/*
 * Mixes one block of interleaved stereo floats. Queued commands are applied first, so they take
 * effect in this block, then each voice adds itself to the cleared buffer, and last the final
 * command's serial is published.
 */
#include "platform/sound/mixer/Mixer.h"

#include <algorithm>

namespace hxSound {

Mixer::Mixer(int voices, size_t commandCapacity, size_t spanCapacity)
    : mVoices(std::make_unique<Voice[]>(static_cast<size_t>(voices))),
      mVoiceCount(voices),
      mCommands(commandCapacity),
      mSpans(spanCapacity)
{
}

void Mixer::Mix(float* out, uint32_t frames)
{
    std::fill_n(out, size_t{frames} * 2, 0.0f);
    Command command;
    // Zero means no command came, which leaves mApplied unchanged.
    uint64_t applied = 0;
    while (mCommands.Pop(command)) {
        mVoices[static_cast<size_t>(command.channel)].Apply(command);
        applied = command.serial;
    }
    const float master = mMasterGain.load(std::memory_order_relaxed);
    SpanSink sink{mSpans, mLostSpans};
    for (int i = 0; i < mVoiceCount; ++i)
        mVoices[static_cast<size_t>(i)].Mix(out, frames, master, sink);
    // Only now is nothing that a stop released still in use.
    if (applied != 0)
        mApplied.store(applied, std::memory_order_release);
}

} // namespace hxSound
