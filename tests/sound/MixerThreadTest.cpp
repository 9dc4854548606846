// The mixer pulled from its own thread, as a sound card pulls, while the game thread plays, stops,
// seeks and releases. Built on its own with ThreadSanitizer (ctest -L tsan).

#include "platform/sound/System.h"
#include "tools/sound/SoundWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace hxSound;

namespace {

// This size also serves as the bound on a mixed sample. Twelve voices with peaks of 1.0 add up to
// at most 12, so a larger value in the buffer means the mix itself went wrong.
constexpr int kChannels = 12;

// The counter behind the user pointer is a plain int, not an atomic. That works because callbacks
// run inside Update, on the same thread that resets and reads the counter.
Result CountSync(Channel*, CallbackType, int, int, void* calls)
{
    ++*static_cast<int*>(calls);
    return Ok;
}

// The length is in bytes, so half as many 16-bit samples are written. A value of 8192 out of 32768
// is a constant level of 0.25.
Result FillLevel(Sound*, void* data, uint32_t length, void*)
{
    std::vector<int16_t> level(length / 2, 8192);
    std::memcpy(data, level.data(), length);
    return Ok;
}

// With OpenMemory the name argument carries the address of the file bytes, and info.length tells
// the system how many there are.
Sound* MakeSound(System& system, const std::vector<uint8_t>& bytes, uint32_t mode)
{
    CreateInfo info;
    info.length = static_cast<uint32_t>(bytes.size());
    Sound* sound = nullptr;
    EXPECT_EQ(system.CreateSound(reinterpret_cast<const char*>(bytes.data()), mode | OpenMemory, &info, &sound), Ok);
    return sound;
}

// There is no file to describe the sound, so the name is null and the info gives channels, rate
// and format. The data comes from FillLevel whenever the stream asks for more.
Sound* MakeUserStream(System& system)
{
    CreateInfo info;
    info.numChannels = 1;
    info.defaultFrequency = 44100;
    info.format = SampleFormat::Pcm16;
    info.pcmReadCallback = FillLevel;
    Sound* sound = nullptr;
    EXPECT_EQ(system.CreateStream(nullptr, OpenUser | LoopNormal, &info, &sound), Ok);
    return sound;
}

} // namespace

TEST(MixerThreads, CardThreadMixesWhileTheGameThreadPlaysStopsSeeksAndReleases)
{
    System system;
    ASSERT_EQ(system.SetOutput(OutputType::Manual), Ok);
    ASSERT_EQ(system.Init(kChannels), Ok);
    const std::vector<uint8_t> mono =
        hxTools::MakeWav(hxTools::ToPcm16(hxTools::Tone(220.0f, 4800, 1, 48000)), 1, 48000);
    const std::vector<uint8_t> stereo =
        hxTools::MakeWav(hxTools::ToPcm16(hxTools::Tone(330.0f, 2400, 2, 22050)), 2, 22050);

    // These three are shared by both threads. The card thread records what it saw in them, and the
    // expectations are checked on the test's own thread after the join.
    std::atomic<bool> done{false};
    std::atomic<int> mixes{0};
    std::atomic<bool> bounded{true};
    std::thread card([&] {
        // 256 frames of interleaved left and right.
        std::vector<float> buffer(256 * 2);
        while (!done.load()) {
            system.Mix(buffer.data(), 256);
            for (float value : buffer)
                if (!std::isfinite(value) || std::abs(value) > kChannels)
                    bounded = false;
            ++mixes;
            std::this_thread::yield();
        }
    });

    int syncCalls = 0; // callbacks of the rounds run at whatever time the card reaches them
    for (int round = 0; round < 200; ++round) {
        // The two remainders give six combinations of source and looping. Round 0 is stereo
        // without a loop, round 1 mono with one, round 3 mono without one, and the pattern starts
        // again at round 6.
        Sound* sample = MakeSound(system, round % 2 ? mono : stereo, Mode2D | (round % 3 ? LoopNormal : LoopOff));
        Sound* stream = MakeSound(system, mono, Mode3D | CreateStream | LoopNormal);
        Sound* user = MakeUserStream(system);
        ASSERT_TRUE(sample && stream && user);
        sample->AddSyncPoint(10, UnitMs, "early", nullptr);
        stream->AddSyncPoint(1, UnitMs, "start", nullptr);

        Channel* channels[4] = {};
        ASSERT_EQ(system.PlaySound(-1, sample, false, &channels[0]), Ok);
        // This voice starts paused so that its loop points and count are in place before it is
        // heard. The others start at once and are changed while the card may already be mixing
        // them.
        ASSERT_EQ(system.PlaySound(-1, sample, true, &channels[1]), Ok);
        ASSERT_EQ(system.PlaySound(-1, stream, false, &channels[2]), Ok);
        ASSERT_EQ(system.PlaySound(-1, user, false, &channels[3]), Ok);
        channels[0]->SetCallback(CountSync, &syncCalls);
        channels[2]->SetCallback(CountSync, &syncCalls);
        channels[1]->SetLoopPoints(100, UnitPcm, 1000, UnitPcm);
        channels[1]->SetLoopCount(-1);
        channels[1]->SetPaused(false);
        // The source moves from x = -3 in round 0 to x = 3 in round 6, then starts over.
        const Vector where{static_cast<float>(round % 7) - 3.0f, 0.0f, 2.0f};
        channels[2]->Set3DAttributes(&where, nullptr);
        channels[3]->SetPan(-0.5f);

        for (int step = 0; step < 4; ++step) {
            system.Update();
            std::this_thread::yield();
            // Three different channels are touched in one step: step 3 seeks channel 3, reads
            // channel 0 and sets channel 1 to 0.75. The target stays in 0..1999 frames; round 55
            // gives 2035 % 2000 = 35. Results are not checked, since a one-shot voice may have
            // ended by now.
            channels[step]->SetPosition(static_cast<uint32_t>(round * 37 % 2000), UnitPcm);
            uint32_t position = 0;
            channels[(step + 1) % 4]->GetPosition(&position, UnitPcm);
            channels[(step + 2) % 4]->SetVolume(0.25f * static_cast<float>(step));
        }
        const Vector listener{0.0f, 0.0f, static_cast<float>(round % 5)};
        system.Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
        channels[round % 4]->Stop();
        system.Update();
        // Both sounds may still have voices in the mixer here, so the release has to work against
        // a mix in progress.
        sample->Release();
        stream->Release();
        // Odd rounds release the user stream right after an Update. Even rounds play it once more,
        // so its release meets a voice that has just been started.
        if (round % 2)
            user->Release();
        else
            system.PlaySound(-1, user, false, &channels[0]); // restarted, then released below
        system.Update();
        if (round % 2 == 0)
            user->Release();
    }
    // A sync point played on the card's thread reaches its callback through Update.
    syncCalls = 0;
    Sound* last = MakeSound(system, mono, Mode2D);
    last->AddSyncPoint(1, UnitMs, "early", nullptr);
    Channel* channel = nullptr;
    ASSERT_EQ(system.PlaySound(-1, last, false, &channel), Ok);
    // The point lies 48 frames into the sound, so the card may pass it before this call. It still
    // has to arrive, because no Update has run in between.
    channel->SetCallback(CountSync, &syncCalls);
    // The card's pace depends on the machine and the sanitizer; wait for it, but not for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (syncCalls == 0 && std::chrono::steady_clock::now() < deadline) {
        system.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(syncCalls, 1);
    last->Release();
    // The card thread must have left Mix before the system is destroyed at the end of the test, so
    // it is told to stop and then joined.
    done = true;
    card.join();

    EXPECT_TRUE(bounded.load());
    EXPECT_GT(mixes.load(), 0);
    int playing = -1;
    // Every sound has been released by now, and a release stops the channels of its sound, so none
    // may be left.
    system.GetChannelsPlaying(&playing);
    EXPECT_EQ(playing, 0);
}
