#include "platform/sound/Channel.h"

#include "platform/sound/System.h"

#include <algorithm>
#include <cstring>

namespace hxSound {
namespace {

void ReadFrame(const uint8_t* p, SampleFormat format, int channels, float frame[2])
{
    for (int c = 0; c < channels; ++c)
    {
        switch (format)
        {
        case SampleFormat::Pcm8: frame[c] = static_cast<int8_t>(p[c]) / 128.0f; break;
        case SampleFormat::Pcm16:
        {
            int16_t value;
            std::memcpy(&value, p + 2 * c, 2);
            frame[c] = value / 32768.0f;
            break;
        }
        case SampleFormat::PcmFloat: std::memcpy(&frame[c], p + 4 * c, 4); break;
        case SampleFormat::None: frame[c] = 0.0f; break;
        }
    }
    if (channels == 1)
        frame[1] = frame[0];
}

constexpr uint32_t kStreamChunkFrames = 4096;

} // namespace

// Every public operation holds the system lock and needs a busy channel.
#define HX_CHANNEL_BUSY()          \
    auto lock = mSystem.Lock();    \
    if (mSound == nullptr)         \
        return ErrInvalidHandle

void Channel::Start(Sound& sound)
{
    mSound = &sound;
    mPaused = false;
    mMute = false;
    mVolume = sound.mDefaultVolume;
    mPan = sound.mDefaultPan;
    mFrequency = sound.mDefaultFrequency;
    mPriority = sound.mDefaultPriority;
    mMode = sound.mMode;
    mLoopCount = (mMode & LoopNormal) ? -1 : 0;
    mLoopStart = 0;
    mLoopEnd = sound.mLengthFrames == Decoder::kUnknownLength ? Decoder::kUnknownLength - 1 : sound.mLengthFrames - 1;
    mUserData = nullptr;
    mCallback = nullptr;
    mCallbackData = nullptr;
    mPosition3D = {};
    mVelocity3D = {};
    mMinDistance = sound.mMinDistance;
    mMaxDistance = sound.mMaxDistance;
    if (sound.IsStream())
    {
        const uint32_t frames = sound.mDecoder != nullptr ? kStreamChunkFrames : 0;
        mStreamBuffer.resize(static_cast<size_t>(frames) * sound.FrameBytes());
    }
    if (Seek(0) != Ok)
        Halt();
}

void Channel::Halt()
{
    mSound = nullptr;
    mPaused = false;
    mCallback = nullptr;
    mCallbackData = nullptr;
    mUserData = nullptr;
}

Result Channel::Seek(uint32_t frame)
{
    if (mSound->IsStream())
    {
        const Result result = mSound->mDecoder->Seek(frame);
        if (result != Ok)
            return result;
        mStreamFrames = mStreamCursor = 0;
    }
    mNext = frame;
    if (!Prime())
        Halt();
    return Ok;
}

bool Channel::Prime()
{
    mFraction = 0.0;
    mEndB = false;
    if (!Fetch(mFrameA, &mPositionA))
        return false;
    if (!Fetch(mFrameB, &mPositionB))
    {
        mEndB = true;
        mFrameB[0] = mFrameB[1] = 0.0f;
    }
    return true;
}

bool Channel::FetchStream(float frame[2])
{
    if (mStreamCursor >= mStreamFrames)
    {
        uint32_t got = 0;
        if (mSound->mDecoder->Read(mStreamBuffer.data(), static_cast<uint32_t>(mStreamBuffer.size()), &got) != Ok)
            got = 0;
        mStreamFrames = got / mSound->FrameBytes();
        mStreamCursor = 0;
        if (mStreamFrames == 0)
            return false;
    }
    ReadFrame(mStreamBuffer.data() + static_cast<size_t>(mStreamCursor) * mSound->FrameBytes(), mSound->mFormat,
              mSound->mChannels, frame);
    ++mStreamCursor;
    return true;
}

bool Channel::Fetch(float frame[2], uint32_t* position)
{
    const bool looping = (mMode & LoopNormal) && mLoopCount != 0;
    const auto jumpToLoopStart = [this] {
        if (mLoopCount > 0)
            --mLoopCount;
        mNext = mLoopStart;
        if (!mSound->IsStream())
            return true;
        mStreamFrames = mStreamCursor = 0;
        return mSound->mDecoder->Seek(mLoopStart) == Ok;
    };
    if (looping && mNext > mLoopEnd && !jumpToLoopStart())
        return false;
    if (mSound->IsStream())
    {
        if (!FetchStream(frame) && !(looping && jumpToLoopStart() && FetchStream(frame)))
            return false;
    }
    else
    {
        if (mNext >= mSound->mLengthFrames)
            return false;
        ReadFrame(mSound->mData.data() + static_cast<size_t>(mNext) * mSound->FrameBytes(), mSound->mFormat,
                  mSound->mChannels, frame);
    }
    if (mCallback != nullptr)
        for (size_t i = 0; i < mSound->mSyncPoints.size(); ++i)
            if (mSound->mSyncPoints[i]->offset == mNext)
                mSystem.QueueSync({this, mCallback, mCallbackData, static_cast<int>(i), mNext});
    *position = mNext++;
    return true;
}

bool Channel::Advance()
{
    mFrameA[0] = mFrameB[0];
    mFrameA[1] = mFrameB[1];
    mPositionA = mPositionB;
    if (mEndB)
        return false;
    if (!Fetch(mFrameB, &mPositionB))
    {
        mEndB = true;
        mFrameB[0] = mFrameB[1] = 0.0f;
    }
    return true;
}

void Channel::MixInto(float* out, uint32_t frames, int outputRate, float masterGain,
                      const std::vector<Listener>& listeners, const Settings3D& settings)
{
    float gain = mMute ? 0.0f : mVolume * masterGain;
    float pan = mPan;
    float pitch = 1.0f;
    if (mMode & Mode3D)
    {
        const Placement placement = Place(mPosition3D, mVelocity3D, mMinDistance, mMaxDistance,
                                          (mSound->mMode & Rolloff3DLinear) != 0, listeners, settings);
        gain *= placement.gain;
        pan = placement.pan;
        pitch = placement.pitch;
    }
    const float left = gain * std::min(1.0f, 1.0f - pan);
    const float right = gain * std::min(1.0f, 1.0f + pan);
    const double step = static_cast<double>(mFrequency) * pitch / outputRate;
    for (uint32_t i = 0; i < frames; ++i)
    {
        const float t = static_cast<float>(mFraction);
        out[2 * i] += (mFrameA[0] + (mFrameB[0] - mFrameA[0]) * t) * left;
        out[2 * i + 1] += (mFrameA[1] + (mFrameB[1] - mFrameA[1]) * t) * right;
        mFraction += step;
        while (mFraction >= 1.0)
        {
            mFraction -= 1.0;
            if (!Advance())
            {
                Halt();
                return;
            }
        }
    }
}

Result Channel::Stop()
{
    HX_CHANNEL_BUSY();
    Halt();
    return Ok;
}

Result Channel::SetPaused(bool paused)
{
    HX_CHANNEL_BUSY();
    mPaused = paused;
    return Ok;
}

Result Channel::GetPaused(bool* paused)
{
    *paused = false;
    HX_CHANNEL_BUSY();
    *paused = mPaused;
    return Ok;
}

Result Channel::IsPlaying(bool* playing)
{
    auto lock = mSystem.Lock();
    *playing = mSound != nullptr;
    return Ok;
}

Result Channel::SetPosition(uint32_t position, TimeUnit unit)
{
    HX_CHANNEL_BUSY();
    uint32_t frame = 0;
    const Result result = mSound->ToFrames(position, unit, &frame);
    if (result != Ok)
        return result;
    if (mSound->mLengthFrames != Decoder::kUnknownLength && frame >= mSound->mLengthFrames)
        return ErrInvalidParam;
    return Seek(frame);
}

Result Channel::GetPosition(uint32_t* position, TimeUnit unit)
{
    *position = 0;
    HX_CHANNEL_BUSY();
    return mSound->FromFrames(mPositionA, unit, position);
}

Result Channel::SetLoopCount(int count)
{
    HX_CHANNEL_BUSY();
    if (count < -1)
        return ErrInvalidParam;
    mLoopCount = count;
    return Ok;
}

Result Channel::SetLoopPoints(uint32_t start, TimeUnit startUnit, uint32_t end, TimeUnit endUnit)
{
    HX_CHANNEL_BUSY();
    uint32_t first = 0;
    uint32_t last = 0;
    if (mSound->ToFrames(start, startUnit, &first) != Ok || mSound->ToFrames(end, endUnit, &last) != Ok)
        return ErrInvalidParam;
    if (first > last || (mSound->mLengthFrames != Decoder::kUnknownLength && last >= mSound->mLengthFrames))
        return ErrInvalidParam;
    mLoopStart = first;
    mLoopEnd = last;
    return Ok;
}

Result Channel::SetMode(uint32_t mode)
{
    HX_CHANNEL_BUSY();
    constexpr uint32_t kLoop = LoopOff | LoopNormal;
    if (mode & kLoop)
        mMode = (mMode & ~kLoop) | (mode & kLoop);
    return Ok;
}

Result Channel::GetVolume(float* volume)
{
    *volume = 0.0f;
    HX_CHANNEL_BUSY();
    *volume = mVolume;
    return Ok;
}

Result Channel::SetVolume(float volume)
{
    HX_CHANNEL_BUSY();
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    return Ok;
}

Result Channel::GetPan(float* pan)
{
    *pan = 0.0f;
    HX_CHANNEL_BUSY();
    *pan = mPan;
    return Ok;
}

Result Channel::SetPan(float pan)
{
    HX_CHANNEL_BUSY();
    mPan = std::clamp(pan, -1.0f, 1.0f);
    return Ok;
}

Result Channel::GetMute(bool* mute)
{
    *mute = false;
    HX_CHANNEL_BUSY();
    *mute = mMute;
    return Ok;
}

Result Channel::SetMute(bool mute)
{
    HX_CHANNEL_BUSY();
    mMute = mute;
    return Ok;
}

Result Channel::SetPriority(int priority)
{
    HX_CHANNEL_BUSY();
    if (priority < 0 || priority > 256)
        return ErrInvalidParam;
    mPriority = priority;
    return Ok;
}

Result Channel::GetIndex(int* index)
{
    *index = mIndex;
    return Ok;
}

Result Channel::SetUserData(void* userData)
{
    HX_CHANNEL_BUSY();
    mUserData = userData;
    return Ok;
}

Result Channel::GetUserData(void** userData)
{
    *userData = nullptr;
    HX_CHANNEL_BUSY();
    *userData = mUserData;
    return Ok;
}

Result Channel::SetCallback(ChannelCallback callback, void* callbackData)
{
    HX_CHANNEL_BUSY();
    mCallback = callback;
    mCallbackData = callbackData;
    return Ok;
}

Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    HX_CHANNEL_BUSY();
    if (position != nullptr)
        mPosition3D = *position;
    if (velocity != nullptr)
        mVelocity3D = *velocity;
    return Ok;
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    HX_CHANNEL_BUSY();
    if (minDistance <= 0.0f || maxDistance < minDistance)
        return ErrInvalidParam;
    mMinDistance = minDistance;
    mMaxDistance = maxDistance;
    return Ok;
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
    return Ok;
}

} // namespace hxSound
