/*
 * Plays short sounds of constant level through the audio manager and measures what comes out on
 * the left and right. Most tests use a fixture whose output is rendered on request, so sound time
 * moves only when a test asks for it, while the manager drops ended sounds in its own Update.
 * Expected levels are therefore plain products of sample level, volumes, pan and distance. The
 * last two tests work without the fixture and cover start-up: the library version check, and
 * running when no audio device can be opened.
 */
#include "AudioTestSupport.h"

#include <cstdlib>
#include <thread>

using hxAudio::AudioResource;
using hxAudio::PCSoundEffect;
using hxAudio::PCSoundEffect3D;
using hxTest::AudioManagerTest;

TEST_F(AudioManagerTest, EffectsGetTheirOwnChannelsAndAreDroppedAtTheUpdateAfterTheyEnd)
{
    PCSoundEffect* effect = MakeEffect<PCSoundEffect>(0.5f, 100);
    // An index of -1 lets the manager choose a channel. Playing one effect twice gives two
    // independent channels, and the effect remembers just the latest.
    const int first = mManager.PlaySoundEffect(effect, -1, false, 1.0f, 0.5f);
    const int second = mManager.PlaySoundEffect(effect, -1, false, 1.0f, 0.5f);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(effect->GetLastChannel(), second);
    EXPECT_EQ(mManager.GetNumSoundEffectChannels(), 2);
    EXPECT_TRUE(mManager.IsSoundEffectPlaying(first));
    EXPECT_EQ(mManager.GetSoundEffectOnChannel(first), effect);
    EXPECT_NE(mManager.GetChannel(first), nullptr);

    // 150 ms outlasts the 100 ms effect, so both channels have ended before the manager is told to
    // update.
    mOutput->RenderMs(150);
    EXPECT_FALSE(mManager.IsSoundEffectPlaying(first));
    EXPECT_EQ(mManager.GetNumSoundEffectChannels(), 2); // listed until the next update
    mManager.Update(0.016f);
    EXPECT_EQ(mManager.GetNumSoundEffectChannels(), 0);
    EXPECT_EQ(mManager.GetSoundEffectOnChannel(first), nullptr);
    EXPECT_EQ(mManager.GetChannel(first), nullptr);
}

TEST_F(AudioManagerTest, LoopingEffectStaysListedAndPauseStopsItsSound)
{
    PCSoundEffect* effect = MakeEffect<PCSoundEffect>(0.5f, 50);
    const int channel = mManager.PlaySoundEffect(effect, -1, true, 1.0f, 0.5f);
    // Ten times the length of the 50 ms effect, so without looping it would be gone at the next
    // Update.
    mOutput->RenderMs(500);
    mManager.Update(0.016f);
    EXPECT_TRUE(mManager.IsSoundEffectPlaying(channel));
    mManager.PauseSoundEffect(channel, true);
    EXPECT_TRUE(mManager.IsSoundEffectPaused(channel));
    EXPECT_FALSE(mManager.IsSoundEffectPlaying(channel));
    EXPECT_EQ(LevelAfter().first, 0.0f);
    mManager.Update(0.016f);
    EXPECT_EQ(mManager.GetNumSoundEffectChannels(), 1); // paused counts as playing
    mManager.StopSoundEffect(channel);
    mManager.Update(0.016f);
    EXPECT_EQ(mManager.GetNumSoundEffectChannels(), 0);
}

TEST_F(AudioManagerTest, GamePanOfOneHalfPlaysCentred)
{
    // Each row is pan, left, right. The centre plays both sides at the full 0.5 and does not split
    // the level between them; 0 and 1 silence the opposite side.
    const float pans[][3] = {{0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.5f}};
    for (const auto& [pan, left, right] : pans) {
        const int channel = mManager.PlaySoundEffect(MakeEffect<PCSoundEffect>(0.5f, 100), -1, false, 1.0f, pan);
        const auto level = LevelAfter();
        EXPECT_NEAR(level.first, left, 1e-3f) << pan;
        EXPECT_NEAR(level.second, right, 1e-3f) << pan;
        // The 100 ms effect would otherwise still sound and add to the next reading.
        mManager.StopSoundEffect(channel);
    }
}

TEST_F(AudioManagerTest, EffectVolumeMuteRestoreAndMasterMute)
{
    // Sample level 0.5 at volume 1 is the base of the products below; the sound lasts through all
    // the readings.
    const int channel = mManager.PlaySoundEffect(MakeEffect<PCSoundEffect>(0.5f, 1000), -1, false, 1.0f, 0.5f);
    mManager.SetSoundEffectVolume(0.5f, false);
    EXPECT_NEAR(LevelAfter().first, 0.5f, 1e-3f); // only later sounds
    mManager.SetSoundEffectVolume(0.5f, true);
    // 0.5 x 0.5: the flag true carries the new volume to sounds already playing.
    EXPECT_NEAR(LevelAfter().first, 0.25f, 1e-3f);
    mManager.MuteSoundEffects();
    EXPECT_EQ(LevelAfter().first, 0.0f);
    mManager.SetSoundEffectVolume(0.8f, false);
    // Restoring brings back the volume set during the mute, 0.8, and not the 0.5 from before it.
    // The playing sound gets it too: 0.5 x 0.8 = 0.4.
    mManager.RestoreSoundEffectVolume();
    EXPECT_NEAR(mManager.GetChannel(channel)->GetVolume(), 0.8f, 1e-6f);
    EXPECT_NEAR(LevelAfter().first, 0.4f, 1e-3f);

    EXPECT_EQ(mManager.SetMasterMute(true), hxSound::Ok);
    EXPECT_TRUE(mManager.GetMasterMute());
    EXPECT_EQ(LevelAfter().first, 0.0f);
    mManager.SetMasterMute(false);
    mManager.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(mManager.GetMasterVolume(), 0.5f);
    // The master volume multiplies on top: 0.4 x 0.5 = 0.2.
    EXPECT_NEAR(LevelAfter().first, 0.2f, 1e-3f);
}

TEST_F(AudioManagerTest, AReusedIndexCarriesItsNewSound)
{
    PCSoundEffect* first = MakeEffect<PCSoundEffect>(0.25f, 1000);
    PCSoundEffect* second = MakeEffect<PCSoundEffect>(0.5f, 1000);
    ASSERT_EQ(mManager.PlaySoundEffect(first, 5, false, 1.0f, 0.5f), 5);
    // Playing on a busy index replaces its sound: one channel stays listed, now with the second
    // effect.
    ASSERT_EQ(mManager.PlaySoundEffect(second, 5, false, 1.0f, 0.5f), 5);
    EXPECT_EQ(mManager.GetSoundEffectOnChannel(5), second);
    EXPECT_EQ(mManager.GetNumSoundEffectChannels(), 1);
    // The first one's unload leaves the second playing.
    mManager.UnregisterSoundEffect(first->GetId());
    EXPECT_TRUE(mManager.IsSoundEffectPlaying(5));
}

TEST_F(AudioManagerTest, ChannelBoundsFollowTheRealChannelCount)
{
    PCSoundEffect* effect = MakeEffect<PCSoundEffect>(0.5f, 1000);
    // With 32 channels, 31 is the highest valid index; 32 is refused with -1 and not moved to
    // another channel.
    ASSERT_EQ(mManager.PlaySoundEffect(effect, 31, false, 1.0f, 0.5f), 31);
    EXPECT_EQ(mManager.PlaySoundEffect(effect, 32, false, 1.0f, 0.5f), -1);
    // Indices out of range must do nothing. Wrapped to 32 channels, -1 would become 31, so the
    // final check on 31 also shows that no wrapping stops a real sound.
    for (const int channel : {-1, 32, 256}) {
        mManager.StopSoundEffect(channel);
        EXPECT_FALSE(mManager.IsSoundEffectPlaying(channel));
    }
    EXPECT_TRUE(mManager.IsSoundEffectPlaying(31));
}

TEST_F(AudioManagerTest, MusicHasItsOwnTableAndVolumeAndTakesOverAnEffectIndex)
{
    const int effectChannel = mManager.PlaySoundEffect(MakeEffect<PCSoundEffect>(0.25f, 1000), 3, false, 1.0f, 0.5f);
    ASSERT_EQ(effectChannel, 3);
    hxAudio::PCMusicStream* music = MakeMusic(LevelWav(0.5f, 1000));
    mManager.SetMusicVolume(0.5f);
    ASSERT_EQ(mManager.PlayMusic(music, 3, true, 1.0f, 0.5f), 3);
    // The effect leaves its table as soon as the music takes the index, with no Update in between.
    EXPECT_EQ(mManager.GetNumSoundEffectChannels(), 0);
    EXPECT_EQ(mManager.GetMusicOnChannel(3), music);
    EXPECT_TRUE(mManager.IsMusicPlaying(3));
    // Music level 0.5 x music volume 0.5. An effect still sounding underneath would add its own
    // 0.25.
    EXPECT_NEAR(LevelAfter().first, 0.25f, 1e-3f);
    // The reading above moved the music by less than a millisecond, so the position still shows 0.
    EXPECT_EQ(mManager.GetMusicPositionMs(3), 0u);
    EXPECT_EQ(mManager.SetMusicPositionMs(3, 500), hxSound::Ok);
    EXPECT_EQ(mManager.GetMusicPositionMs(3), 500u);
    mManager.PauseMusic(3, true);
    EXPECT_TRUE(mManager.IsMusicPaused(3));
    mManager.StopMusic(3);
    mManager.Update(0.016f);
    EXPECT_EQ(mManager.GetNumMusicChannels(), 0);
}

TEST_F(AudioManagerTest, MusicThatCannotOpenReturnsMinusOneAndRecordsNothing)
{
    // Making the stream from these bytes does not fail the test; the failure appears when it is
    // played, as -1 and a logged error.
    hxAudio::PCMusicStream* broken = MakeMusic({'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c'});
    EXPECT_EQ(mManager.PlayMusic(broken, -1, false, 1.0f, 0.5f), -1);
    EXPECT_EQ(mManager.GetNumMusicChannels(), 0);
    EXPECT_EQ(broken->GetLastChannel(), -1);
    EXPECT_TRUE(mApp.Logged("FMOD error! ("));
    // Only effects play through PlaySoundEffect, only music through PlayMusic.
    EXPECT_EQ(mManager.PlaySoundEffect(broken, -1, false, 1.0f, 0.5f), -1);
    EXPECT_EQ(mManager.PlayMusic(MakeEffect<PCSoundEffect>(0.5f, 10), -1, false, 1.0f, 0.5f), -1);
}

TEST_F(AudioManagerTest, ThreeDEffectsFadeWithDistanceAndPanAroundTheListener)
{
    PCSoundEffect3D* effect = MakeEffect<PCSoundEffect3D>(0.5f, 1000);
    // Rolloff 1 falls in a straight line from full level at the minimum distance to silence at the
    // maximum. At distance 6 between 1 and 11 that is (11 - 6) / (11 - 1) = 0.5, so a sample level
    // of 0.5 gives 0.25.
    mManager.SetSound3DRolloff(effect, 1);
    mManager.SetSound3DMinMaxDistance(effect, 1.0f, 11.0f);
    const int channel = mManager.PlaySoundEffect(effect, -1, false, 1.0f, 0.5f);

    struct Case {
        Vector3 where;
        float left;
        float right;
    };
    // Straight ahead, both sides get the full faded level; directly to one side, the other side is
    // silent.
    const Case cases[] = {
        {{0.0f, 0.0f, 6.0f}, 0.25f, 0.25f}, // ahead, half way between min and max
        {{6.0f, 0.0f, 0.0f}, 0.0f, 0.25f},  // to the right
        {{-1.0f, 0.0f, 0.0f}, 0.5f, 0.0f},  // to the left, inside min
        {{0.0f, 0.0f, 20.0f}, 0.0f, 0.0f},  // past max
    };
    for (const Case& c : cases) {
        mManager.SetChannel3DAttributes(channel, &c.where, nullptr);
        const auto [left, right] = LevelAfter();
        EXPECT_NEAR(left, c.left, 1e-3f) << c.where.x << "," << c.where.z;
        EXPECT_NEAR(right, c.right, 1e-3f) << c.where.x << "," << c.where.z;
    }

    // Moving the listener: the source is now straight ahead again, a step away.
    const Vector3 source(6.0f, 0.0f, 0.0f);
    mManager.SetChannel3DAttributes(channel, &source, nullptr);
    const Vector3 listener(5.0f, 0.0f, 0.0f);
    mManager.SetListener(0, &listener, nullptr, nullptr, nullptr);
    // The listener's move is followed by an Update before listening; the channel moves above were
    // heard without one.
    mManager.Update(0.016f);
    // The source at x 6 and the listener at x 5 leave an offset of 1 along x. That is the minimum
    // distance, so the level is the full 0.5, on the right.
    const auto [left, right] = LevelAfter();
    EXPECT_NEAR(left, 0.0f, 1e-3f);
    EXPECT_NEAR(right, 0.5f, 1e-3f);

    mManager.SetSound3DRolloff(effect, 0); // logarithmic: min / distance
    // Seen from the listener at x 5 this is straight ahead at distance 4, so 1 / 4 of 0.5 gives
    // 0.125. The changed rolloff applies to the channel already playing.
    const Vector3 far(5.0f, 0.0f, 4.0f);
    mManager.SetChannel3DAttributes(channel, &far, nullptr);
    EXPECT_NEAR(LevelAfter().first, 0.125f, 1e-3f);
}

namespace {

// What a handler was last told. The 99 matches no sync point in the test, so a handler that never
// ran cannot pass for one that reported point 0.
struct SyncLog {
    hxAudio::Channel* channel = nullptr;
    uint32_t point = 99;
};
// The handlers are plain functions and get no pointer to the test, so they report through these
// two globals.
SyncLog gFirst;
SyncLog gSecond;

int OnFirst(hxAudio::Channel* channel, int type, int, uint32_t point, uint32_t)
{
    EXPECT_EQ(type, 2);
    gFirst = {channel, point};
    return 0;
}

int OnSecond(hxAudio::Channel* channel, int, int, uint32_t point, uint32_t)
{
    gSecond = {channel, point};
    return 0;
}

} // namespace

TEST_F(AudioManagerTest, EachChannelKeepsItsOwnSyncHandler)
{
    PCSoundEffect* a = MakeEffect<PCSoundEffect>(0.5f, 100);
    PCSoundEffect* b = MakeEffect<PCSoundEffect>(0.5f, 100);
    ASSERT_EQ(a->AddSyncPoint(10, hxSound::UnitMs, "a", nullptr), hxSound::Ok);
    ASSERT_EQ(b->AddSyncPoint(20, hxSound::UnitMs, "b0", nullptr), hxSound::Ok);
    ASSERT_EQ(b->AddSyncPoint(30, hxSound::UnitMs, "b1", nullptr), hxSound::Ok);
    EXPECT_EQ(b->GetNumSyncPoints(), 2);
    // Handlers belong to a channel, not to the effect, so each is set after its sound has started
    // and before any time is rendered.
    hxAudio::Channel* first = mManager.GetChannel(mManager.PlaySoundEffect(a, -1, false, 1.0f, 0.5f));
    hxAudio::Channel* second = mManager.GetChannel(mManager.PlaySoundEffect(b, -1, false, 1.0f, 0.5f));
    ASSERT_EQ(first->SetSyncCallback(OnFirst), hxSound::Ok);
    ASSERT_EQ(second->SetSyncCallback(OnSecond), hxSound::Ok);
    gFirst = gSecond = {};
    // 25 ms passes the point at 10 in the first sound and the one at 20 in the second, but not the
    // one at 30. Points are numbered per sound, so both report 0.
    mOutput->RenderMs(25);
    mManager.Update(0.016f);
    EXPECT_EQ(gFirst.channel, first);
    EXPECT_EQ(gFirst.point, 0u);
    EXPECT_EQ(gSecond.channel, second);
    EXPECT_EQ(gSecond.point, 0u);

    // 225 ms in all is past the end of the 100 ms sounds. The old channel pointer then answers
    // with an error, even before the manager has updated.
    mOutput->RenderMs(200);
    EXPECT_EQ(first->SetSyncCallback(OnFirst), hxSound::ErrInvalidHandle); // its sound has ended
}

TEST_F(AudioManagerTest, UnregisteringStopsOnlyItsOwnKindAndChannel)
{
    PCSoundEffect* effect = MakeEffect<PCSoundEffect>(0.5f, 1000);
    hxAudio::PCMusicStream* music = MakeMusic(LevelWav(0.5f, 1000));
    const int effectChannel = mManager.PlaySoundEffect(effect, -1, false, 1.0f, 0.5f);
    const int musicChannel = mManager.PlayMusic(music, -1, false, 1.0f, 0.5f);
    // Each id goes to the wrong kind's call on purpose; neither sound may stop.
    mManager.UnregisterMusicStream(effect->GetId());
    mManager.UnregisterSoundEffect(music->GetId());
    EXPECT_TRUE(mManager.IsSoundEffectPlaying(effectChannel));
    EXPECT_TRUE(mManager.IsMusicPlaying(musicChannel));
    mManager.UnregisterSoundEffect(effect->GetId());
    EXPECT_FALSE(mManager.IsSoundEffectPlaying(effectChannel));
    EXPECT_TRUE(mManager.IsMusicPlaying(musicChannel));
}

TEST_F(AudioManagerTest, ListenerKeepsTheVectorsNotGiven)
{
    PCSoundEffect3D* effect = MakeEffect<PCSoundEffect3D>(0.5f, 1000);
    mManager.SetSound3DRolloff(effect, 1);
    mManager.SetSound3DMinMaxDistance(effect, 1.0f, 11.0f);
    const int channel = mManager.PlaySoundEffect(effect, -1, false, 1.0f, 0.5f);
    const Vector3 source(0.0f, 0.0f, 6.0f);
    mManager.SetChannel3DAttributes(channel, &source, nullptr);
    // Facing +x: the source ahead on z is now on the left.
    const Vector3 forward(1.0f, 0.0f, 0.0f);
    mManager.SetListener(0, nullptr, nullptr, &forward, nullptr);
    const Vector3 position(0.0f, 0.0f, 0.0f);
    // Gives just the position. Had the facing direction been lost here, the source would be ahead
    // again and heard at 0.25 on both sides; kept, it is on the left alone.
    mManager.SetListener(0, &position, nullptr, nullptr, nullptr);
    mManager.Update(0.016f);
    const auto [left, right] = LevelAfter();
    EXPECT_NEAR(left, 0.25f, 1e-3f);
    EXPECT_NEAR(right, 0.0f, 1e-3f);
}

TEST_F(AudioManagerTest, UserCreatedLoopingBufferIsFilledThroughLock)
{
    auto ring = std::unique_ptr<PCSoundEffect>(PCSoundEffect::Create());
    hxAudio::SoundCreateInfo record;
    // Bytes, not samples: 48000 frames x 2 channels x 2 bytes is one second.
    record.length = 48000 * 2 * 2;
    record.numChannels = 2;
    record.defaultFrequency = 48000;
    record.format = hxSound::SampleFormat::Pcm16;
    ASSERT_EQ(ring->CreateCustom(record, hxSound::OpenUser | hxSound::Software | hxSound::LoopNormal), hxSound::Ok);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t l1 = 0;
    uint32_t l2 = 0;
    // Lock can return the range in two parts, as a ring buffer needs at its end. The whole buffer
    // is locked from offset 0 and the test fills the first part.
    ASSERT_TRUE(ring->Lock(0, record.length, &p1, &p2, &l1, &l2));
    // Lengths are in bytes, so l1 / 2 is the number of 16-bit samples. 8192 / 32768 gives the
    // level of 0.25 expected below.
    std::fill_n(static_cast<int16_t*>(p1), l1 / 2, static_cast<int16_t>(8192));
    ASSERT_TRUE(ring->Unlock(p1, p2, l1, l2));
    const int channel = mManager.PlaySoundEffect(ring.get(), -2, true, 1.0f, 0.5f);
    ASSERT_GE(channel, 0);
    EXPECT_NEAR(LevelAfter(2500).first, 0.25f, 1e-3f);
    // 2500 ms is 120000 frames, and one more is rendered for the reading. 120001 % 48000 = 24001
    // frames into the loop, at 4 bytes each, is byte 96004.
    EXPECT_EQ(mManager.GetChannel(channel)->GetPosition(hxSound::UnitPcmBytes), (48000u * 2500 / 1000 + 1) % 48000 * 4);
    hxSound::SampleFormat format = hxSound::SampleFormat::None;
    int channels = 0;
    EXPECT_EQ(ring->GetFormat(nullptr, &format, &channels, nullptr), hxSound::Ok);
    EXPECT_EQ(format, hxSound::SampleFormat::Pcm16);
    EXPECT_EQ(channels, 2);
    ring->Unload();

    auto ring3D = std::unique_ptr<PCSoundEffect3D>(PCSoundEffect3D::Create());
    // The 3D kind refuses custom creation: it returns an error, logs a line and keeps no sound.
    EXPECT_NE(ring3D->CreateCustom(record, hxSound::OpenUser), hxSound::Ok);
    EXPECT_EQ(ring3D->GetSound(), nullptr);
    EXPECT_TRUE(mApp.Logged("custom initialisation not supported on this platform.."));
}

namespace {

// Counts the calls of the callback, to show that playing pulls data beyond the direct read.
int gReads = 0;

// A constant level, handed to whichever stream asks. It asks its own resource for its defaults,
// which must not wait on the system that is calling it.
int FillLevel(AudioResource* resource, void* data, uint32_t length)
{
    EXPECT_NE(resource, nullptr);
    float frequency = 0.0f;
    EXPECT_EQ(resource->GetDefaults(&frequency, nullptr, nullptr, nullptr), hxSound::Ok);
    EXPECT_EQ(frequency, 48000.0f);
    ++gReads;
    // The length is in bytes, two to a sample. 4096 / 32768 is a level of 0.125.
    std::fill_n(static_cast<int16_t*>(data), length / 2, static_cast<int16_t>(4096));
    return hxSound::Ok;
}

} // namespace

TEST_F(AudioManagerTest, UserStreamReadsItsCreatorsCallback)
{
    hxAudio::SoundCreateInfo record;
    record.numChannels = 1;
    record.defaultFrequency = 48000;
    record.format = hxSound::SampleFormat::Pcm16;
    record.pcmReadCallback = FillLevel;
    auto stream = std::unique_ptr<hxAudio::PCMusicStream>(hxAudio::PCMusicStream::Create());
    // A true result means success here, whereas the sound effect's CreateCustom above returns Ok.
    ASSERT_TRUE(stream->CreateCustom(record, hxSound::OpenUser | hxSound::CreateStream));
    // Cleared after creation, so reads made while opening the stream are not counted.
    gReads = 0;
    int16_t pcm[8] = {};
    uint32_t got = 0;
    EXPECT_EQ(stream->ReadData(pcm, sizeof pcm, &got), hxSound::Ok);
    EXPECT_EQ(got, sizeof pcm);
    // The last of the eight samples shows that the callback filled the whole buffer.
    EXPECT_EQ(pcm[7], 4096);
    mManager.RegisterMusicStream(stream.get());
    ASSERT_GE(mManager.PlayMusic(stream.get(), -1, true, 1.0f, 0.5f), 0);
    EXPECT_NEAR(LevelAfter(100).first, 0.125f, 1e-3f);
    // One call came from ReadData above; playback must have added at least one more.
    EXPECT_GT(gReads, 1);
    // The manager lets go of the stream before its sound is unloaded.
    mManager.UnregisterMusicStream(stream->GetId());
    stream->Unload();
}

TEST(AudioStartUp, VersionCheckNamesBothVersions)
{
    hxTest::RecordingApp app;
    // One below the required number fails, and the message shows both as eight hex digits; the
    // exact number passes.
    EXPECT_FALSE(hxAudio::PCAudioManager::CheckVersion(0x43204));
    EXPECT_TRUE(app.Logged("Error!  You are using an old version of FMOD 00043204.  This program requires 00043205\n"));
    EXPECT_TRUE(hxAudio::PCAudioManager::CheckVersion(0x43205));
}

TEST(AudioStartUp, NoDeviceRunsSilentAndSoundsStillEnd)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    hxTest::RecordingApp app;
    auto& manager = static_cast<hxAudio::PCAudioManager&>(hxAudio::AudioManager::GetInstance());
    // The driver name set above matches no driver, so opening a device fails. The variable matters
    // during this call and is cleared straight after, so later tests do not inherit it.
    manager.Initialise();
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(manager.IsInitialised());
    // Starts as another value, so NoSound can only have come from GetOutput.
    hxSound::OutputType output = hxSound::OutputType::Auto;
    manager.GetSystem()->GetOutput(&output);
    EXPECT_EQ(output, hxSound::OutputType::NoSound);

    const std::vector<uint8_t> wav = hxTools::MakeWav(std::vector<int16_t>(960, 1000), 1, 48000); // 20 ms
    auto effect = std::unique_ptr<PCSoundEffect>(PCSoundEffect::Create());
    ASSERT_EQ(effect->CreateFromMemory(wav.data(), static_cast<uint32_t>(wav.size())), hxSound::Ok);
    const int channel = manager.PlaySoundEffect(effect.get(), -1, false, 1.0f, 0.5f);
    ASSERT_GE(channel, 0);
    // There is no output to render by hand here, so the test waits in real time, three times the
    // length of the sound.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    manager.Update(0.06f);
    // An end noticed in the first Update has this second one in which to be dropped from the list.
    // It passes no further time.
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetNumSoundEffectChannels(), 0);
    effect->Unload();
    manager.Shutdown();
    EXPECT_FALSE(manager.IsInitialised());
}
