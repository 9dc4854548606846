/*
 * Fixture for tests that play sounds on an output that advances as the test renders. SetUp starts
 * the manager and fetches that output, MakeEffect and MakeMusic build and register sounds from
 * bytes, and LevelAfter renders and reads back one frame. The manager is a singleton that outlives
 * the test, so TearDown takes the sounds out of it before shutting it down and puts the volumes
 * back to 1.
 */
#pragma once

#include "RecordingApp.h"

#include "hxaudio/AudioData/PC/PCMusicStream.h"
#include "hxaudio/AudioData/PC/PCSoundEffect.h"
#include "hxaudio/PC/PCAudioManager.h"
#include "platform/sound/System.h"
#include "tools/sound/SoundWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hxTest {

// The audio manager singleton started on the manual-clock output for each test, and shut down after.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() : mManager(static_cast<hxAudio::PCAudioManager&>(hxAudio::AudioManager::GetInstance())) {}

    void SetUp() override
    {
        mManager.Initialise(hxSound::OutputType::Manual);
        ASSERT_TRUE(mManager.IsInitialised());
        mOutput = mManager.GetSystem()->GetManualOutput();
        ASSERT_NE(mOutput, nullptr);
    }

    void TearDown() override
    {
        for (const std::unique_ptr<hxAudio::AudioResource>& sound : mSounds) {
            // Effects and music are registered through separate calls and have to be taken out the
            // same way, before the sound is destroyed.
            if (sound->GetType() == hxAudio::AudioResource::kMusicStream)
                mManager.UnregisterMusicStream(sound->GetId());
            else
                mManager.UnregisterSoundEffect(sound->GetId());
            sound->Unload();
        }
        mSounds.clear();
        mManager.Shutdown();
        mManager.SetSoundEffectVolume(1.0f, false);
        mManager.SetMusicVolume(1.0f);
    }

    // Mono 16-bit WAV bytes at 48 kHz of a constant level.
    static std::vector<uint8_t> LevelWav(float level, int milliseconds)
    {
        // 48 samples make a millisecond, so 100 ms gives 4800.
        return hxTools::MakeWav(hxTools::ToPcm16(std::vector<float>(static_cast<size_t>(48 * milliseconds), level)), 1,
                                48000);
    }

    template <class T>
    T* MakeEffect(float level, int milliseconds)
    {
        mKeep.push_back(LevelWav(level, milliseconds));
        auto effect = std::unique_ptr<T>(T::Create());
        EXPECT_EQ(effect->CreateFromMemory(mKeep.back().data(), static_cast<uint32_t>(mKeep.back().size())),
                  hxSound::Ok);
        mManager.RegisterSoundEffect(effect.get());
        mSounds.push_back(std::move(effect));
        // The fixture keeps ownership; the pointer is good until TearDown.
        return static_cast<T*>(mSounds.back().get());
    }

    hxAudio::PCMusicStream* MakeMusic(const std::vector<uint8_t>& bytes)
    {
        mKeep.push_back(bytes);
        auto music = std::unique_ptr<hxAudio::PCMusicStream>(hxAudio::PCMusicStream::Create());
        music->SetMemorySource(mKeep.back().data(), static_cast<uint32_t>(mKeep.back().size()));
        mManager.RegisterMusicStream(music.get());
        mSounds.push_back(std::move(music));
        return static_cast<hxAudio::PCMusicStream*>(mSounds.back().get());
    }

    // Left and right of the next mixed frame, after mixing the given milliseconds first.
    std::pair<float, float> LevelAfter(uint32_t milliseconds = 0)
    {
        if (milliseconds > 0)
            mOutput->RenderMs(milliseconds);
        std::vector<float> mix;
        // Even a call with 0 milliseconds uses up one frame, so successive calls move forward.
        mOutput->Render(1, &mix);
        return {mix[0], mix[1]};
    }

    // Declared first, so it exists before the manager is fetched and is destroyed after the other
    // members.
    RecordingApp mApp;
    hxAudio::PCAudioManager& mManager;
    hxSound::ManualOutput* mOutput = nullptr;
    // Bytes behind the sounds made from memory. When the outer vector grows, the inner ones are
    // moved and their buffers keep their addresses, so pointers given out earlier stay valid.
    std::vector<std::vector<uint8_t>> mKeep;
    std::vector<std::unique_ptr<hxAudio::AudioResource>> mSounds;
};

} // namespace hxTest
