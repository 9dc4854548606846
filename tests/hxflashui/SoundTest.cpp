/*
 * Checks the sound renderer by ear: sounds of a known level are played, the engine is mixed by
 * hand, and the last left sample is compared with the level expected. A sample made by the
 * renderer gives a channel through Play, and the fixture's Run mixes frames and moves the
 * renderer's clock together. Streamed sounds depend on the renderer's Update to fill their ring
 * before the mix, while the manager's Update retires engine channels that have ended. The later
 * tests reach the same renderer through a player and through Lua movies held in memory. The
 * fixture's default level of 16384 is heard as 0.5.
 */
#include "SoundFixture.h"

#include "ScratchDir.h"
#include "hxaudio/AudioData/AudioResHandlers.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxflashui/Player/FUIPlayer.h"
#include "hxflashui/Sound/FUISoundChannel.h"
#include "hxflashui/Sound/FUISoundStreamerSample.h"
#include "platform/uikit/fake/FakeKit.h"
#include "platform/uikit/kit/KitSupport.h"
#include "platform/uikit/kit/MovieData.h"
#include "platform/uikit/lua/LuaKit.h"

namespace hxTest {
namespace {

using hxFlashUI::FUISoundStreamChannel;
using hxFlashUI::FUISoundStreamerSample;
using hxUiKit::Ref;
using hxUiKit::SoundChannel;
using hxUiKit::SoundData;
using hxUiKit::SoundRenderer;
using hxUiKit::SoundSample;

// The division is in whole frames: an output rate of 48000 gives 800, and sixty of these make one
// second of mix.
constexpr std::uint32_t kFrame = hxSound::System::kOutputRate / 60; // one game frame of mix

// Samples made here are 16-bit; the test of ring sizes calls the renderer itself because it also
// needs float PCM.
class FlashSoundTest : public SoundFixture {
protected:
    Ref<SoundSample> Streamer(hxUiKit::PcmStreamer* streamer, std::uint32_t channels, std::uint32_t rate)
    {
        // The new sample comes with a reference that belongs to the caller. Adopt takes that one
        // over without adding another, so the sample goes when the returned Ref does.
        return Ref<SoundSample>::Adopt(
            mModule->CreateSampleFromStreamer(streamer, channels, rate, SoundRenderer::ePcmS16));
    }
};

TEST_F(FlashSoundTest, StreamerRingAndStagingSizesCutTheRateToThousandsForTheRingOnly)
{
    // The ring holds two seconds at a rate cut to whole thousands: 44100 Hz stereo gives 44000 * 2
    // channels * 2 bytes * 2 s = 352000. The block holds 0.4 s at the full rate: 44100 * 4 bytes *
    // 0.4 = 70560. Float samples take four bytes, so 48000 Hz mono gives 384000 and 76800.
    const struct {
        std::uint32_t rate, channels;
        SoundRenderer::PcmFormat format;
        std::uint32_t ring, block;
    } cases[] = {{44100, 2, SoundRenderer::ePcmS16, 352000, 70560},
                 {22050, 1, SoundRenderer::ePcmS16, 88000, 17640},
                 {48000, 1, SoundRenderer::ePcmFloat, 384000, 76800}};
    for (const auto& c : cases) {
        // One frame of data is enough, as the sizes follow from the rate, channels and format and
        // not from the streamer's length.
        auto streamer = Ref<LevelStreamer>::Adopt(new LevelStreamer(0, c.channels, c.rate, 1));
        auto sample =
            Ref<SoundSample>::Adopt(mModule->CreateSampleFromStreamer(streamer.Get(), c.channels, c.rate, c.format));
        auto& streamed = static_cast<FUISoundStreamerSample&>(*sample);
        EXPECT_EQ(streamed.GetRingSize(), c.ring) << c.rate;
        EXPECT_EQ(streamed.GetBlockSize(), c.block) << c.rate;
        EXPECT_TRUE(sample->IsDataValid());
        // The total reported for a streamed sample is its ring, not the length of the stream.
        EXPECT_EQ(sample->GetBytesTotal(), c.ring);
    }
}

TEST_F(FlashSoundTest, UpdateWaitsLongWithoutChannelsShortWhenPausedAndAtOnceWhenStarved)
{
    // Update returns the seconds the caller may wait before the next call: 0.5 with nothing to
    // feed, 0.05 with just a paused channel, 0.001 when a streamer has run dry.
    EXPECT_FLOAT_EQ(mModule->Update(), 0.5f);

    auto streamer = Ref<LevelStreamer>::Adopt(new LevelStreamer(1000, 1, 48000, 48000));
    auto sample = Streamer(streamer.Get(), 1, 48000);
    auto paused = Ref<SoundChannel>::Adopt(sample->Play(true));
    ASSERT_TRUE(paused);
    EXPECT_FLOAT_EQ(mModule->Update(), 0.05f);
    EXPECT_EQ(static_cast<FUISoundStreamerSample&>(*sample).GetTotalWritten(), 0u) << "nothing staged while paused";
    paused->Stop();

    // A streamer with nothing to give: the channel asks again at once, and its ring plays silence.
    auto empty = Ref<LevelStreamer>::Adopt(new LevelStreamer(1000, 1, 48000, 0));
    auto starved = Streamer(empty.Get(), 1, 48000);
    auto channel = Ref<SoundChannel>::Adopt(starved->Play(false));
    ASSERT_TRUE(channel);
    EXPECT_FLOAT_EQ(mModule->Update(), 0.001f);
    Run(kFrame);
    EXPECT_FLOAT_EQ(mModule->Update(), 0.001f);
    // The channel remembers that it fell behind. The drift test below counts this same flag to
    // show that a well-fed stream does not get into that state.
    EXPECT_TRUE(static_cast<FUISoundStreamChannel&>(*channel).IsResyncPending());
    EXPECT_EQ(Run(kFrame), 0.0f);
    channel->Stop();
}

class FlashSoundDriftTest : public FlashSoundTest, public ::testing::WithParamInterface<double> {};

// The renderer's clock and the sound card's run apart; the position follows the card's cursor.
TEST_P(FlashSoundDriftTest, SixtySecondsStreamedStayWithinTwentyMillisecondsOfTheCursorWithoutGaps)
{
    // The fixture's clock reads this member whenever it is called, so setting it after SetUp still
    // takes effect, here before the channel starts.
    mClockSpeed = GetParam();
    constexpr std::uint32_t kRate = 44100; // the ring is a little short of two seconds
    // A second more than the 60 s played, so that the end of the data does not pass for a gap.
    auto streamer = Ref<LevelStreamer>::Adopt(new LevelStreamer(16384, 2, kRate, 61ull * kRate));
    auto sample = Streamer(streamer.Get(), 2, kRate);
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    ASSERT_TRUE(channel);
    auto& stream = static_cast<FUISoundStreamChannel&>(*channel);
    double worst = 0.0;
    std::uint32_t silentFrames = 0, resyncs = 0;
    // One turn is one game frame: feed the ring, mix, then compare. Feeding comes first so that
    // the mix has data from the very first frame.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const float wait = mModule->Update();
        // Above 0.05 rules out both the paused and the starved answer, so the stream has data in
        // hand throughout.
        EXPECT_GT(wait, 0.05f) << frame;
        // Run returns just the last left sample of the frame, so this samples the sound sixty
        // times a second; 16384 / 32768 is the 0.5 expected.
        if (std::abs(Run(kFrame) - 0.5f) > 1e-3f)
            ++silentFrames;
        // The channel started at frame 0, so the frames mixed so far are the card's true play
        // time, whatever the renderer's clock says.
        const double cursor = static_cast<double>(mFrames) / hxSound::System::kOutputRate;
        worst = std::max(worst, std::abs(channel->GetPosition() - cursor));
        resyncs += stream.IsResyncPending();
    }
    EXPECT_LT(worst, 0.020);
    EXPECT_EQ(silentFrames, 0u);
    EXPECT_EQ(resyncs, 0u);

    // Paused time is not played time.
    channel->Pause(true);
    // Half a second is mixed while paused, and the position must not move by it. After resuming,
    // one game frame adds 1/60 s to the held value.
    const float held = channel->GetPosition();
    Run(kFrame * 30);
    EXPECT_FLOAT_EQ(channel->GetPosition(), held);
    channel->Pause(false);
    mModule->Update();
    Run(kFrame);
    EXPECT_NEAR(channel->GetPosition(), held + 1.0f / 60.0f, 0.002f);
    channel->Stop();
}

// A clock 1% off drifts by 0.6 s over the 60 s, thirty times the 20 ms allowed. A position taken
// from the clock alone would pass at 1.0 and fail at the other two speeds.
INSTANTIATE_TEST_SUITE_P(ClockSpeeds, FlashSoundDriftTest, ::testing::Values(1.0, 1.01, 0.99));

TEST_F(FlashSoundTest, SettingAStreamedPositionMovesTheStreamerAndRestartsTheClock)
{
    auto streamer = Ref<LevelStreamer>::Adopt(new LevelStreamer(16384, 1, 48000, 10 * 48000));
    auto sample = Streamer(streamer.Get(), 1, 48000);
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    Run(kFrame * 10);
    channel->SetPosition(5.0f);
    EXPECT_NEAR(channel->GetPosition(), 5.0f, 1e-4f);
    // Six game frames are 0.1 s, so the position goes from 5.0 to 5.1. The 10 frames mixed before
    // the move must not count.
    Run(kFrame * 6);
    mModule->Update();
    EXPECT_NEAR(channel->GetPosition(), 5.1f, 0.002f);
    // LevelStreamer turns 20 s into frame 960000, beyond its 480000, and returns false. The
    // channel must then keep its old position and clock.
    channel->SetPosition(20.0f); // past the end: refused, nothing changes
    EXPECT_NEAR(channel->GetPosition(), 5.1f, 0.002f);
    channel->Stop();
}

TEST_F(FlashSoundTest, DetachReleasesTheTablesReferenceEvenAfterTheEngineChannelEnded)
{
    auto streamer = Ref<LevelStreamer>::Adopt(new LevelStreamer(1000, 1, 48000, 48000));
    auto sample = Streamer(streamer.Get(), 1, 48000);
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    auto& stream = static_cast<FUISoundStreamChannel&>(*channel);
    EXPECT_EQ(mModule->GetStreamChannelCount(), 1u);
    // Two owners are the rule for a streamed channel in play: the renderer's table holds one
    // reference so it can feed the channel, and the caller holds the one returned by Play.
    EXPECT_EQ(channel->GetRefCount(), 2) << "the caller's and the table's";

    // The engine channel is ended behind the renderer's back, so the stream object outlives the
    // engine channel it was feeding.
    mManager.StopSoundEffect(stream.GetId());
    mManager.Update(0.016f);
    ASSERT_EQ(stream.Engine(), nullptr);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_FLOAT_EQ(mModule->Update(), 0.5f);

    // Stop has no engine channel left to act on, yet it must leave the table's reference released,
    // so that just the caller's remains.
    channel->Stop();
    EXPECT_EQ(mModule->GetStreamChannelCount(), 0u);
    EXPECT_EQ(channel->GetRefCount(), 1);
    channel->Stop(); // a second detach finds nothing
    EXPECT_EQ(channel->GetRefCount(), 1);
}

TEST_F(FlashSoundTest, FilesLoadAsMusicWhenStreamedElseAsEffectsAndPlayInTheirTables)
{
    ScratchDir dir;
    // The file manager is a single shared instance, so the device root and the resource handlers
    // set up here are undone at the end of the test.
    FileManager::GetInstance().SetDeviceRoot("host", dir.Name().c_str());
    hxAudio::RegisterResourceHandlers();
    using hxTools::SoundFileKind;
    // Bare names such as click.sfx are looked up below sfx or music, so the files have to lie in
    // those folders.
    dir.Write("sfx/click.sfx", hxTools::MakeSoundFile(SoundFileKind::Effect, LevelWav(0.5f, 100)));
    dir.Write("music/theme.mus", hxTools::MakeSoundFile(SoundFileKind::Music, LevelWav(0.5f, 100)));
    const struct {
        const char* file;
        bool streaming;
        int type;
    } cases[] = {{"click.sfx", false, hxAudio::AudioResource::kSoundEffect},
                 {"theme.mus", true, hxAudio::AudioResource::kMusicStream}};
    for (const auto& c : cases) {
        auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromFile(c.file, c.streaming));
        ASSERT_TRUE(sample) << c.file;
        EXPECT_EQ(static_cast<hxFlashUI::FUISoundSample&>(*sample).GetSound()->GetType(), c.type);
        auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
        ASSERT_TRUE(channel) << c.file;
        // The effect comes first and must leave the music count at 0; the streamed file then takes
        // one music channel.
        EXPECT_EQ(mManager.GetNumMusicChannels(), c.streaming ? 1 : 0) << c.file;
        channel = {};
    }
    EXPECT_EQ(mModule->CreateSampleFromFile("absent.sfx", false), nullptr);

    // A movie's sound may name a file; the file system keeps the name inside the sound folders.
    auto named = Ref<SoundData>::Adopt(new SoundData);
    // With eFile set, the sound is found by fileName and carries no PCM of its own; eStreamed
    // picks the music path, as the streaming argument does above.
    named->format = SoundData::eFile | SoundData::eStreamed;
    named->fileName = "theme.mus";
    auto music = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(named.Get()));
    ASSERT_TRUE(music);
    EXPECT_EQ(static_cast<hxFlashUI::FUISoundSample&>(*music).GetSound()->GetType(),
              hxAudio::AudioResource::kMusicStream);
    // The file really exists one level above the sound folders, so a null result for the two
    // climbing names means they were refused and not merely missing.
    dir.Write("secret.sfx", hxTools::MakeSoundFile(SoundFileKind::Effect, LevelWav(0.5f, 100)));
    for (const char* name : {"../secret.sfx", "sub/../../secret.sfx", ""}) {
        EXPECT_EQ(mModule->CreateSampleFromFile(name, false), nullptr) << name;
        named->fileName = name;
        EXPECT_EQ(mModule->CreateSampleFromData(named.Get()), nullptr) << name;
    }
    hxAudio::UnregisterResourceHandlers();
    FileManager::GetInstance().SetDeviceRoot("host", "");
}

TEST_F(FlashSoundTest, AMovieSoundStartsAtItsStartSampleAndReportsPositionsFromThere)
{
    auto data = PcmData(44100, 3 * 44100);
    // At 44100 Hz this is one second in. The duration still covers the whole 3 s, while the
    // channel's position counts from the start sample: engine 1000 ms is position 0, and position
    // 1.25 is engine 2250 ms.
    data->startSample = 44100;
    auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(data.Get()));
    ASSERT_TRUE(sample);
    EXPECT_NEAR(sample->GetDuration(), 3.0f, 1e-3f);
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    ASSERT_TRUE(channel);
    auto& played = static_cast<hxFlashUI::FUISoundChannel&>(*channel);
    EXPECT_EQ(played.Engine()->GetPosition(hxSound::UnitMs), 1000u);
    EXPECT_FLOAT_EQ(channel->GetPosition(), 0.0f);
    Run(hxSound::System::kOutputRate / 2);
    EXPECT_NEAR(channel->GetPosition(), 0.5f, 0.002f);
    channel->SetPosition(1.25f);
    EXPECT_EQ(played.Engine()->GetPosition(hxSound::UnitMs), 2250u);
    EXPECT_TRUE(channel->IsPlaying());

    // Once the engine has dropped the channel, it answers nothing.
    Run(hxSound::System::kOutputRate);
    mManager.Update(0.016f);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->GetPosition(), 0.0f);
}

TEST_F(FlashSoundTest, AMovieSoundLoopsBetweenPointsCountedFromItsStartSample)
{
    auto data = PcmData(44100, 3 * 44100);
    data->startSample = 44100;
    auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(data.Get()));
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    ASSERT_TRUE(channel);
    channel->Loop(-1, 0.1f, 0.5f);
    // Of the 0.75 s mixed, 0.5 s reach the loop's end and the other 0.25 s run on from 0.1, which
    // gives 0.35. Points counted from the start of the data would give another position.
    Run(hxSound::System::kOutputRate * 3 / 4); // to the loop's end and 0.25 s on from its start
    EXPECT_NEAR(channel->GetPosition(), 0.35f, 0.01f);
}

TEST_F(FlashSoundTest, AChannelLeavesAlonePlaysThatTookItsEngineIndexAfterItEnded)
{
    // 480 frames last 10 ms, less than one game frame, so a single Run plays the sound out.
    auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(PcmData(48000, 480).Get()));
    auto ended = Ref<SoundChannel>::Adopt(sample->Play(false));
    ASSERT_TRUE(ended);
    const int index = static_cast<hxFlashUI::FUISoundChannel&>(*ended).GetId();
    Run(kFrame);
    mManager.Update(0.016f);
    // Asking for the same index puts a new effect where the ended one was. The old channel object
    // still remembers that number, so it must tell that the sound there is no longer its own.
    const int other =
        mManager.PlaySoundEffect(MakeEffect<hxAudio::PCSoundEffect>(0.5f, 1000), index, false, 1.0f, 0.5f);
    ASSERT_EQ(other, index);
    EXPECT_FALSE(ended->IsPlaying());
    ended->Stop();
    // Both the Stop and the release of the object must leave the new effect playing.
    ended = {};
    EXPECT_TRUE(mManager.IsSoundEffectPlaying(index));
    EXPECT_NEAR(Run(kFrame), 0.5f, 1e-3f);
}

TEST_F(FlashSoundTest, APausedPlayHoldsAndMuteSilencesMovieSoundsThroughTheMaster)
{
    auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(PcmData(48000, 48000).Get()));
    auto channel = Ref<SoundChannel>::Adopt(mModule->PlaySample(sample.Get(), true));
    ASSERT_TRUE(channel);
    EXPECT_EQ(Run(kFrame), 0.0f);
    channel->Pause(false);
    EXPECT_NEAR(Run(kFrame), 0.5f, 1e-3f);
    // Mute and volume act on the audio manager's master: the manager itself reports the mute, and
    // a volume of 0.5 turns the level 0.5 into 0.25.
    mModule->Mute(true);
    EXPECT_TRUE(mManager.GetMasterMute());
    EXPECT_EQ(Run(kFrame), 0.0f);
    mModule->Mute(false);
    mModule->SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(mModule->GetMasterVolume(), 0.5f);
    EXPECT_NEAR(Run(kFrame), 0.25f, 1e-3f);
    mModule->SetMasterVolume(1.0f);
}

TEST_F(FlashSoundTest, DataIsPlayedByItsCodingAndStreamedDataThroughTheRing)
{
    EXPECT_EQ(mModule->CreateSampleFromData(nullptr), nullptr);
    auto unsupported = PcmData(48000, 10);
    // Just the coding bits are replaced; the width and the data stay valid, so the refusal comes
    // from the coding.
    unsupported->format = (unsupported->format & ~SoundData::eCodingMask) | 0x300;
    EXPECT_EQ(mModule->CreateSampleFromData(unsupported.Get()), nullptr);
    // A refused sample must not stay in the renderer's list, or the list would keep an entry for
    // something nobody owns.
    EXPECT_EQ(mModule->GetListedCount(), 0u) << "the refused sample is gone";

    auto streamed = PcmData(48000, 48000, SoundData::eStreamed);
    auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(streamed.Get()));
    // The dynamic cast tells the two paths apart, since both kinds of sample look alike through
    // SoundSample.
    ASSERT_NE(dynamic_cast<FUISoundStreamerSample*>(sample.Get()), nullptr);
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    ASSERT_TRUE(channel);
    // Streamed data is staged by Update, so it comes before the mix here and after the second
    // Play.
    mModule->Update();
    EXPECT_NEAR(Run(kFrame), 0.5f, 1e-3f);
    channel->Stop();
    EXPECT_EQ(Run(kFrame), 0.0f);
    // Played again after the detach, the source is opened afresh.
    auto again = Ref<SoundChannel>::Adopt(sample->Play(false));
    mModule->Update();
    EXPECT_NEAR(Run(kFrame), 0.5f, 1e-3f);
    again->Stop();
}

// The card hears streamed data from its start sample, each block once: a ramp goes on rising past the
// first block.
TEST_F(FlashSoundTest, StreamedDataReachesTheCardInOrderWithoutRepeatingItsFirstBlock)
{
    for (const std::uint32_t start : {0u, 9600u}) {
        auto ramp = PcmData(48000, 2 * 48000, SoundData::eStreamed);
        for (std::size_t i = 0; i < ramp->bytes.size() / 2; ++i) {
            // The level rises by one step every four frames. The last of the 96000 frames has
            // 95999 / 4 = 23999, which still fits in 16 bits.
            const auto level = static_cast<std::int16_t>(i / 4);
            std::memcpy(ramp->bytes.data() + i * 2, &level, 2);
        }
        ramp->startSample = start;
        auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(ramp.Get()));
        auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
        ASSERT_TRUE(channel);
        // The fixture's frame count runs on through both rounds, so the frames of this play are
        // counted from here.
        const std::uint64_t begun = mFrames;
        for (int frame = 0; frame < 54; ++frame) { // 0.9 s: past two blocks, short of the end
            mModule->Update();
            const float heard = Run(kFrame);
            // The index of the last frame heard: with start 9600 and 800 frames mixed it is 10399,
            // level 2599, heard as about 0.079. Playing the first 0.4 s block again would be 19200
            // frames behind, about 0.146 too low and far outside the tolerance.
            const std::uint64_t last = start + mFrames - begun - 1;
            EXPECT_NEAR(heard, static_cast<float>(last / 4) / 32768.0f, 1e-3f) << start << " " << frame;
        }
        channel->Stop();
    }
}

// The player feeds its renderer's streamed sounds as it advances, with or without movies.
TEST_F(FlashSoundTest, APlayersAdvanceKeepsItsStreamedSoundsFedPastTheFirstBlock)
{
    auto kit = std::make_unique<hxUiKit::FakeKit>();
    // The reference is taken before the kit moves into the player. The move hands over the pointer
    // and leaves the object in place, so it stays valid while the player lives.
    hxUiKit::FakeKit& fake = *kit;
    hxFlashUI::FUIPlayer player(std::move(kit));
    player.Initialise(nullptr, nullptr, true);
    auto& renderer = static_cast<hxFlashUI::FUIAudioModule&>(*fake.GetAudioState().renderer);
    // The player has its own renderer, apart from mModule, so it needs the mix-driven clock as
    // well.
    renderer.SetClock([this] { return mFrames * 1000000 / hxSound::System::kOutputRate; });
    auto streamer = Ref<LevelStreamer>::Adopt(new LevelStreamer(16384, 1, 48000, 2 * 48000));
    auto sample =
        Ref<SoundSample>::Adopt(renderer.CreateSampleFromStreamer(streamer.Get(), 1, 48000, SoundRenderer::ePcmS16));
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    ASSERT_TRUE(channel);
    // Sixty frames are one second, past the 0.4 s block, and nothing but Advance feeds the ring
    // here.
    for (int frame = 0; frame < 60; ++frame) {
        player.Advance(1.0f / 60.0f);
        EXPECT_NEAR(Run(kFrame), 0.5f, 1e-3f) << frame;
    }
    channel->Stop();
}

TEST_F(FlashSoundTest, StreamSourcesLetGoOfTheRendererWhenDetachedAndTheRendererEndsCleanly)
{
    auto sample =
        Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(PcmData(48000, 4800, SoundData::eStreamed).Get()));
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    // Playing streamed data opens a source that is listed beside its sample. Both must leave the
    // list once the channel is stopped and the references are gone.
    EXPECT_EQ(mModule->GetListedCount(), 2u) << "the streamer sample and its source";
    channel->Stop();
    channel = {};
    sample = {};
    EXPECT_EQ(mModule->GetListedCount(), 0u);

    // A renderer released while streamed channels still play stops them and lets go of them; one the
    // caller still holds answers nothing from then on.
    auto held =
        Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(PcmData(48000, 4800, SoundData::eStreamed).Get()));
    auto dropped = Ref<SoundChannel>::Adopt(held->Play(false));
    auto kept = Ref<SoundChannel>::Adopt(held->Play(false));
    dropped = {};
    held = {};
    // The caller has given up one channel and the sample, yet both channels play on, held by the
    // table.
    EXPECT_EQ(mModule->GetStreamChannelCount(), 2u);
    // This drops the fixture's reference and ends the renderer while its table is still full.
    // TearDown clears the same Ref again, which does nothing when it is empty.
    mModule = {};
    EXPECT_EQ(Run(kFrame), 0.0f);
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_EQ(kept->GetPosition(), 0.0f);
    // Calls on a channel that has outlived its renderer must do nothing, so they are made here
    // just to show that they return.
    kept->Pause(true);
    kept->SetPosition(1.0f);
    kept->Stop();
}

// So does a plain channel: the renderer stops it on its way out.
TEST_F(FlashSoundTest, APlainChannelHeldPastItsRendererStopsAndAnswersNothing)
{
    auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(PcmData(48000, 48000).Get()));
    auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
    ASSERT_TRUE(channel);
    EXPECT_NEAR(Run(kFrame), 0.5f, 1e-3f);
    mModule = {};
    EXPECT_EQ(Run(kFrame), 0.0f);
    // The renderer clears the channel's link to it on the way out, which is how later calls can
    // tell that it is gone.
    EXPECT_EQ(channel->GetRenderer(), nullptr);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->GetPosition(), 0.0f);
    channel->Loop(-1, 0.0f, 0.0f);
    channel->Stop();
}

} // namespace
} // namespace hxTest

namespace hxTest {
namespace {

// A movie over bytes in memory, its log lines kept.
class MemoryMovie final : public hxUiKit::FileOpener, public hxUiKit::Log {
public:
    explicit MemoryMovie(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}
    std::unique_ptr<hxUiKit::File> OpenFile(const char*, std::int32_t, std::int32_t) override
    {
        // The path is ignored: whatever name is asked for, a new file over the same bytes is
        // handed out. The bytes belong to this object, so it has to outlive the files it opens.
        return std::make_unique<hxUiKit::MemoryFile>(mBytes.data(), mBytes.size());
    }
    // Messages are joined without a separator, so tests search for a piece of text and do not
    // compare whole lines.
    void LogMessage(const char* text) override { lines += text; }
    std::string lines;

private:
    std::vector<std::uint8_t> mBytes;
};

// The kit reads its next movie from the memory movie, logs to it, and plays through the renderer.
void UseMovie(hxUiKit::LuaKit& kit, MemoryMovie& movie, hxUiKit::SoundRenderer* renderer)
{
    // This has to come before CreateMovie, which reads the file through the opener and runs the
    // script's top level, where sounds may already start.
    kit.SetFileOpener(&movie);
    kit.SetLog(&movie);
    kit.SetAudioState({hxUiKit::Ref<hxUiKit::SoundRenderer>(renderer)});
}

TEST_F(SoundFixture, ScriptsPlayMovieSoundsAndFilesThroughTheRendererAndDriveTheirChannels)
{
    hxUiKit::MovieData data;
    // The script keeps the channel in a global so that its handlers can reach it; the test then
    // drives it by sending key and character events to the view.
    data.source = R"(
        beep = playSound("beep", {loop = true})
        missing = playSound("missing.sfx")
        function onKeyDown() beep:pause(true) end
        function onKeyUp() beep:pause(false); beep:position(0.25) end
        function onChar() beep:stop() end
    )";
    auto pcm = PcmData(48000, 4800);
    data.sounds.push_back({"beep", pcm->format, pcm->rate, 0, pcm->bytes});
    MemoryMovie movie(data.Write());
    hxUiKit::LuaKit kit;
    UseMovie(kit, movie, mModule.Get());
    auto def = kit.CreateMovie("sounds.ffx", 0);
    ASSERT_NE(def, nullptr);
    auto view = def->CreateView(true);
    EXPECT_NE(movie.lines.find("could not play the sound 'missing.sfx'"), std::string::npos) << movie.lines;
    hxUiKit::Value missing;
    // A well-formed name whose file is absent is logged and gives nil, and the movie still loads.
    // The name with a wrong ending further down is a script error that stops the load.
    EXPECT_FALSE(view->GetVariable("missing", &missing)) << "nil";

    // It loops past its 100 ms, pauses, moves and stops at the script's word.
    Run(hxSound::System::kOutputRate / 4);
    view->Advance(0.25f, 0);
    // One mixed frame tells the state: 0.5 while the sound plays, 0 while it is paused or stopped.
    EXPECT_NEAR(Run(1), 0.5f, 1e-3f);
    view->HandleEvent({hxUiKit::InputEvent::eKeyDown});
    EXPECT_EQ(Run(1), 0.0f);
    view->HandleEvent({hxUiKit::InputEvent::eKeyUp});
    EXPECT_NEAR(Run(1), 0.5f, 1e-3f);
    view->HandleEvent({hxUiKit::InputEvent::eChar});
    EXPECT_EQ(Run(1), 0.0f);

    // A name that is neither is the script's error.
    auto bad = hxUiKit::MovieData{R"(playSound("beep.wav"))", {}};
    MemoryMovie other(bad.Write());
    kit.SetFileOpener(&other);
    kit.SetLog(&other);
    auto badDef = kit.CreateMovie("bad.ffx", 0);
    EXPECT_EQ(badDef, nullptr) << "its top level fails";
    EXPECT_NE(other.lines.find("a sound of the movie, or a .sfx or .mus file"), std::string::npos) << other.lines;
}

TEST_F(SoundFixture, AMovieSoundStoredAsAFileNamePlaysThatFile)
{
    ScratchDir dir;
    FileManager::GetInstance().SetDeviceRoot("host", dir.Name().c_str());
    hxAudio::RegisterResourceHandlers();
    dir.Write("music/theme.mus", hxTools::MakeSoundFile(hxTools::SoundFileKind::Music, LevelWav(0.5f, 100)));
    hxUiKit::MovieData data;
    data.source = R"(theme = playSound("theme"))";
    const std::string name = "theme.mus";
    // For a sound stored as a file name, the bytes hold the name itself, and the rate has no
    // meaning and stays 0.
    data.sounds.push_back({"theme", SoundData::eFile | SoundData::eStreamed, 0, 0, {name.begin(), name.end()}});
    MemoryMovie movie(data.Write());
    hxUiKit::LuaKit kit;
    UseMovie(kit, movie, mModule.Get());
    // The movie definition is a temporary that is let go at the end of this statement, so the view
    // has to carry on without the caller holding it.
    auto view = kit.CreateMovie("music.ffx", 0)->CreateView(true);
    EXPECT_EQ(mManager.GetNumMusicChannels(), 1);
    view.reset();
    hxAudio::UnregisterResourceHandlers();
    FileManager::GetInstance().SetDeviceRoot("host", "");
}

// A 100 ms movie sound ends and gives its engine channel back, whether held in memory or streamed.
TEST_F(SoundFixture, AShortMovieSoundEndsAndFreesItsEngineChannelPlainOrStreamed)
{
    for (const std::uint32_t flags : {0u, static_cast<std::uint32_t>(SoundData::eStreamed)}) {
        auto sample = Ref<SoundSample>::Adopt(mModule->CreateSampleFromData(PcmData(48000, 4800, flags).Get()));
        ASSERT_TRUE(sample) << flags;
        auto channel = Ref<SoundChannel>::Adopt(sample->Play(false));
        ASSERT_TRUE(channel) << flags;
        // Thirty game frames are 0.5 s, well past the 0.1 s of sound. The renderer's update feeds
        // the streamed one, and the manager's update lets ended engine channels go.
        for (int frame = 0; frame < 30; ++frame) {
            mModule->Update();
            Run(kFrame);
            mManager.Update(0.016f);
        }
        EXPECT_FALSE(channel->IsPlaying()) << flags;
        EXPECT_EQ(mManager.GetNumChannelsPlaying(), 0) << flags;
        // This is checked before Stop: a streamed sound that ran out must leave the table without
        // its caller's help.
        EXPECT_EQ(mModule->GetStreamChannelCount(), 0u) << flags;
        channel->Stop();
    }
}

// A movie lets go of a streamed sound whose engine index another sound took; then the movie goes.
TEST_F(SoundFixture, AStreamedChannelWhoseEngineIndexWasTakenLeavesTheTable)
{
    hxUiKit::MovieData data;
    data.source = R"( voice = playSound("voice") )";
    auto pcm = PcmData(48000, 48000, SoundData::eStreamed);
    data.sounds.push_back({"voice", pcm->format, pcm->rate, 0, pcm->bytes});
    MemoryMovie movie(data.Write());
    hxUiKit::LuaKit kit;
    UseMovie(kit, movie, mModule.Get());
    auto def = kit.CreateMovie("voice.ffx", 0);
    ASSERT_NE(def, nullptr) << movie.lines;
    auto view = def->CreateView(true);
    ASSERT_EQ(mModule->GetStreamChannelCount(), 1u);
    int index = -1;
    // The script holds the channel, so its engine index is found by probing; one sound is playing,
    // so one index answers.
    for (int i = 0; i < 32; ++i)
        if (mManager.IsSoundEffectPlaying(i))
            index = i;
    ASSERT_GE(index, 0);
    mModule->Update();
    Run(kFrame);
    // The engine index now belongs to another sound while the script's channel and the renderer's
    // table still refer to the voice.
    ASSERT_EQ(mManager.PlaySoundEffect(MakeEffect<hxAudio::PCSoundEffect>(0.5f, 100), index, false, 1.0f, 0.5f), index);
    view->Advance(0.1f, 0);
    // The view goes before the definition, and with it the script's hold on the channel. The
    // frames that follow give the renderer and the manager time to clear what is left.
    view.reset();
    def.reset();
    for (int frame = 0; frame < 30; ++frame) {
        mModule->Update();
        Run(kFrame);
        mManager.Update(0.016f);
    }
    EXPECT_EQ(mModule->GetStreamChannelCount(), 0u);
    // An empty list shows that the streamer sample and its source went too, and not just the
    // channel's entry in the table.
    EXPECT_EQ(mModule->GetListedCount(), 0u);
}

} // namespace
} // namespace hxTest
