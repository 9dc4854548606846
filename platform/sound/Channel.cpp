/*
 * Lets the game steer a playing voice and the master group. A channel call takes the system lock,
 * confirms the play is still alive, then updates the channel's own copy of the setting. Pause and
 * loop changes go on to the mixer as commands, a seek goes through Seek, and volume, pan, mute and
 * 3D changes reach the voice through UpdateMix. Getters answer from the channel's copy, except the
 * position, which prefers what the mixer last published.
 */
#include "platform/sound/Channel.h"

#include "platform/sound/System.h"

#include <algorithm>

namespace hxSound {

// Busy may halt a play the mixer has finished, so the lock is taken before the test and held until
// body returns; otherwise the play could change between the two.
template <typename Body>
Result Channel::WhenBusy(Body&& body)
{
    auto lock = mSystem.Lock();
    if (!Busy())
        return ErrInvalidHandle;
    return body();
}

Result Channel::Stop()
{
    return WhenBusy([&] {
        Halt();
        return Ok;
    });
}

Result Channel::SetPaused(bool paused)
{
    return WhenBusy([&] {
        mPaused = paused;
        // Send fills in kind, channel, play and epoch; only the payload is set here.
        Command fields;
        fields.flag = paused;
        Send(Command::Kind::Pause, fields);
        return Ok;
    });
}

Result Channel::GetPaused(bool* paused)
{
    *paused = false;
    return WhenBusy([&] {
        *paused = mPaused;
        return Ok;
    });
}

// Asks Busy directly because idle is an answer here, not an error. A paused play still counts as
// playing.
Result Channel::IsPlaying(bool* playing)
{
    auto lock = mSystem.Lock();
    *playing = Busy();
    return Ok;
}

Result Channel::SetPosition(uint32_t position, TimeUnit unit)
{
    return WhenBusy([&] {
        uint32_t frame = 0;
        const Result result = mSound->ToFrames(position, unit, &frame);
        if (result != Ok)
            return result;
        // A sound of 1000 frames accepts 0 to 999. With an unknown length nothing can be checked
        // here, and a stream's decoder decides in Seek.
        if (mSound->mLengthFrames != Decoder::kUnknownLength && frame >= mSound->mLengthFrames)
            return ErrInvalidParam;
        return Seek(frame);
    });
}

Result Channel::GetPosition(uint32_t* position, TimeUnit unit)
{
    *position = 0;
    return WhenBusy([&] {
        // Until the mixer has taken the last start or seek, the play is where that put it.
        const uint64_t published = mSystem.mMixer->VoiceAt(mIndex).Published();
        // The high half of the published word is the epoch, the low half the frame. After a seek
        // to 500 under epoch 7, a word still marked 6 yields 500; one marked 7 with frame 620
        // yields 620.
        const uint32_t frame =
            static_cast<uint32_t>(published >> 32) == mEpoch ? static_cast<uint32_t>(published) : mPosition;
        return mSound->FromFrames(frame, unit, position);
    });
}

// For a stream, Feed counts mLoopCount down as it decodes, so this replaces the passes still to be
// decoded; a count of 2 gives three passes in all.
Result Channel::SetLoopCount(int count)
{
    return WhenBusy([&] {
        if (count < -1)
            return ErrInvalidParam;
        mLoopCount = count;
        Command fields;
        fields.loop.count = count;
        Send(Command::Kind::LoopCount, fields);
        return Ok;
    });
}

Result Channel::SetLoopPoints(uint32_t start, TimeUnit startUnit, uint32_t end, TimeUnit endUnit)
{
    return WhenBusy([&] {
        uint32_t first = 0;
        uint32_t last = 0;
        // Both points are converted and checked before either is stored, so a refused call leaves
        // the old loop whole.
        if (mSound->ToFrames(start, startUnit, &first) != Ok || mSound->ToFrames(end, endUnit, &last) != Ok)
            return ErrInvalidParam;
        // The end is inclusive: 1000 frames loop in full as 0 to 999, and equal points loop a
        // single frame.
        if (first > last || (mSound->mLengthFrames != Decoder::kUnknownLength && last >= mSound->mLengthFrames))
            return ErrInvalidParam;
        mLoopStart = first;
        mLoopEnd = last;
        Command fields;
        fields.loop.start = first;
        fields.loop.end = last;
        Send(Command::Kind::LoopPoints, fields);
        return Ok;
    });
}

// Takes over only the loop bits, and a mode without them keeps the current ones. The count is left
// alone: a stream started without LoopNormal has count 0 and also needs SetLoopCount before Feed
// loops it.
Result Channel::SetMode(uint32_t mode)
{
    return WhenBusy([&] {
        constexpr uint32_t kLoop = LoopOff | LoopNormal;
        if (mode & kLoop)
            mMode = (mMode & ~kLoop) | (mode & kLoop);
        Command fields;
        fields.flag = (mMode & LoopNormal) != 0;
        Send(Command::Kind::LoopMode, fields);
        return Ok;
    });
}

Result Channel::GetVolume(float* volume)
{
    *volume = 0.0f;
    return WhenBusy([&] {
        *volume = mVolume;
        return Ok;
    });
}

Result Channel::SetVolume(float volume)
{
    return WhenBusy([&] {
        mVolume = std::clamp(volume, 0.0f, 1.0f);
        UpdateMix();
        return Ok;
    });
}

Result Channel::GetPan(float* pan)
{
    *pan = 0.0f;
    return WhenBusy([&] {
        *pan = mPan;
        return Ok;
    });
}

// Pan only lowers the opposite side: 0.5 gives left half gain and right full gain. On a 3D channel
// the placement's pan is used instead.
Result Channel::SetPan(float pan)
{
    return WhenBusy([&] {
        mPan = std::clamp(pan, -1.0f, 1.0f);
        UpdateMix();
        return Ok;
    });
}

Result Channel::GetMute(bool* mute)
{
    *mute = false;
    return WhenBusy([&] {
        *mute = mMute;
        return Ok;
    });
}

// mVolume keeps its value while muted, so unmuting restores it.
Result Channel::SetMute(bool mute)
{
    return WhenBusy([&] {
        mMute = mute;
        UpdateMix();
        return Ok;
    });
}

Result Channel::SetPriority(int priority)
{
    return WhenBusy([&] {
        if (priority < 0 || priority > 256)
            return ErrInvalidParam;
        mPriority = priority;
        return Ok;
    });
}

// The index is fixed at construction, so this needs no lock and idle channels answer too.
Result Channel::GetIndex(int* index)
{
    *index = mIndex;
    return Ok;
}

Result Channel::SetUserData(void* userData)
{
    return WhenBusy([&] {
        mUserData = userData;
        return Ok;
    });
}

Result Channel::GetUserData(void** userData)
{
    *userData = nullptr;
    return WhenBusy([&] {
        *userData = mUserData;
        return Ok;
    });
}

// Both change under one lock, so a callback is not paired with another's data.
Result Channel::SetCallback(ChannelCallback callback, void* callbackData)
{
    return WhenBusy([&] {
        mCallback = callback;
        mCallbackData = callbackData;
        return Ok;
    });
}

// A null argument keeps the previous vector. The values affect the mix only when the channel's
// mode has Mode3D.
Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    return WhenBusy([&] {
        if (position != nullptr)
            mPosition3D = *position;
        if (velocity != nullptr)
            mVelocity3D = *velocity;
        UpdateMix();
        return Ok;
    });
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    return WhenBusy([&] {
        if (minDistance <= 0.0f || maxDistance < minDistance)
            return ErrInvalidParam;
        mMinDistance = minDistance;
        mMaxDistance = maxDistance;
        UpdateMix();
        return Ok;
    });
}

Result ChannelGroup::GetVolume(float* volume)
{
    auto lock = mSystem.Lock();
    *volume = mVolume;
    return Ok;
}

Result ChannelGroup::SetVolume(float volume)
{
    auto lock = mSystem.Lock();
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    UpdateGain();
    return Ok;
}

Result ChannelGroup::GetMute(bool* mute)
{
    auto lock = mSystem.Lock();
    *mute = mMute;
    return Ok;
}

Result ChannelGroup::SetMute(bool mute)
{
    auto lock = mSystem.Lock();
    mMute = mute;
    UpdateGain();
    return Ok;
}

// Callers hold the system lock. Without a mixer the settings are just kept, and a later call
// passes them on.
void ChannelGroup::UpdateGain()
{
    if (mSystem.mMixer != nullptr)
        mSystem.mMixer->SetMasterGain(mMute ? 0.0f : mVolume);
}

} // namespace hxSound
