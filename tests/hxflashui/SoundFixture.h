#pragma once

#include "../hxaudio/AudioTestSupport.h"

#include "hxflashui/Sound/FUIAudioModule.h"

#include <algorithm>
#include <cstring>

namespace hxTest {

// PCM of one constant level for a given number of frames, 16-bit; moves when asked.
class LevelStreamer final : public hxUiKit::PcmStreamer {
public:
    LevelStreamer(std::int16_t level, std::uint32_t channels, std::uint32_t rate, std::uint64_t frames)
        : mLevel(level), mChannels(channels), mRate(rate), mFrames(frames)
    {
    }
    std::uint32_t ReadPcm(std::uint8_t* buffer, std::uint32_t size) override
    {
        const std::uint64_t frames = std::min<std::uint64_t>(size / (2 * mChannels), mFrames - mRead);
        for (std::uint64_t i = 0; i < frames * mChannels; ++i)
            std::memcpy(buffer + i * 2, &mLevel, 2);
        mRead += frames;
        return static_cast<std::uint32_t>(frames * 2 * mChannels);
    }
    bool SetPosition(float seconds) override
    {
        const double frame = static_cast<double>(seconds) * mRate;
        if (frame < 0 || frame > static_cast<double>(mFrames))
            return false;
        mRead = static_cast<std::uint64_t>(frame);
        return true;
    }

private:
    std::int16_t mLevel;
    std::uint32_t mChannels, mRate;
    std::uint64_t mFrames, mRead = 0;
};

// The audio manager on the manual output and a renderer over it whose clock moves with the mix.
class SoundFixture : public AudioManagerTest {
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        mModule = hxUiKit::Ref<hxFlashUI::FUIAudioModule>::Adopt(new hxFlashUI::FUIAudioModule);
        ASSERT_TRUE(mModule->Initialise(&mManager));
        mModule->SetClock([this] {
            return static_cast<std::uint64_t>(mFrames * mClockSpeed * 1000000 / hxSound::System::kOutputRate);
        });
    }
    void TearDown() override
    {
        mModule = {};
        AudioManagerTest::TearDown();
    }
    // Mixes the frames and moves the clock alike; the left level of the last frame.
    float Run(std::uint32_t frames)
    {
        std::vector<float> mix;
        mOutput->Render(frames, &mix);
        mFrames += frames;
        return mix[mix.size() - 2];
    }
    // Movie-sound data: raw 16-bit PCM of one level.
    static hxUiKit::Ref<hxUiKit::SoundData> PcmData(std::uint32_t rate, std::uint32_t frames, std::uint32_t flags = 0,
                                                    std::int16_t level = 16384)
    {
        auto data = hxUiKit::Ref<hxUiKit::SoundData>::Adopt(new hxUiKit::SoundData);
        data->format = hxUiKit::SoundData::eCodingPcm | hxUiKit::SoundData::eWidth16 | flags;
        data->rate = rate;
        for (std::uint32_t i = 0; i < frames; ++i)
            data->bytes.insert(data->bytes.end(),
                               {static_cast<std::uint8_t>(level & 0xFF), static_cast<std::uint8_t>(level >> 8)});
        return data;
    }

    hxUiKit::Ref<hxFlashUI::FUIAudioModule> mModule;
    std::uint64_t mFrames = 0;
    double mClockSpeed = 1.0; // a clock running apart from the sound card's
};

} // namespace hxTest
