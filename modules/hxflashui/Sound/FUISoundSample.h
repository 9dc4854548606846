#pragma once

#include "platform/uikit/kit/Sound.h"

#include <memory>

namespace hxAudio {
class AudioResource;
class PCMusicStream;
} // namespace hxAudio

namespace hxFlashUI {

class FUIAudioModule;
class FUISoundStreamSource;

// What the renderer's list holds: every live sample and stream source. Detach is the renderer
// going away or dropping its stream sources: the entry forgets it.
class FUISoundListed {
public:
    explicit FUISoundListed(FUIAudioModule* renderer);
    virtual ~FUISoundListed();
    FUISoundListed(const FUISoundListed&) = delete;
    FUISoundListed& operator=(const FUISoundListed&) = delete;
    virtual void Detach();
    virtual FUISoundStreamSource* AsStreamSource() { return nullptr; }

protected:
    FUIAudioModule* mpRenderer; // not referenced: the renderer outlives what the kit holds
};

// A sample over one engine sound: a resource loaded by file, a sound made from a movie's data, or
// none at all (the empty sample).
class FUISoundSample : public hxUiKit::SoundSample, public FUISoundListed {
public:
    explicit FUISoundSample(FUIAudioModule* renderer) : FUISoundListed(renderer) {}

    // "music" when streaming, else "sfx"; false when the resource does not load.
    bool LoadResource(const char* file, bool streaming);
    // Raw PCM or MPEG held in memory; false for other codings or a sound that does not open.
    bool CreateFromData(hxUiKit::SoundData* data);

    hxUiKit::SoundRenderer* GetRenderer() override;
    bool IsDataValid() override { return mpSound != nullptr; }
    float GetDuration() override;
    std::uint32_t GetBytesTotal() override;
    std::uint32_t GetBytesLoaded() override { return GetBytesTotal(); }
    hxUiKit::SoundChannel* Play(bool paused) override;

    hxAudio::AudioResource* GetSound() const { return mpSound; }
    FUIAudioModule* GetModule() const { return mpRenderer; }
    // The first sample a movie sound plays from, and its rate; 0 for others.
    std::uint32_t GetStartSample() const { return mData ? mData->startSample : 0; }
    std::uint32_t GetRate() const { return mData ? mData->rate : 0; }

protected:
    ~FUISoundSample() override;

    hxAudio::AudioResource* mpSound = nullptr;
    bool mResourceOwned = false; // released through the resource manager, not deleted
    hxUiKit::Ref<hxUiKit::SoundData> mData;
};

// A movie's streamed sound decoded on demand: the PCM streamer behind a streamer sample. Its engine
// stream opens when it is made (for its format) or played while closed, and closes when a channel
// is detached.
class FUISoundStreamSource final : public hxUiKit::PcmStreamer, public FUISoundListed {
public:
    FUISoundStreamSource(FUIAudioModule* renderer, hxUiKit::SoundData* data);

    bool Open();
    void Close();
    std::uint32_t ReadPcm(std::uint8_t* buffer, std::uint32_t size) override;
    bool SetPosition(float seconds) override;
    void Detach() override;
    FUISoundStreamSource* AsStreamSource() override { return this; }

    hxAudio::PCMusicStream* GetStream() const { return mpStream.get(); }
    bool IsOpen() const;
    // The decoder gave less than asked: nothing more comes until the stream opens or moves again.
    bool IsEnded() const { return mEnded; }

private:
    ~FUISoundStreamSource() override;

    hxUiKit::Ref<hxUiKit::SoundData> mData;
    std::unique_ptr<hxAudio::PCMusicStream> mpStream;
    bool mEnded = false;
};

} // namespace hxFlashUI
