#pragma once

#include "platform/uikit/kit/Sound.h"

#include <cstdint>

namespace hxAudio {
class Channel;
}

namespace hxFlashUI {

class FUIAudioModule;
class FUISoundSample;
class FUISoundStreamerSample;

// One play of a sample on an engine channel. Every operation looks the engine channel up again by
// its index, since the engine may have dropped it; a vanished channel makes each a no-op.
class FUISoundChannel : public hxUiKit::SoundChannel {
public:
    FUISoundChannel(FUIAudioModule* renderer, FUISoundSample* sample, int id);

    hxUiKit::SoundRenderer* GetRenderer() override;
    hxUiKit::SoundSample* GetSample() override;
    void Stop() override;
    void Pause(bool paused) override;
    bool IsPlaying() override;
    void SetPosition(float seconds) override;
    float GetPosition() override;
    void Loop(std::int32_t count, float startSeconds, float endSeconds) override;
    float GetVolume() override;
    void SetVolume(float) override {}
    float GetPan() override;
    void SetPan(float pan) override;

    int GetId() const { return mId; }
    // The renderer is going: the sound stops and every operation is a no-op from here on.
    void ForgetRenderer();
    // The engine channel, or null once it is gone or plays another sound.
    hxAudio::Channel* Engine() const;

protected:
    ~FUISoundChannel() override;
    // Where the movie sound starts, in engine milliseconds.
    float StartOffsetMs() const;
    // Stops the engine channel, if it still plays this channel's sound, and lets go of it.
    void StopEngine();

    FUIAudioModule* mpRenderer;
    hxUiKit::Ref<FUISoundSample> mSample;
    int mId;
};

// A channel of a streamer sample: it keeps its own clock of what was played, so the position and the
// feeding of the ring follow the engine's cursor.
class FUISoundStreamChannel final : public FUISoundChannel {
public:
    FUISoundStreamChannel(FUIAudioModule* renderer, FUISoundStreamerSample* sample, int id);

    void Stop() override;
    void Pause(bool paused) override;
    void SetPosition(float seconds) override;
    float GetPosition() override;

    // Feeds the ring when it runs low; the seconds this channel can wait for the next call.
    float Wait();
    FUISoundStreamerSample& GetStreamerSample() const;
    bool IsResyncPending() const { return mResync; }

private:
    ~FUISoundStreamChannel() override = default;
    std::int64_t Now() const;
    std::int64_t Played() const;
    void MarkResync();
    void CorrectDrift(std::int64_t played, std::uint32_t unplayed);

    std::int64_t mTimeBase;
    std::int64_t mOffset = 0;  // microseconds played before the time base
    std::int64_t mWritten = 0; // microseconds written since the last position set
    float mPositionSet = 0.0f;
    bool mPaused = false;
    bool mResync = false;
};

} // namespace hxFlashUI
