// The game thread's side of a play: starting, stopping, seeking, the live mix and stream decoding.

#include "platform/sound/Channel.h"

#include "platform/sound/System.h"
#include "platform/sound/mixer/Samples.h"

#include <algorithm>
#include <utility>

namespace hxSound {
namespace {

constexpr uint32_t kFeedChunkFrames = 4096;

uint32_t NextEpoch(uint32_t epoch)
{
    // Zero is what a voice reports before any play has ended.
    return epoch + 1 != 0 ? epoch + 1 : 1;
}

} // namespace

bool Channel::Busy()
{
    if (mSound == nullptr)
        return false;
    if (mSystem.mMixer->VoiceAt(mIndex).EndedEpoch() != mEpoch)
        return true;
    Halt();
    return false;
}

void Channel::Send(Command::Kind kind, const Command& fields)
{
    Command command = fields;
    command.kind = kind;
    command.channel = mIndex;
    command.play = mPlay;
    command.epoch = mEpoch;
    mSystem.Send(command);
}

void Channel::Start(Sound& sound, bool paused)
{
    mSound = &sound;
    mPaused = paused;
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
    mEpoch = NextEpoch(mEpoch);
    mPlay = mEpoch;
    mPosition = 0;

    Command start;
    start.flag = paused;
    start.loop = {(mMode & LoopNormal) != 0, mLoopCount, mLoopStart, mLoopEnd};
    // Reported whether or not a callback is set yet: the card may pass a point before the game
    // sets one, and the callback in place at the next Update is the one that hears of it.
    start.sync = !sound.mSyncPoints.empty();
    if (sound.IsStream()) {
        PcmRing& ring = mSystem.RingFor(sound);
        if (sound.mDecoder->Seek(0) != Ok) {
            mSound = nullptr;
            return;
        }
        ring.MarkEnd(PcmRing::kNoEnd);
        start.flushTo = ring.WriteIndex();
        start.source.ring = &ring;
        mFeedFrom = start.flushTo;
        mFeedFrame = 0;
        mFeedEnded = false;
    } else {
        start.source = {sound.mData.data(), sound.mLengthFrames, sound.mFormat, sound.mChannels, nullptr};
    }
    UpdateMix();
    Send(Command::Kind::Start, start);
    Feed();
    // A stream with nothing to decode does not start. (One its own callback released is gone:
    // the release has halted this channel already.)
    if (mSound == &sound && mFeedEnded && start.source.ring != nullptr &&
        start.source.ring->WriteIndex() == start.flushTo)
        Halt();
}

void Channel::Halt()
{
    // Reports of this play still in the ring are taken while its callback is known.
    mSystem.TakeSpans();
    if (mSound != nullptr)
        Send(Command::Kind::Stop);
    mSound = nullptr;
    mPaused = false;
    mCallback = nullptr;
    mCallbackData = nullptr;
    mUserData = nullptr;
    mFeedEnded = true;
}

Result Channel::Seek(uint32_t frame)
{
    // Reports of the frames played before the seek are taken while their epoch is current.
    mSystem.TakeSpans();
    Command seek;
    if (mSound->IsStream()) {
        const Result result = mSound->mDecoder->Seek(frame);
        if (result != Ok)
            return result;
        mSound->mRing->MarkEnd(PcmRing::kNoEnd);
        seek.flushTo = mSound->mRing->WriteIndex();
        mFeedFrom = seek.flushTo;
        mFeedFrame = frame;
        mFeedEnded = false;
    }
    mEpoch = NextEpoch(mEpoch);
    mPosition = frame;
    seek.position = frame;
    Send(Command::Kind::Seek, seek);
    Feed();
    return Ok;
}

void Channel::UpdateMix()
{
    float gain = mMute ? 0.0f : mVolume;
    float pan = mPan;
    float pitch = 1.0f;
    if (mMode & Mode3D) {
        const Placement placement =
            Place(mPosition3D, mVelocity3D, mMinDistance, mMaxDistance, (mSound->mMode & Rolloff3DLinear) != 0,
                  mSystem.mListeners, mSystem.mSettings3D);
        gain *= placement.gain;
        pan = placement.pan;
        pitch = placement.pitch;
    }
    const float left = gain * std::min(1.0f, 1.0f - pan);
    const float right = gain * std::min(1.0f, 1.0f + pan);
    const double step = static_cast<double>(mFrequency) * pitch / mSystem.mOutput->Rate();
    mSystem.mMixer->VoiceAt(mIndex).SetMix(left, right, step);
}

void Channel::Feed()
{
    // A stream whose own callback is running is not decoded again from inside it.
    if (mSound == nullptr || !mSound->IsStream() || mFeedEnded || mSystem.mFeeding == mSound)
        return;
    Sound& sound = *mSound;
    PcmRing& ring = *sound.mRing;
    const uint32_t target = mSystem.FeedTarget(sound);
    const uint32_t frameBytes = sound.FrameBytes();
    // Taken for this feed alone: a callback may start another stream, whose feed would otherwise
    // resize the buffer this one is filling.
    std::vector<uint8_t> scratch = std::exchange(mSystem.mDecodeScratch, {});
    Sound* const outer = mSystem.mFeeding;
    mSystem.mFeeding = &sound;
    uint64_t write = ring.WriteIndex();
    for (;;) {
        // Frames before the last start or seek are stale even while the mixer still holds them.
        const uint64_t consumed = ring.Consumed();
        const uint64_t filled = write - std::max(consumed, mFeedFrom);
        const uint64_t room = ring.Capacity() - (write - consumed);
        if (mSound != &sound || mFeedEnded || sound.mReleaseWanted || filled >= target || room == 0)
            break;
        const bool looping = (mMode & LoopNormal) && mLoopCount != 0;
        auto want = static_cast<uint32_t>(std::min<uint64_t>({target - filled, room, kFeedChunkFrames}));
        if (looping)
            want = mFeedFrame <= mLoopEnd ? std::min(want, mLoopEnd + 1 - mFeedFrame) : 0;
        scratch.resize(size_t{want} * frameBytes);
        uint32_t got = 0;
        if (want > 0 && sound.mDecoder->Read(scratch.data(), want * frameBytes, &got) != Ok)
            got = 0;
        // The callbacks may have stopped this play or given the channel to another sound.
        if (mSound != &sound)
            break;
        const uint32_t frames = std::min(got, want * frameBytes) / frameBytes;
        for (uint32_t i = 0; i < frames; ++i) {
            float frame[2];
            LoadFrame(scratch.data(), sound.mFormat, sound.mChannels, i, frame);
            ring.Put(write++, frame[0], frame[1], mFeedFrame++);
        }
        ring.Publish(write);
        if (frames > 0 && !(looping && mFeedFrame > mLoopEnd))
            continue;
        // The end of the data or of the loop: go round again, or mark the end for the mixer.
        const bool empty = frames == 0 && mFeedFrame == mLoopStart;
        if (looping && !empty && sound.mDecoder->Seek(mLoopStart) == Ok) {
            if (mLoopCount > 0)
                --mLoopCount;
            mFeedFrame = mLoopStart;
            continue;
        }
        ring.MarkEnd(write);
        mFeedEnded = true;
    }
    mSystem.mFeeding = outer;
    mSystem.mDecodeScratch = std::move(scratch);
    if (sound.mReleaseWanted)
        mSystem.ReleaseSound(&sound);
}

} // namespace hxSound
