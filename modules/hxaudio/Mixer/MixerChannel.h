#pragma once

#include "hxaudio/Channel.h"

namespace hxSound {
class Channel;
}

namespace hxAudio {

class MixerAudioManager;

// A channel object over one numbered channel of the sound system.
class MixerChannel : public Channel {
public:
    MixerChannel(MixerAudioManager& manager, int index) : mManager(manager), mIndex(index) {}

    int Stop() override;
    int SetPaused(bool paused) override;
    bool IsPaused() override;
    bool IsPlaying() override;
    int SetPosition(hxSound::TimeUnit unit, float position) override;
    uint32_t GetPosition(hxSound::TimeUnit unit) override;
    int SetLoop(int count, hxSound::TimeUnit startUnit, float start, hxSound::TimeUnit endUnit, float end) override;
    float GetVolume() override;
    int SetVolume(float volume) override;
    float GetPan() override;
    int SetPan(float pan) override;
    bool IsMuted() override;
    int SetMute(bool mute) override;
    bool IsValid() override;
    int GetIndex() override { return mIndex; }
    int SetUserData(void* userData) override;
    int GetUserData(void** userData) override;
    int SetMode(uint32_t mode) override;
    // The handler belongs to this channel; null removes it.
    int SetSyncCallback(SyncCallback callback) override;

    SyncCallback GetSyncCallback() const { return mSyncCallback; }

private:
    // The sound system's channel under this index, fetched again on every call.
    int Fetch(hxSound::Channel** channel);

    MixerAudioManager& mManager;
    const int mIndex;
    SyncCallback mSyncCallback = nullptr;
};

} // namespace hxAudio
