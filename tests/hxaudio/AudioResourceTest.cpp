/*
 * Loads sound files by type and name through the resource manager, from a scratch folder or a
 * pack, and plays them on the manual output to check their level, length and type. A test writes
 * its files first and loads them through Load, which remembers what it got so that TearDown can
 * release it. A test that releases a resource itself must also take it out of mLoaded, or TearDown
 * would release it again. The handlers and the host root belong to singletons that outlive a test,
 * so SetUp and TearDown set and undo them each time.
 */
#include "AudioTestSupport.h"
#include "ScratchDir.h"
#include "ShrinkingFileDevice.h"

#include "hxaudio/AudioData/AudioResHandlers.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "tools/packfile/PackWriter.h"

using hxAudio::AudioResource;
using hxTools::SoundFileKind;

namespace {

// Sound files below a scratch folder rooted as "host", with the three audio handlers registered.
class AudioResourceTest : public hxTest::AudioManagerTest {
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        mFiles.SetDeviceRoot("host", mDir.Name().c_str());
        hxAudio::RegisterResourceHandlers();
    }

    // Resources go first, while their handlers, the pack they may stream from and the audio
    // manager are all still there. The base class comes last because it shuts the manager down.
    void TearDown() override
    {
        for (hxCore::Resource* resource : mLoaded)
            mResources.Release(resource);
        if (mPack != nullptr) {
            EXPECT_TRUE(mResources.UnloadPackFile(mPack));
        }
        hxAudio::UnregisterResourceHandlers();
        mFiles.SetDeviceRoot("host", "");
        AudioManagerTest::TearDown();
    }

    // The type also names the folder: "sfx" with "beep.sfx" reads sfx/beep.sfx. The downcast holds
    // only for types served by the audio handlers; a failed load stays null and is not remembered.
    AudioResource* Load(const char* type, const char* file)
    {
        hxCore::Resource* resource = mResources.Load(type, file);
        if (resource != nullptr)
            mLoaded.push_back(resource);
        return static_cast<AudioResource*>(resource);
    }

    // 100 ms of music: 0.25 for the first half, 0.5 for the second.
    static std::vector<uint8_t> TwoStepMusic()
    {
        std::vector<float> samples(4800, 0.25f);
        // Sample 2400 at 48 kHz is 50 ms in, so rendering 60 ms or seeking to 2400 lands in the
        // louder half.
        std::fill(samples.begin() + 2400, samples.end(), 0.5f);
        return hxTools::MakeSoundFile(SoundFileKind::Music, hxTools::MakeWav(hxTools::ToPcm16(samples), 1, 48000));
    }

    hxTest::ScratchDir mDir;
    FileManager& mFiles = FileManager::GetInstance();
    ResourceManager& mResources = ResourceManager::GetInstance();
    std::vector<hxCore::Resource*> mLoaded;
    // Stays null unless a test loads a pack, which TearDown then unloads.
    PackFile* mPack = nullptr;
};

} // namespace

TEST_F(AudioResourceTest, EffectFilesLoadAsTheirTypeAndPlay)
{
    const std::vector<uint8_t> ogg = hxTools::EncodeVorbis(hxTools::Tone(440.0f, 4800, 1, 48000), 1, 48000);
    mDir.Write("sfx/beep.sfx", hxTools::MakeSoundFile(SoundFileKind::Effect, ogg));
    mDir.Write("sfx3d/level.sfx", hxTools::MakeSoundFile(SoundFileKind::Effect, LevelWav(0.5f, 100)));

    AudioResource* beep = Load("sfx", "beep.sfx");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->GetType(), AudioResource::kSoundEffect);
    // 4800 samples at 48 kHz make 100 ms.
    EXPECT_EQ(beep->GetLengthMs(), 100u);
    EXPECT_EQ(beep->GetId(), mManager.HashName(beep->GetName()));
    AudioResource* level = Load("sfx3d", "level.sfx");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetType(), AudioResource::kSoundEffect3D);
    EXPECT_EQ(level->GetLengthPcm(), 4800u);

    const int channel = mManager.PlaySoundEffect(level, -1, false, 1.0f, 0.5f);
    ASSERT_GE(channel, 0);
    EXPECT_NEAR(LevelAfter().first, 0.5f, 1e-3f);
    EXPECT_EQ(mManager.GetSoundEffectOnChannel(channel), level);

    // Destroying a playing effect stops its channel first.
    mResources.Release(level);
    // The level effect was loaded last, so it is the last entry.
    mLoaded.pop_back();
    EXPECT_FALSE(mManager.IsSoundEffectPlaying(channel));
    EXPECT_EQ(mManager.GetSoundEffectOnChannel(channel), nullptr);
}

TEST_F(AudioResourceTest, BadSoundFilesAreRefusedWithALogLine)
{
    // These bytes serve the music case as well, which therefore gets a header of the effect kind
    // and no payload.
    const std::vector<uint8_t> header = hxTools::MakeSoundFile(SoundFileKind::Effect, {});
    std::vector<uint8_t> truncated = hxTools::MakeSoundFile(SoundFileKind::Effect, LevelWav(0.5f, 10));
    // A plain WAV header alone takes 44 bytes, so a file cut to 30 holds no samples.
    truncated.resize(30);
    const struct {
        const char* type;
        const char* file;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        {"sfx", "short.sfx", {'S', 'F', 'X'}, "ERROR!  Sound effect"},
        {"sfx", "header.sfx", header, "ERROR!  Sound effect"},
        {"sfx3d", "junk.sfx", hxTools::MakeSoundFile(SoundFileKind::Effect, {'j', 'u', 'n', 'k', '!', '!', '!', '!'}),
         "ERROR!  Sound effect"},
        {"sfx", "truncated.sfx", truncated, "ERROR!  Sound effect"},
        {"music", "header.mus", header, "ERROR!  Music"},
        {"music", "junk.mus", hxTools::MakeSoundFile(SoundFileKind::Music, {'n', 'o', 'i', 's', 'e', '!', '!', '!'}),
         "ERROR!  Music"},
    };
    for (const auto& c : cases) {
        // Several cases expect the same text, so a line left from an earlier case could hide a
        // missing one.
        mApp.mLines.clear();
        mDir.Write(std::string(c.type) + "/" + c.file, c.bytes);
        EXPECT_EQ(Load(c.type, c.file), nullptr) << c.file;
        EXPECT_TRUE(mApp.Logged(c.logged)) << c.file << ": " << mApp.All();
    }
    // For a file that does not exist only the null result is checked, not the log.
    EXPECT_EQ(Load("sfx", "missing.sfx"), nullptr);
}

TEST_F(AudioResourceTest, MusicStreamsFromAPackThroughFileCallbacksPastTheHeader)
{
    hxTools::PackWriter writer;
    writer.Add("music/theme.mus", TwoStepMusic());
    mDir.Write("music.pak", writer.Build());
    mPack = mResources.LoadPackFile("music.pak", PackFile::kResident, 16, 0);
    ASSERT_NE(mPack, nullptr);

    // The cast relies on the "music" handler making a MusicStream.
    auto* music = static_cast<hxAudio::MusicStream*>(Load("music", "theme.mus"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetType(), AudioResource::kMusicStream);
    EXPECT_EQ(music->GetSound(), nullptr); // opened by the first play

    int channel = mManager.PlayMusic(music, -1, false, 1.0f, 0.5f);
    ASSERT_GE(channel, 0);
    EXPECT_NEAR(LevelAfter().first, 0.25f, 1e-3f);
    // 60 ms in is past the step at 50 ms, so the level has doubled.
    EXPECT_NEAR(LevelAfter(60).first, 0.5f, 1e-3f);
    // Position 0 reads from just past the file's header again.
    EXPECT_EQ(mManager.SetMusicPositionMs(channel, 0), hxSound::Ok);
    EXPECT_NEAR(LevelAfter().first, 0.25f, 1e-3f);

    mManager.StopMusic(channel);
    // Closing drops the sound, so the next play has to open the stream again and starts from the
    // quiet half.
    music->Close();
    EXPECT_EQ(music->GetSound(), nullptr);
    channel = mManager.PlayMusic(music, -1, false, 1.0f, 0.5f);
    ASSERT_GE(channel, 0);
    EXPECT_NEAR(LevelAfter().first, 0.25f, 1e-3f);
    // 200 ms outlasts the 100 ms of music, and after the update the finished channel may no longer
    // be counted.
    mOutput->RenderMs(200);
    mManager.Update(0.016f);
    EXPECT_EQ(mManager.GetNumMusicChannels(), 0);

    // Decoding by hand, as a stream that is never played.
    ASSERT_TRUE(music->Open());
    // The position counts samples: taken as bytes, 2400 would be sample 1200, still at 0.25.
    ASSERT_EQ(music->SeekData(2400), hxSound::Ok);
    int16_t pcm[4] = {};
    uint32_t got = 0;
    EXPECT_EQ(music->ReadData(pcm, sizeof pcm, &got), hxSound::Ok);
    EXPECT_EQ(got, sizeof pcm);
    EXPECT_NEAR(pcm[0] / 32768.0f, 0.5f, 1e-3f);
    music->Close();
    EXPECT_EQ(music->ReadData(pcm, sizeof pcm, &got), -1);

    mResources.Release(music);
    // The stream was the only entry, so TearDown finds nothing to release and goes on to the pack.
    mLoaded.clear();
}

TEST_F(AudioResourceTest, HandlersComeAndGoAsAGroup)
{
    for (const char* type : {"music", "sfx", "sfx3d"})
        EXPECT_NE(mResources.FindHandler(CRC32String(type)), nullptr) << type;
    hxAudio::UnregisterResourceHandlers();
    for (const char* type : {"music", "sfx", "sfx3d"})
        EXPECT_EQ(mResources.FindHandler(CRC32String(type)), nullptr) << type;
    // Puts back what SetUp registered, so that TearDown has handlers to remove.
    hxAudio::RegisterResourceHandlers();
}

TEST_F(AudioResourceTest, AnEffectFileThatShrankIsReadOnlyAsFarAsItWasDelivered)
{
    hxTest::ShrinkingFileDevice shrinking;
    shrinking.Add("sfx/shrunk.sfx", hxTools::MakeSoundFile(SoundFileKind::Effect, LevelWav(0.5f, 100)));
    // The manager is given the address of a local, so the device must be removed before the test
    // returns. The checks in between are EXPECTs, which do not leave early.
    mFiles.AddDevice(&shrinking);
    // The payload is sound data cut short: the effect holds what came, and the file goes back.
    EXPECT_NE(Load("sfx", "shrunk.sfx"), nullptr);
    EXPECT_EQ(shrinking.GetLoadedCount(), 0u);
    mFiles.RemoveDevice(&shrinking);
}
