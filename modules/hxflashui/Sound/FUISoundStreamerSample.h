#pragma once

#include "hxflashui/Sound/FUISoundSample.h"

#include <vector>

namespace hxFlashUI {

// PCM from a streamer played through a looping engine sound used as a ring of about two seconds;
// blocks of 400 ms are staged and copied in as the channel's cursor needs them.
class FUISoundStreamerSample final : public FUISoundSample {
public:
    FUISoundStreamerSample(FUIAudioModule* renderer, hxUiKit::PcmStreamer* streamer, std::uint32_t channels,
                           std::uint32_t rate, hxUiKit::SoundRenderer::PcmFormat format);

    hxUiKit::SoundChannel* Play(bool paused) override;

    // Reads up to one block from the streamer into the ring; the bytes it produced.
    std::uint32_t WriteBlock();
    // The streamer moves there; false when it refuses.
    bool SetPosition(float seconds);
    void ClearRing();
    // Microseconds of PCM in a byte count.
    std::uint64_t ToMicroseconds(std::uint64_t bytes) const;

    hxUiKit::PcmStreamer* GetStreamer() const { return mStreamer.Get(); }
    std::uint32_t GetRingSize() const { return mRingSize; }
    std::uint32_t GetBlockSize() const { return mBlockSize; }
    std::uint32_t GetWritePosition() const { return mWritePosition; }
    std::uint64_t GetTotalWritten() const { return mTotalWritten; }
    std::uint32_t GetRate() const { return mRate; }
    std::uint32_t GetFrameBytes() const { return mBits / 8 * mChannels; }

private:
    hxUiKit::Ref<hxUiKit::PcmStreamer> mStreamer;
    std::uint32_t mChannels, mRate, mBits;
    std::uint32_t mRingSize, mBlockSize;
    std::vector<std::uint8_t> mBlock; // staging
    std::uint32_t mWritePosition = 0;
    std::uint64_t mTotalWritten = 0;
    bool mSilent = false; // cleared, and nothing written since
};

} // namespace hxFlashUI
