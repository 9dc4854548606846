/*
 * Plays one sample on one engine channel, and for streamed sounds keeps the ring ahead of the
 * playing cursor. The engine channel's user data marks its owner, and Engine checks that mark
 * before handing the channel out, since the engine may give the index to another sound. A streamed
 * channel counts in microseconds: mWritten is the sound put into the ring, and Played is mOffset
 * plus the clock time since mTimeBase. Wait, called again and again, compares these with the
 * engine's cursor, writes a block when little is left and returns the seconds until it wants the
 * next call.
 */
#include "hxflashui/Sound/FUISoundChannel.h"

#include "hxaudio/AudioData/AudioResource.h"
#include "hxaudio/AudioManager.h"
#include "hxflashui/Sound/FUIAudioModule.h"
#include "hxflashui/Sound/FUISoundStreamerSample.h"

#include <algorithm>
#include <cstdlib>

namespace hxFlashUI {

namespace {

// Seconds for Wait to return: nothing to play, paused, and out of data, where a retry is urgent.
constexpr float kIdleWait = 0.5f;
constexpr float kPausedWait = 0.05f;
constexpr float kStarvedWait = 0.001f;
// Drift of the clock against the engine's cursor is corrected past this many microseconds, well
// inside the 20 ms a movie's timeline may be off its sound.
constexpr std::int64_t kDriftLimit = 10000;

} // namespace

FUISoundChannel::FUISoundChannel(FUIAudioModule* renderer, FUISoundSample* sample, int id)
    : mpRenderer(renderer), mSample(sample), mId(id)
{
    hxAudio::AudioManager* manager = renderer ? renderer->GetAudioManager() : nullptr;
    if (hxAudio::Channel* channel = manager ? manager->GetChannel(id) : nullptr)
        channel->SetUserData(this);
    if (renderer)
        renderer->AddChannel(this);
}

FUISoundChannel::~FUISoundChannel()
{
    StopEngine();
    if (mpRenderer)
        mpRenderer->RemoveChannel(this);
}

void FUISoundChannel::StopEngine()
{
    if (hxAudio::Channel* channel = Engine()) {
        channel->Stop();
        // Without the mark Engine gives null, so a later stop does nothing.
        channel->SetUserData(nullptr);
    }
}

void FUISoundChannel::ForgetRenderer()
{
    // Stopped first, since Engine finds nothing once mpRenderer is null.
    StopEngine();
    mpRenderer = nullptr;
}

hxAudio::Channel* FUISoundChannel::Engine() const
{
    hxAudio::AudioManager* manager = mpRenderer ? mpRenderer->GetAudioManager() : nullptr;
    hxAudio::Channel* channel = manager ? manager->GetChannel(mId) : nullptr;
    // An index the engine has given to another sound since is not this channel's any more.
    void* owner = nullptr;
    if (!channel || channel->GetUserData(&owner) != hxSound::Ok || owner != this)
        return nullptr;
    return channel;
}

hxUiKit::SoundRenderer* FUISoundChannel::GetRenderer() { return mpRenderer; }

hxUiKit::SoundSample* FUISoundChannel::GetSample() { return mSample.Get(); }

void FUISoundChannel::Stop()
{
    if (hxAudio::Channel* channel = Engine())
        channel->Stop();
}

void FUISoundChannel::Pause(bool paused)
{
    if (hxAudio::Channel* channel = Engine())
        channel->SetPaused(paused);
}

bool FUISoundChannel::IsPlaying()
{
    hxAudio::Channel* channel = Engine();
    return channel && channel->IsPlaying();
}

// A start sample of 22050 at 44100 Hz gives 500 ms; a rate of 0 gives 0.
float FUISoundChannel::StartOffsetMs() const
{
    const std::uint32_t rate = mSample->GetRate();
    return rate > 0 ? static_cast<float>(mSample->GetStartSample()) * 1000.0f / static_cast<float>(rate) : 0.0f;
}

void FUISoundChannel::SetPosition(float seconds)
{
    if (hxAudio::Channel* channel = Engine())
        channel->SetPosition(hxSound::UnitMs, std::max(seconds, 0.0f) * 1000.0f + StartOffsetMs());
}

float FUISoundChannel::GetPosition()
{
    hxAudio::Channel* channel = Engine();
    if (!channel)
        return 0.0f;
    return std::max(static_cast<float>(channel->GetPosition(hxSound::UnitMs)) - StartOffsetMs(), 0.0f) * 0.001f;
}

void FUISoundChannel::Loop(std::int32_t count, float startSeconds, float endSeconds)
{
    hxAudio::Channel* channel = Engine();
    if (!channel || count == 0)
        return;
    channel->SetMode(hxSound::LoopNormal);
    // Both ends count from the movie sound's start sample, as positions do.
    const float start = std::max(startSeconds, 0.0f) * 1000.0f + StartOffsetMs();
    if (endSeconds > 0.0f) {
        channel->SetLoop(count, hxSound::UnitMs, start, hxSound::UnitMs, endSeconds * 1000.0f + StartOffsetMs());
        return;
    }
    // No end given: loop to the last frame. The end is then in PCM frames while the start stays in
    // ms.
    const std::uint32_t length = mSample->GetSound() ? mSample->GetSound()->GetLengthPcm() : 0;
    channel->SetLoop(count, hxSound::UnitMs, start, hxSound::UnitPcm, static_cast<float>(length > 0 ? length - 1 : 0));
}

float FUISoundChannel::GetVolume()
{
    hxAudio::Channel* channel = Engine();
    return channel ? channel->GetVolume() : 0.0f;
}

float FUISoundChannel::GetPan()
{
    hxAudio::Channel* channel = Engine();
    return channel ? channel->GetPan() : 0.0f;
}

void FUISoundChannel::SetPan(float pan)
{
    if (hxAudio::Channel* channel = Engine())
        channel->SetPan(pan);
}

FUISoundStreamChannel::FUISoundStreamChannel(FUIAudioModule* renderer, FUISoundStreamerSample* sample, int id)
    : FUISoundChannel(renderer, sample, id), mTimeBase(static_cast<std::int64_t>(renderer->Now()))
{
    hxAudio::Channel* channel = Engine();
    mPaused = channel && channel->IsPaused();
    // A channel started paused writes nothing yet; Wait fills the ring after it resumes.
    if (!mPaused) {
        sample->WriteBlock();
        mWritten = static_cast<std::int64_t>(sample->ToMicroseconds(sample->GetTotalWritten()));
    }
}

FUISoundStreamerSample& FUISoundStreamChannel::GetStreamerSample() const
{
    return static_cast<FUISoundStreamerSample&>(*mSample.Get());
}

std::int64_t FUISoundStreamChannel::Now() const
{
    return mpRenderer ? static_cast<std::int64_t>(mpRenderer->Now()) : mTimeBase;
}

// Holds only while not paused, as Pause leaves mTimeBase behind.
std::int64_t FUISoundStreamChannel::Played() const { return mOffset + (Now() - mTimeBase); }

void FUISoundStreamChannel::MarkResync()
{
    mResync = true;
    mOffset = mWritten;
}

void FUISoundStreamChannel::Stop()
{
    // This may drop the last reference, so nothing here may touch the channel afterwards.
    if (mpRenderer)
        mpRenderer->DetachChannel(this);
}

void FUISoundStreamChannel::Pause(bool paused)
{
    if (paused == mPaused || !mpRenderer)
        return;
    FUISoundChannel::Pause(paused);
    // From a time base of 0, paused at 2 s and resumed at 5 s, the clock at 6 s gives 3 s played.
    const std::int64_t now = Now();
    // Paused time is not counted as played.
    if (paused)
        mOffset += now - mTimeBase;
    else
        mTimeBase = now;
    mPaused = paused;
}

float FUISoundStreamChannel::GetPosition()
{
    if (mPaused)
        return static_cast<float>(mOffset) * 1e-6f + mPositionSet;
    if (mResync)
        return static_cast<float>(mWritten) * 1e-6f + mPositionSet;
    const std::int64_t played = Played();
    // More played than written means the ring ran dry: the position stops at mWritten and Wait
    // restarts the sound.
    if (played > mWritten)
        MarkResync();
    return static_cast<float>(std::min(played, mWritten)) * 1e-6f + mPositionSet;
}

void FUISoundStreamChannel::SetPosition(float seconds)
{
    FUISoundStreamerSample& sample = GetStreamerSample();
    if (!mpRenderer || !sample.SetPosition(seconds))
        return;
    mPositionSet = seconds;
    mOffset = 0;
    mTimeBase = Now();
    // Read before WriteBlock moves it on: the engine has to start at the head of the new block.
    const std::uint32_t start = sample.GetWritePosition();
    sample.WriteBlock();
    if (hxAudio::Channel* channel = Engine())
        channel->SetPosition(hxSound::UnitPcmBytes, static_cast<float>(start));
    mResync = false;
    mWritten = static_cast<std::int64_t>(sample.ToMicroseconds(sample.GetTotalWritten()));
}

// The clock's idea of the unplayed bytes against the cursor's: the difference, within one ring and
// in microseconds, moves the time base when it grows past the limit.
void FUISoundStreamChannel::CorrectDrift(std::int64_t played, std::uint32_t unplayed)
{
    const FUISoundStreamerSample& sample = GetStreamerSample();
    const std::int64_t ring = sample.GetRingSize(), frameBytes = sample.GetFrameBytes();
    // At 48000 Hz and 4 bytes a frame, 100000 us unplayed are 4800 frames or 19200 bytes. If the
    // cursor has 16000 left, the difference is 3200 bytes, 800 frames or 16666 us: over the limit,
    // so mTimeBase moves back and Played grows by that much.
    const std::int64_t expectedFrames = (mWritten - played) * sample.GetRate() / 1000000;
    std::int64_t difference = (expectedFrames * frameBytes - unplayed) % ring;
    // Takes the shorter way round: 38000 in a ring of 38400 is really -400.
    if (difference > ring / 2)
        difference -= ring;
    else if (difference < -ring / 2)
        difference += ring;
    const std::int64_t microseconds = difference / frameBytes * 1000000 / sample.GetRate();
    if (std::llabs(microseconds) > kDriftLimit)
        mTimeBase -= microseconds;
}

float FUISoundStreamChannel::Wait()
{
    hxAudio::Channel* channel = Engine();
    if (!channel || !channel->IsPlaying())
        return kIdleWait;
    if (mPaused)
        return kPausedWait;
    FUISoundStreamerSample& sample = GetStreamerSample();
    const std::uint32_t ring = sample.GetRingSize(), block = sample.GetBlockSize();
    std::int64_t played = Played();
    std::uint32_t unplayed = 0;
    if (!mResync) {
        // With a ring of 32000, a block of 8000 and write at 16000, a cursor at 18000 is 2000 past
        // write, less than a block, so it has overrun. A cursor at 10000 is 26000 past it round
        // the ring and has 6000 bytes left. Equal positions count as overrun, not as a full ring.
        const std::uint32_t cursor = channel->GetPosition(hxSound::UnitPcmBytes) % ring;
        const std::uint32_t write = sample.GetWritePosition();
        // The cursor has run into or past what was written: start again from the next block.
        if (played > mWritten || (cursor + ring - write) % ring < block) {
            MarkResync();
        } else {
            unplayed = (write + ring - cursor) % ring;
            CorrectDrift(played, unplayed);
            played = Played();
        }
    }
    if (unplayed < block / 2) {
        const std::uint32_t start = sample.GetWritePosition();
        const std::uint32_t bytes = sample.WriteBlock();
        if (mResync) {
            if (bytes == 0) {
                // A stream source at its end has played all it had: the sound is over.
                if (mpRenderer && mpRenderer->IsStreamSourceEnded(sample.GetStreamer())) {
                    // Update holds a reference during its call to Wait, so the channel outlives
                    // the detach.
                    mpRenderer->DetachChannel(this);
                    return kIdleWait;
                }
                // The ring loops, and would repeat old sound while the streamer has nothing.
                sample.ClearRing();
                return kStarvedWait;
            }
            channel->SetPosition(hxSound::UnitPcmBytes, static_cast<float>(start));
            mResync = false;
            // The clock runs on from mOffset, so the gap is not counted as played.
            mTimeBase = Now();
            played = mOffset;
        } else if (bytes == 0) {
            // Some sound is still left in the ring; it plays on while the next call tries again
            // soon.
            return kStarvedWait;
        }
        mWritten = static_cast<std::int64_t>(sample.ToMicroseconds(sample.GetTotalWritten()));
    }
    // Half of what is left, so that a late call still finds sound: 200000 us unplayed give 0.1 s.
    return static_cast<float>(std::max<std::int64_t>(mWritten - played, 0)) * 0.5f * 1e-6f;
}

} // namespace hxFlashUI
