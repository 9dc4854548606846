/*
 * Plays a PCM streamer through a looping engine sound that serves as a ring buffer. The
 * constructor sizes and creates the ring, Play starts it on a channel and resets the write state,
 * and each WriteBlock moves up to one block from the streamer to the write position. The staging
 * block, write position and byte total live in the sample, not in the channel, so a new play
 * starts them over for every channel of the sample. WriteBlock gives nothing until Play has sized
 * the staging block.
 */
#include "hxflashui/Sound/FUISoundStreamerSample.h"

#include "hxaudio/AudioData/PC/PCSoundEffect.h"
#include "hxaudio/AudioManager.h"
#include "hxflashui/Sound/FUIAudioModule.h"
#include "hxflashui/Sound/FUISoundChannel.h"

#include <cstring>

namespace hxFlashUI {

namespace {

// User-created, software, looping.
constexpr std::uint32_t kRingMode = hxSound::OpenUser | hxSound::Software | hxSound::LoopNormal;
constexpr std::uint32_t kRingMilliseconds = 2000;
constexpr std::uint32_t kBlockMilliseconds = 400;

} // namespace

FUISoundStreamerSample::FUISoundStreamerSample(FUIAudioModule* renderer, hxUiKit::PcmStreamer* streamer,
                                               std::uint32_t channels, std::uint32_t rate,
                                               hxUiKit::SoundRenderer::PcmFormat format)
    : FUISoundSample(renderer),
      mStreamer(streamer),
      mChannels(channels),
      mRate(rate > 0 ? rate : 1),
      mBits(format == hxUiKit::SoundRenderer::ePcmS16 ? 16u : 32u),
      // The rate in whole thousands: the ring is a little under two seconds at 44.1 kHz.
      mRingSize(rate / 1000 * (mBits / 8) * channels * kRingMilliseconds),
      mBlockSize(rate * kBlockMilliseconds / 1000 * (mBits / 8) * channels)
{
    // Leaving here keeps mpSound null, so Play returns null and WriteBlock returns 0. A rate below
    // 1000 would also make the ring size zero, as rate / 1000 is then 0, and WriteBlock takes its
    // position modulo that size.
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000)
        return;
    hxAudio::SoundCreateInfo record;
    // For 44100 Hz stereo 16-bit the ring is 44 * 2 * 2 * 2000 = 352000 bytes and a block is 17640
    // * 4 = 70560, so blocks don't divide the ring evenly and some wrap past its end.
    record.length = mRingSize;
    record.numChannels = static_cast<int>(channels);
    record.defaultFrequency = static_cast<int>(rate);
    record.format = mBits == 16 ? hxSound::SampleFormat::Pcm16 : hxSound::SampleFormat::PcmFloat;
    auto* ring = hxAudio::PCSoundEffect::Create();
    mpSound = ring;
    if (ring->CreateCustom(record, kRingMode) != hxSound::Ok) {
        ring->Unload();
        delete ring;
        mpSound = nullptr;
    }
}

hxUiKit::SoundChannel* FUISoundStreamerSample::Play(bool paused)
{
    hxAudio::AudioManager* manager = mpRenderer ? mpRenderer->GetAudioManager() : nullptr;
    if (!mpSound || !manager)
        return nullptr;
    const int id = manager->PlaySoundEffect(mpSound, -2, true, 1.0f, 0.5f);
    if (id == -1)
        return nullptr;
    manager->PauseSoundEffect(id, paused);
    // Each play fills the ring afresh from the engine channel's start.
    mBlock.assign(mBlockSize, 0);
    mWritePosition = 0;
    mTotalWritten = 0;
    mpRenderer->OpenStreamSource(mStreamer.Get());
    auto* channel = new FUISoundStreamChannel(mpRenderer, this, id);
    mpRenderer->AttachChannel(channel);
    return channel;
}

std::uint32_t FUISoundStreamerSample::WriteBlock()
{
    if (!mpSound || mBlock.size() != mBlockSize)
        return 0;
    // The streamer's count is capped at the block size, so the copy below can't run past the
    // staging buffer.
    const std::uint32_t produced = std::min(mStreamer->ReadPcm(mBlock.data(), mBlockSize), mBlockSize);
    void *first = nullptr, *second = nullptr;
    std::uint32_t firstLength = 0, secondLength = 0;
    // A whole block is locked even when less was produced. At 44100 Hz stereo 16-bit, a block
    // written at 282240 has 69760 bytes up to the ring's end and 800 more at its start, hence the
    // two pieces.
    if (!mpSound->Lock(mWritePosition, mBlockSize, &first, &second, &firstLength, &secondLength))
        return 0;
    // The block's bytes go in order over the two pieces; the rest of the block is silence.
    std::uint32_t copied = 0;
    for (auto [piece, length] : {std::pair{first, firstLength}, std::pair{second, secondLength}}) {
        if (!piece)
            continue;
        // Once all produced bytes are copied this is 0, and the piece becomes silence throughout;
        // zero bytes are silence in both 16-bit and float PCM.
        const std::uint32_t take = std::min(length, produced - copied);
        std::memcpy(piece, mBlock.data() + copied, take);
        std::memset(static_cast<std::uint8_t*>(piece) + take, 0, length - take);
        copied += take;
    }
    mpSound->Unlock(first, second, firstLength, secondLength);
    // Moves on by the bytes produced, not by the block, so the next write replaces the silent
    // tail. From 282240 a full block gives 352800 % 352000 = 800.
    mWritePosition = static_cast<std::uint32_t>((mWritePosition + static_cast<std::uint64_t>(produced)) % mRingSize);
    mTotalWritten += produced;
    mSilent = mSilent && produced == 0;
    return produced;
}

bool FUISoundStreamerSample::SetPosition(float seconds)
{
    if (!mStreamer->SetPosition(seconds))
        return false;
    // The total restarts with the streamer's new position, but the write position stays, so new
    // PCM follows what the ring already holds.
    mTotalWritten = 0;
    return true;
}

void FUISoundStreamerSample::ClearRing()
{
    // A channel waiting on a spent streamer asks again and again: one clearing is enough.
    void *first = nullptr, *second = nullptr;
    std::uint32_t firstLength = 0, secondLength = 0;
    // A lock from 0 over the full size doesn't wrap, so the first piece covers the whole ring.
    if (mSilent || !mpSound || !mpSound->Lock(0, mRingSize, &first, &second, &firstLength, &secondLength))
        return;
    std::memset(first, 0, firstLength);
    mpSound->Unlock(first, second, firstLength, secondLength);
    mSilent = true;
}

std::uint64_t FUISoundStreamerSample::ToMicroseconds(std::uint64_t bytes) const
{
    // Goes through whole frames: 70560 bytes of 16-bit stereo are 17640 frames, which at 44100 Hz
    // make 400000 microseconds.
    return mChannels > 0 ? bytes * 8 / mBits / mChannels * 1000000 / mRate : 0;
}

} // namespace hxFlashUI
