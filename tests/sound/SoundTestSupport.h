/*
 * Gives sound tests a system whose time stands still until they render, so positions and levels
 * come out the same on each run. Test sounds are built as WAV files in memory, tracked as they are
 * created and released in TearDown while the system still exists. A test usually makes a sound
 * with MakeLevel, starts it with Play and then reads the result through Level or Playing.
 */
#pragma once

#include "platform/sound/System.h"
#include "tools/sound/SoundWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hxTest {

// A system on the manual-clock output, mixing at 48 kHz only when a test renders.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mSystem.SetOutput(hxSound::OutputType::Manual), hxSound::Ok);
        ASSERT_EQ(mSystem.Init(8), hxSound::Ok);
        mOutput = mSystem.GetManualOutput();
        ASSERT_NE(mOutput, nullptr);
    }

    // Sounds belong to their creator, who releases them.
    void TearDown() override
    {
        for (hxSound::Sound* sound : mSounds)
            sound->Release();
    }

    hxSound::Sound* Track(hxSound::Sound* sound)
    {
        if (sound != nullptr)
            mSounds.push_back(sound);
        return sound;
    }

    // Takes the sound off the list first, so that TearDown does not release it again.
    void Release(hxSound::Sound* sound)
    {
        std::erase(mSounds, sound);
        sound->Release();
    }

    // A mono 16-bit sound of constant level, 48 kHz, from memory.
    hxSound::Sound* MakeLevel(float level, int milliseconds, uint32_t mode = hxSound::Mode2D)
    {
        // 48 samples make a millisecond, so 100 ms is 4800 samples.
        return MakeWavSound(std::vector<float>(static_cast<size_t>(48 * milliseconds), level), 1, mode);
    }

    hxSound::Sound* MakeWavSound(const std::vector<float>& samples, int channels, uint32_t mode)
    {
        // The file bytes stay with the fixture for the whole test. Adding more files moves the
        // inner vectors but not their contents, so addresses handed out earlier stay valid.
        mKeep.push_back(hxTools::MakeWav(hxTools::ToPcm16(samples), channels, 48000));
        hxSound::CreateInfo info;
        info.length = static_cast<uint32_t>(mKeep.back().size());
        hxSound::Sound* sound = nullptr;
        EXPECT_EQ(mSystem.CreateSound(reinterpret_cast<const char*>(mKeep.back().data()),
                                      mode | hxSound::OpenMemory | hxSound::CreateCompressedSample, &info, &sound),
                  hxSound::Ok);
        return Track(sound);
    }

    hxSound::Channel* Play(hxSound::Sound* sound)
    {
        hxSound::Channel* channel = nullptr;
        EXPECT_EQ(mSystem.PlaySound(-1, sound, false, &channel), hxSound::Ok);
        return channel;
    }

    bool Playing(hxSound::Channel* channel)
    {
        // Starts as false, so a handle that gets no answer counts as not playing.
        bool playing = false;
        channel->IsPlaying(&playing);
        return playing;
    }

    // Left and right of the first frame of the next rendered milliseconds.
    std::pair<float, float> Level(uint32_t milliseconds = 1)
    {
        // The clock moves on by the whole block although just its first frame is returned. At
        // least one millisecond is needed for there to be a frame to read.
        std::vector<float> mix;
        mOutput->RenderMs(milliseconds, &mix);
        return {mix[0], mix[1]};
    }

    hxSound::System mSystem;
    // Belongs to mSystem; the fixture just borrows it.
    hxSound::ManualOutput* mOutput = nullptr;
    std::vector<std::vector<uint8_t>> mKeep;
    std::vector<hxSound::Sound*> mSounds;
};

} // namespace hxTest
