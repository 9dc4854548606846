/*
 * Checks playback by what reaches the mix and what the channel handles report. Most tests use
 * sounds of constant level, so a gain or a sum can be read from a single frame. Time moves when a
 * test renders through mOutput or Level, and sync callbacks arrive in a separate step, at
 * mSystem.Update. The two SoundOutputs tests at the end build their own systems, to cover the
 * silent output that follows the real clock and the choice of output when there is no device.
 */
#include "CaseName.h"
#include "SoundTestSupport.h"

#include <cstdlib>
#include <thread>

using namespace hxSound;
using hxTest::SoundSystemTest;

// Level(50) returns the first frame of its block but moves the clock by the whole 50 ms, which is
// why the position then reads 50.
TEST_F(SoundSystemTest, OneShotPlaysThenEndsAndFreesItsChannel)
{
    Sound* sound = MakeLevel(0.5f, 100);
    Channel* channel = Play(sound);
    EXPECT_NEAR(Level(50).first, 0.5f, 1e-3f);
    uint32_t ms = 0;
    EXPECT_EQ(channel->GetPosition(&ms, UnitMs), Ok);
    EXPECT_EQ(ms, 50u);
    EXPECT_TRUE(Playing(channel));

    // 50 + 60 = 110 ms is past the end of the 100 ms sound. The channel is freed by the mix alone,
    // without an Update, and its old handle is refused from then on.
    mOutput->RenderMs(60);
    EXPECT_FALSE(Playing(channel));
    EXPECT_EQ(channel->SetVolume(0.5f), ErrInvalidHandle);
    int count = -1;
    mSystem.GetChannelsPlaying(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Level().first, 0.0f);
}

// The count is of repeats after the first pass: 2 gives three passes of 100 ms, so the voice is
// alive at 290 ms and gone at 310 ms. The endless voice has run for 2310 ms when it is checked.
TEST_F(SoundSystemTest, LoopCountGivesExtraPassesAndMinusOneLoopsForever)
{
    Sound* sound = MakeLevel(0.5f, 100);
    Channel* counted = Play(sound);
    counted->SetMode(LoopNormal);
    counted->SetLoopCount(2);
    Channel* endless = Play(sound);
    endless->SetMode(LoopNormal);
    endless->SetLoopCount(-1);

    mOutput->RenderMs(290);
    EXPECT_TRUE(Playing(counted));
    mOutput->RenderMs(20);
    EXPECT_FALSE(Playing(counted));
    mOutput->RenderMs(2000);
    EXPECT_TRUE(Playing(endless));
}

TEST_F(SoundSystemTest, LoopPointsRepeatOnlyTheirRegion)
{
    // The two halves have different levels, so the level alone tells which half is playing.
    std::vector<float> ramp(4800);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = i < 2400 ? 0.25f : 0.75f;
    Sound* sound = MakeWavSound(ramp, 1, Mode2D | LoopNormal);
    Channel* channel = Play(sound);
    // The end point is inclusive: 4799 is the last of the 4800 frames, and 4800 is refused below.
    ASSERT_EQ(channel->SetLoopPoints(2400, UnitPcm, 4799, UnitPcm), Ok);
    EXPECT_NEAR(Level().first, 0.25f, 1e-3f);
    // With the 1 ms from Level this makes 501 ms, or 24048 frames. The first pass takes 4800 and
    // the rest repeats 2400 frames at a time, which leaves the voice 48 frames into the region, at
    // 2448.
    mOutput->RenderMs(500);
    uint32_t pcm = 0;
    channel->GetPosition(&pcm, UnitPcm);
    EXPECT_GE(pcm, 2400u);
    EXPECT_NEAR(Level().first, 0.75f, 1e-3f);
    EXPECT_EQ(channel->SetLoopPoints(10, UnitPcm, 4800, UnitPcm), ErrInvalidParam);
}

TEST_F(SoundSystemTest, PausedChannelHoldsItsPlace)
{
    Channel* channel = Play(MakeLevel(0.5f, 100));
    channel->SetPaused(true);
    // 500 ms is five times the length of the sound, so a voice that kept moving while silent would
    // have ended by now.
    EXPECT_EQ(Level(500).first, 0.0f);
    EXPECT_TRUE(Playing(channel));
    channel->SetPaused(false);
    EXPECT_NEAR(Level().first, 0.5f, 1e-3f);
}

// One row of settings with the levels expected on each side. The expected values are for a source
// of level 0.5, not for a gain of 1.
struct GainCase {
    const char* name;
    float volume;
    bool mute;
    float masterVolume;
    bool masterMute;
    float pan;
    float left;
    float right;
};

class GainTest : public SoundSystemTest, public ::testing::WithParamInterface<GainCase> {};

// The gains multiply: 0.5 for the source, 0.5 for the channel and 0.5 for the master give 0.125.
// Pan lowers the side it moves away from and leaves the other at full level, so 0.5 to the right
// gives 0.25 and 0.5.
TEST_P(GainTest, ChannelAndMasterGainsMultiply)
{
    const GainCase& c = GetParam();
    Channel* channel = Play(MakeLevel(0.5f, 100));
    channel->SetVolume(c.volume);
    channel->SetMute(c.mute);
    channel->SetPan(c.pan);
    ChannelGroup* master = nullptr;
    mSystem.GetMasterChannelGroup(&master);
    master->SetVolume(c.masterVolume);
    master->SetMute(c.masterMute);
    const auto [left, right] = Level();
    EXPECT_NEAR(left, c.left, 1e-3f);
    EXPECT_NEAR(right, c.right, 1e-3f);
    EXPECT_TRUE(Playing(channel)); // silence is not the end
}

INSTANTIATE_TEST_SUITE_P(Gains, GainTest,
                         ::testing::Values(GainCase{"Unity", 1.0f, false, 1.0f, false, 0.0f, 0.5f, 0.5f},
                                           GainCase{"HalfVolume", 0.5f, false, 1.0f, false, 0.0f, 0.25f, 0.25f},
                                           GainCase{"HalfMaster", 1.0f, false, 0.5f, false, 0.0f, 0.25f, 0.25f},
                                           GainCase{"HalfVolumeHalfMaster", 0.5f, false, 0.5f, false, 0.0f, 0.125f,
                                                    0.125f},
                                           GainCase{"Muted", 1.0f, true, 1.0f, false, 0.0f, 0.0f, 0.0f},
                                           GainCase{"MasterMuted", 1.0f, false, 1.0f, true, 0.0f, 0.0f, 0.0f},
                                           GainCase{"PannedRight", 1.0f, false, 1.0f, false, 1.0f, 0.0f, 0.5f},
                                           GainCase{"PannedLeft", 1.0f, false, 1.0f, false, -1.0f, 0.5f, 0.0f},
                                           GainCase{"HalfRight", 1.0f, false, 1.0f, false, 0.5f, 0.25f, 0.5f}),
                         hxTest::CaseName());

// Voices are summed without being scaled by their number: 0.25 + 0.125 = 0.375.
TEST_F(SoundSystemTest, VoicesAddUp)
{
    Play(MakeLevel(0.25f, 100));
    Play(MakeLevel(0.125f, 100));
    EXPECT_NEAR(Level().first, 0.375f, 1e-3f);
}

// A higher priority number means less important. With 100 and 200 holding both channels, 250 finds
// nothing below it and is refused, while 0 takes the channel of 200.
TEST_F(SoundSystemTest, FreeChannelFirstThenTheLeastImportantOneIsStolen)
{
    System small;
    small.SetOutput(OutputType::Manual);
    ASSERT_EQ(small.Init(2), Ok);
    hxSound::CreateInfo info;
    mKeep.push_back(hxTools::MakeWav(std::vector<int16_t>(4800, 1000), 1, 48000));
    info.length = static_cast<uint32_t>(mKeep.back().size());
    std::vector<Sound*> made;
    // The priority is taken from the sound's defaults, so it is set before the sound is played.
    const auto make = [&](int priority) {
        Sound* sound = nullptr;
        small.CreateSound(reinterpret_cast<const char*>(mKeep.back().data()), OpenMemory, &info, &sound);
        made.push_back(sound);
        sound->SetDefaults(48000.0f, 1.0f, 0.0f, priority);
        return sound;
    };
    Channel* a = nullptr;
    Channel* b = nullptr;
    Channel* c = nullptr;
    ASSERT_EQ(small.PlaySound(-1, make(100), false, &a), Ok);
    ASSERT_EQ(small.PlaySound(-1, make(200), false, &b), Ok);
    EXPECT_EQ(small.PlaySound(-1, make(250), false, &c), ErrChannelAlloc);
    ASSERT_EQ(small.PlaySound(-1, make(0), false, &c), Ok);
    // The stolen channel is handed out under the same pointer, so comparing pointers shows which
    // voice gave way.
    EXPECT_EQ(c, b);
    int index = -1;
    a->GetIndex(&index);
    EXPECT_EQ(index, 0);
    // These sounds belong to the local system and are not tracked by the fixture, so the test
    // releases them itself.
    for (Sound* sound : made)
        sound->Release();
}

TEST_F(SoundSystemTest, CommandsBeyondTheMixersQueueWaitInOrderAndReleasedDataOutlivesThem)
{
    Sound* released = MakeLevel(0.5f, 1000);
    Play(released);
    Channel* toggled = Play(MakeLevel(0.25f, 1000));
    // Far more commands than the queue holds, with no mix in between.
    for (int i = 0; i < 10001; ++i)
        toggled->SetPaused(i % 2 == 1); // ends playing
    // The play of this sound has not been mixed yet, so its command is still waiting when the
    // sound goes. The data must last until the mixer has dealt with it.
    Release(released);
    mOutput->RenderMs(50);
    // The released sound adds nothing to the level, and the toggled one is heard because the last
    // command, at i = 10000, unpaused it. Both last 1000 ms, so neither has run out at this point.
    EXPECT_NEAR(Level().first, 0.25f, 1e-3f);
}

TEST_F(SoundSystemTest, ReleasingASoundStopsItsChannelsAndASoundMayOutliveItsSystem)
{
    Sound* sound = MakeLevel(0.5f, 100);
    Channel* channel = Play(sound);
    Release(sound);
    // The release takes effect on the handle at once, with no mix or Update in between.
    EXPECT_FALSE(Playing(channel));

    Sound* orphan = nullptr;
    {
        System other;
        other.SetOutput(OutputType::Manual);
        other.Init(1);
        hxSound::CreateInfo info;
        // mKeep still holds the bytes made by MakeLevel above, although that sound is gone, so
        // they can serve a second system.
        info.length = static_cast<uint32_t>(mKeep.front().size());
        ASSERT_EQ(other.CreateSound(reinterpret_cast<const char*>(mKeep.front().data()), OpenMemory, &info, &orphan),
                  Ok);
    }
    uint32_t length = 0;
    // With its system gone the sound answers queries with an error, but its owner can still
    // release it. It is not tracked, since TearDown would release it a second time.
    EXPECT_EQ(orphan->GetLength(&length, UnitMs), ErrNotReady);
    EXPECT_EQ(orphan->Release(), Ok);
}

namespace {

// The address of the counter is also the user pointer that CountSync compares, so one variable
// checks both the calls and the data passed with them.
int gSyncCalls = 0;
int gSyncPoint = -1;

// Other callback types are ignored, so a sound that ends does not change the count.
Result CountSync(Channel*, CallbackType type, int point, int, void* data)
{
    if (type == CallbackType::SyncPoint && data == &gSyncCalls) {
        ++gSyncCalls;
        gSyncPoint = point;
    }
    return Ok;
}

} // namespace

TEST_F(SoundSystemTest, SyncPointsReachTheChannelCallbackAtTheNextUpdate)
{
    Sound* sound = MakeLevel(0.5f, 100);
    SyncPoint* point = nullptr;
    ASSERT_EQ(sound->AddSyncPoint(10, UnitMs, "ten", &point), Ok);
    ASSERT_EQ(sound->AddSyncPoint(50, UnitMs, "fifty", nullptr), Ok);
    char name[8];
    uint32_t offset = 0;
    ASSERT_EQ(sound->GetSyncPointInfo(point, name, sizeof name, &offset, UnitPcm), Ok);
    EXPECT_STREQ(name, "ten");
    // 10 ms at 48 kHz is frame 480.
    EXPECT_EQ(offset, 480u);

    gSyncCalls = 0;
    Channel* channel = Play(sound);
    channel->SetCallback(CountSync, &gSyncCalls);
    // This passes the point at 10 ms but not the one at 50 ms, so the next Update has one event to
    // deliver.
    mOutput->RenderMs(30);
    EXPECT_EQ(gSyncCalls, 0); // never from inside the mixer
    mSystem.Update();
    EXPECT_EQ(gSyncCalls, 1);
    EXPECT_EQ(gSyncPoint, 0);
    mOutput->RenderMs(100); // the sound ends in this mix; its event still arrives
    mSystem.Update();
    EXPECT_EQ(gSyncCalls, 2);
    EXPECT_EQ(gSyncPoint, 1);
    EXPECT_EQ(sound->DeleteSyncPoint(point), Ok);
    int count = 0;
    sound->GetNumSyncPoints(&count);
    EXPECT_EQ(count, 1);
}

// The card may mix a play before the game has set its callback or added a sync point; points the
// mixer passes meanwhile still reach the callback in place at the next Update, and no later one.
TEST_F(SoundSystemTest, SyncPointsPassedBeforeTheCallbackIsSetArriveAtTheNextUpdate)
{
    Sound* sound = MakeLevel(0.5f, 100);
    ASSERT_EQ(sound->AddSyncPoint(1, UnitMs, "one", nullptr), Ok);

    gSyncCalls = 0;
    Channel* early = Play(sound);
    // 5 ms takes the voice past its point at 1 ms while no callback is set.
    mOutput->RenderMs(5);
    early->SetCallback(CountSync, &gSyncCalls);
    mSystem.Update();
    EXPECT_EQ(gSyncCalls, 1);
    ASSERT_EQ(sound->AddSyncPoint(50, UnitMs, "fifty", nullptr), Ok); // while the sound plays
    // The voice goes from 5 to 65 ms and passes the point that was added after it started.
    mOutput->RenderMs(60);
    mSystem.Update();
    EXPECT_EQ(gSyncCalls, 2);
    EXPECT_EQ(gSyncPoint, 1);

    // A point passed before an Update without a callback is not delivered to one set afterwards.
    gSyncCalls = 0;
    // The earlier voice still has its callback, but at 65 ms it is past both points, so it cannot
    // add to the count here.
    Channel* late = Play(sound);
    mOutput->RenderMs(5);
    mSystem.Update();
    late->SetCallback(CountSync, &gSyncCalls);
    // This moves the voice from 5 to 10 ms, short of the next point at 50 ms. A count above zero
    // could then come only from the point the earlier Update dropped.
    mOutput->RenderMs(5);
    mSystem.Update();
    EXPECT_EQ(gSyncCalls, 0);
}

// A seek after the card has passed a point still reports that point, once, from a sample or a stream.
TEST_F(SoundSystemTest, SyncPointsPassedBeforeASeekStillArriveOnce)
{
    const struct {
        const char* name;
        uint32_t mode;
    } cases[] = {{"sample", Mode2D}, {"stream", Mode2D | CreateStream}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sound* sound = MakeLevel(0.5f, 100, c.mode);
        ASSERT_EQ(sound->AddSyncPoint(10, UnitMs, "ten", nullptr), Ok);
        gSyncCalls = 0;
        Channel* channel = Play(sound);
        channel->SetCallback(CountSync, &gSyncCalls);
        mOutput->RenderMs(30);
        // The voice is at 30 ms, past the point, and the seek takes it forward to 50 ms. The
        // waiting event must survive the seek.
        ASSERT_EQ(channel->SetPosition(50, UnitMs), Ok); // before the next Update
        mSystem.Update();
        EXPECT_EQ(gSyncCalls, 1);
        // Playing on from 50 to 70 ms crosses no point, so a second call would be the first event
        // delivered again.
        mOutput->RenderMs(20);
        mSystem.Update();
        EXPECT_EQ(gSyncCalls, 1);
        channel->Stop();
    }
}

TEST(SoundOutputs, NullOutputMovesVoicesOnWithTheClock)
{
    System system;
    system.SetOutput(OutputType::NoSound);
    ASSERT_EQ(system.Init(4), Ok);
    const auto wav = hxTools::MakeWav(std::vector<int16_t>(960, 1000), 1, 48000); // 20 ms
    CreateInfo info;
    info.length = static_cast<uint32_t>(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(system.CreateSound(reinterpret_cast<const char*>(wav.data()), OpenMemory, &info, &sound), Ok);
    Channel* channel = nullptr;
    ASSERT_EQ(system.PlaySound(-1, sound, false, &channel), Ok);
    // The sound lasts 20 ms, so 60 ms leaves a wide margin for an imprecise clock. Nothing is
    // rendered by hand; this output moves its voices by the time that has passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    system.Update();
    bool playing = true;
    channel->IsPlaying(&playing);
    EXPECT_FALSE(playing);
    sound->Release();
}

TEST(SoundOutputs, NoDeviceFallsBackToNoSound)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The variable has to be set before a system looks for drivers. It is removed at the end so
    // that later tests in the same process do not see it.
    System system;
    int drivers = -1;
    system.GetNumDrivers(&drivers);
    EXPECT_EQ(drivers, 0);
    EXPECT_EQ(system.Init(4), Ok);
    OutputType type = OutputType::Auto;
    system.GetOutput(&type);
    EXPECT_EQ(type, OutputType::NoSound);

    // The fallback applies when the output is left to the system. One that was asked for by name
    // fails instead.
    System strict;
    strict.SetOutput(OutputType::Sdl);
    EXPECT_EQ(strict.Init(4), ErrOutputCreateBuffer);
    ::unsetenv("SDL_AUDIODRIVER");
}
