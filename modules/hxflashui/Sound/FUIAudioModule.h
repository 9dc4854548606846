#pragma once

#include "platform/uikit/kit/Sound.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace hxAudio {
class AudioManager;
}

namespace hxFlashUI {

class FUISoundChannel;
class FUISoundListed;
class FUISoundStreamChannel;

// The kit's sound renderer over the engine's audio manager, so movie sounds follow the engine's
// master volume and mute. Streamed sounds play through a looping ring the renderer keeps fed.
class FUIAudioModule : public hxUiKit::SoundRenderer {
public:
    // Microseconds of a steady clock; tests drive it by hand.
    using Clock = std::function<std::uint64_t()>;

    FUIAudioModule();

    bool GetRenderCaps(std::uint32_t* caps) override;
    hxUiKit::SoundSample* CreateSampleFromFile(const char* file, bool streaming) override;
    hxUiKit::SoundSample* CreateSampleFromData(hxUiKit::SoundData* data) override;
    hxUiKit::SoundSample* CreateSampleFromStreamer(hxUiKit::PcmStreamer* streamer, std::uint32_t channels,
                                                   std::uint32_t rate, PcmFormat format) override;
    hxUiKit::SoundChannel* PlaySample(hxUiKit::SoundSample* sample, bool paused) override;
    float GetMasterVolume() override;
    void SetMasterVolume(float volume) override;
    float Update() override;
    void Mute(bool mute) override;

    // True when the manager is not null.
    bool Initialise(hxAudio::AudioManager* manager);
    // The stream source behind a streamer opens unless it is open already, so a play reads on from
    // where the stream stands; other streamers are left alone.
    void OpenStreamSource(hxUiKit::PcmStreamer* streamer);
    // True when the streamer is one of this renderer's stream sources and its decoder reached the end.
    bool IsStreamSourceEnded(hxUiKit::PcmStreamer* streamer) const;
    // The table keeps one reference per streamer channel until it is detached.
    void AttachChannel(FUISoundStreamChannel* channel);
    void DetachChannel(FUISoundStreamChannel* channel);

    hxAudio::AudioManager* GetAudioManager() const { return mpManager; }
    std::uint64_t Now() const { return mClock(); }
    void SetClock(Clock clock) { mClock = std::move(clock); }
    // Samples and stream sources list themselves while they live.
    void Link(FUISoundListed* entry) { mListed.push_back(entry); }
    void Unlink(FUISoundListed* entry);
    std::size_t GetListedCount() const { return mListed.size(); }
    // Channels list themselves while they live, so that the renderer stops those the kit still holds
    // when it goes and they answer nothing from then on.
    void AddChannel(FUISoundChannel* channel) { mChannels.push_back(channel); }
    void RemoveChannel(FUISoundChannel* channel);
    std::size_t GetStreamChannelCount() const;

protected:
    ~FUIAudioModule() override;

private:
    void DetachListed();

    hxAudio::AudioManager* mpManager = nullptr;
    std::unordered_map<hxUiKit::PcmStreamer*, std::vector<FUISoundStreamChannel*>> mStreams;
    std::vector<FUISoundListed*> mListed;
    std::vector<FUISoundChannel*> mChannels;
    Clock mClock;
};

} // namespace hxFlashUI
