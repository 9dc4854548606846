// The system's side of the mixer: commands out, reports of played frames in, streams decoded
// ahead and memory the mixer may still read kept until it has let go.

#include "platform/sound/System.h"

#include <algorithm>

namespace hxSound {

void System::Feed()
{
    auto lock = Lock();
    SendBacklog();
    for (const std::unique_ptr<Channel>& channel : mChannels)
        channel->Feed();
}

void System::Send(Command command)
{
    command.serial = ++mSerial;
    if (mBacklog.empty() && mMixer->Push(command))
        return;
    // The queue is full only when the output has not pulled for long: keep the order, lose nothing.
    mBacklog.push_back(command);
    SendBacklog();
}

void System::SendBacklog()
{
    size_t sent = 0;
    while (sent < mBacklog.size() && mMixer->Push(mBacklog[sent]))
        ++sent;
    mBacklog.erase(mBacklog.begin(), mBacklog.begin() + static_cast<std::ptrdiff_t>(sent));
}

void System::TakeSpans()
{
    PlayedSpan span;
    while (mMixer != nullptr && mMixer->PopSpan(span)) {
        Channel& channel = *mChannels[static_cast<size_t>(span.channel)];
        if (channel.mSound == nullptr || channel.mEpoch != span.epoch || channel.mCallback == nullptr)
            continue;
        const auto& points = channel.mSound->mSyncPoints;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i]->offset >= span.from && points[i]->offset <= span.to)
                mSyncEvents.push_back(
                    {&channel, channel.mCallback, channel.mCallbackData, static_cast<int>(i), points[i]->offset});
    }
}

void System::FreeRetired()
{
    const uint64_t applied = mMixer != nullptr ? mMixer->AppliedSerial() : 0;
    std::erase_if(mRetired, [applied](const Retired& retired) { return retired.serial <= applied; });
}

void System::UpdateMixes(bool onlyThreeD)
{
    for (const std::unique_ptr<Channel>& channel : mChannels)
        if (channel->mSound != nullptr && (!onlyThreeD || (channel->mMode & Mode3D)))
            channel->UpdateMix();
}

void System::Mix(float* out, uint32_t frames)
{
    if (mMixer != nullptr)
        mMixer->Mix(out, frames);
    else
        std::fill_n(out, size_t{frames} * 2, 0.0f);
}

PcmRing& System::RingFor(Sound& sound)
{
    if (sound.mRing == nullptr) {
        uint32_t capacity = 1024;
        while (capacity < 2 * FeedTarget(sound))
            capacity <<= 1;
        sound.mRing = std::make_unique<PcmRing>(capacity);
    }
    return *sound.mRing;
}

uint32_t System::FeedTarget(const Sound& sound) const
{
    // The output's latency at the stream's own rate, twice over for doppler and late updates.
    const uint64_t frames = uint64_t{mOutput->LatencyFrames()} * static_cast<uint64_t>(sound.mRate) * 2 /
                            static_cast<uint64_t>(mOutput->Rate());
    return static_cast<uint32_t>(std::clamp<uint64_t>(frames, 256, 1u << 20));
}

void System::ReleaseSound(Sound* sound)
{
    for (const std::unique_ptr<Channel>& channel : mChannels)
        if (channel->mSound == sound)
            channel->Halt();
    mRetired.push_back({mSerial, std::move(sound->mData), std::move(sound->mRing)});
    std::erase_if(mSounds, [sound](const std::unique_ptr<Sound>& held) { return held.get() == sound; });
    FreeRetired();
}

} // namespace hxSound
