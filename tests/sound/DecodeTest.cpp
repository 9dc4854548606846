/*
 * Creates sounds from memory, file callbacks, raw PCM and read callbacks, then checks their
 * reported lengths, decoded data and mixed level. A typical test builds the bytes, describes them
 * in a CreateInfo, creates and plays the sound, renders through mOutput and compares the level
 * with the amplitude put in. Constant 16-bit samples make that easy, as they are divided by 32768:
 * 16384 is heard as 0.5 and 8192 as 0.25. Streams decode ahead when played and again on Update,
 * not inside Mix, and the callback tests depend on that order.
 */
#include "SoundTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace hxSound;
using hxTest::SoundSystemTest;

namespace {

// A file read only through the stream callbacks, counting what the system asks of it.
struct CallbackFile {
    // The four callbacks share this one position, so the object serves one open handle at a time.
    std::vector<uint8_t> bytes;
    size_t position = 0;
    int opens = 0;
    int closes = 0;
};

// The CallbackFile given as user data doubles as the handle, so the other callbacks can ignore
// their user argument. The name is ignored as well, and each open starts again from byte 0.
Result Open(const char*, uint32_t* size, void** handle, void* user)
{
    auto* file = static_cast<CallbackFile*>(user);
    ++file->opens;
    file->position = 0;
    *size = static_cast<uint32_t>(file->bytes.size());
    *handle = file;
    return Ok;
}

Result Close(void* handle, void*)
{
    ++static_cast<CallbackFile*>(handle)->closes;
    return Ok;
}

Result Read(void* handle, void* buffer, uint32_t size, uint32_t* read, void*)
{
    auto* file = static_cast<CallbackFile*>(handle);
    // A read near the end is cut short: at position 90 of 100 bytes, a request for 32 gives 10,
    // and at the end it gives 0, still with Ok. Seek refuses positions past the end, so the
    // subtraction cannot wrap.
    const size_t count = std::min<size_t>(size, file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    *read = static_cast<uint32_t>(count);
    return Ok;
}

Result Seek(void* handle, uint32_t position, void*)
{
    auto* file = static_cast<CallbackFile*>(handle);
    // Seeking to exactly the end is allowed; a position beyond it is refused and leaves the old
    // one in place.
    if (position > file->bytes.size())
        return ErrFileCouldNotSeek;
    file->position = position;
    return Ok;
}

CreateInfo CallbackInfo(CallbackFile& file)
{
    CreateInfo info;
    info.fileOpen = Open;
    info.fileClose = Close;
    info.fileRead = Read;
    info.fileSeek = Seek;
    // Only the address is stored, so the file has to outlive every sound created from this info.
    info.fileUserData = &file;
    return info;
}

// A looping 16-bit mono stream at 48 kHz that read fills.
Sound* MakeUserStream(System& system, PcmReadCallback read, void* user)
{
    CreateInfo info;
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = SampleFormat::Pcm16;
    info.pcmReadCallback = read;
    info.userData = user;
    Sound* stream = nullptr;
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed creation is
    // recorded here and callers check for null.
    EXPECT_EQ(system.CreateStream(nullptr, OpenUser | LoopNormal, &info, &stream), Ok);
    return stream;
}

} // namespace

TEST_F(SoundSystemTest, StreamReadsThroughFileCallbacksPastAHeaderAndLoops)
{
    CallbackFile file;
    // 4800 mono frames at 48 kHz last 100 ms, which is the length expected below once the header
    // is skipped.
    file.bytes = hxTools::MakeSoundFile(hxTools::SoundFileKind::Music,
                                        hxTools::MakeWav(std::vector<int16_t>(4800, 16384), 1, 48000));
    CreateInfo info = CallbackInfo(file);
    info.fileOffset = hxTools::kSoundHeaderSize;
    Sound* stream = nullptr;
    ASSERT_EQ(mSystem.CreateStream("music.mus", Mode2D | LoopNormal, &info, &stream), Ok);
    Track(stream);
    uint32_t ms = 0;
    stream->GetLength(&ms, UnitMs);
    EXPECT_EQ(ms, 100u);

    Channel* channel = Play(stream);
    EXPECT_NEAR(Level(250).first, 0.5f, 1e-3f);
    EXPECT_NEAR(Level().first, 0.5f, 1e-3f);
    EXPECT_TRUE(Playing(channel));
    channel->SetMode(LoopOff);
    // 150 ms is longer than the whole stream, so with looping off the channel must reach its end
    // wherever it stood.
    mOutput->RenderMs(150);
    EXPECT_FALSE(Playing(channel));

    Release(stream);
    // A single open despite the loops shows that a new pass seeks in the file instead of opening
    // it again.
    EXPECT_EQ(file.opens, 1);
    EXPECT_EQ(file.closes, 1);
}

TEST_F(SoundSystemTest, VorbisDecodesAsSampleAndAsStreamAlike)
{
    const std::vector<float> tone = hxTools::Tone(440.0f, 24000, 2, 48000);
    std::vector<uint8_t> ogg = hxTools::EncodeVorbis(tone, 2, 48000);
    ASSERT_FALSE(ogg.empty());
    CreateInfo info;
    // With OpenMemory the name argument points at the data itself, so the length has to be given
    // here; the bytes are binary and have no terminator to go by.
    info.length = static_cast<uint32_t>(ogg.size());
    Sound* sample = nullptr;
    ASSERT_EQ(mSystem.CreateSound(reinterpret_cast<const char*>(ogg.data()), OpenMemory, &info, &sample), Ok);
    Track(sample);
    SoundType type = SoundType::Unknown;
    SampleFormat format = SampleFormat::None;
    int channels = 0;
    int bits = 0;
    sample->GetFormat(&type, &format, &channels, &bits);
    EXPECT_EQ(type, SoundType::OggVorbis);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    uint32_t pcm = 0;
    sample->GetLength(&pcm, UnitPcm);
    EXPECT_EQ(pcm, 24000u);

    Sound* stream = nullptr;
    ASSERT_EQ(mSystem.CreateStream(reinterpret_cast<const char*>(ogg.data()), OpenMemory, &info, &stream), Ok);
    Track(stream);
    std::vector<int16_t> decoded(1000 * 2);
    uint32_t got = 0;
    // The seek counts frames, not samples or bytes: frame 1000 of a stereo sound is sample 2000,
    // which is why the comparison starts at tone[2000].
    ASSERT_EQ(stream->SeekData(1000), Ok);
    ASSERT_EQ(stream->ReadData(decoded.data(), static_cast<uint32_t>(decoded.size() * 2), &got), Ok);
    EXPECT_EQ(got, decoded.size() * 2);
    // The odd stride visits left and right samples in turn. Vorbis is lossy, hence the wide
    // tolerance.
    for (size_t i = 0; i < decoded.size(); i += 97)
        EXPECT_NEAR(decoded[i] / 32768.0f, tone[2000 + i], 0.05f);

    Channel* a = Play(sample);
    std::vector<float> mix;
    // The stream is not playing, so this is the sample alone; 100 ms holds 44 cycles of the 440 Hz
    // tone, enough to meet its peak.
    mOutput->RenderMs(100, &mix);
    float peak = 0.0f;
    for (float value : mix)
        peak = std::max(peak, std::abs(value));
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    a->Stop();
}

TEST_F(SoundSystemTest, UserSoundIsARingTheCreatorFillsThroughLock)
{
    CreateInfo info;
    info.length = 4800 * 4; // 100 ms of 16-bit stereo
    info.numChannels = 2;
    info.defaultFrequency = 48000;
    info.format = SampleFormat::Pcm16;
    Sound* ring = nullptr;
    ASSERT_EQ(mSystem.CreateSound(nullptr, OpenUser | Software | LoopNormal, &info, &ring), Ok);
    Track(ring);

    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t l1 = 0;
    uint32_t l2 = 0;
    // The lock starts 8 bytes before the end and asks for 16, so it wraps: the first part covers
    // the last 8 bytes of the ring and the second its first 8.
    ASSERT_EQ(ring->Lock(info.length - 8, 16, &p1, &p2, &l1, &l2), Ok);
    EXPECT_EQ(l1, 8u);
    EXPECT_EQ(l2, 8u);
    ASSERT_EQ(ring->Unlock(p1, p2, l1, l2), Ok);
    // An offset equal to the length is already outside the ring and is refused, not wrapped to 0.
    EXPECT_EQ(ring->Lock(info.length, 4, &p1, &p2, &l1, &l2), ErrInvalidParam);

    // Locking the whole ring from offset 0 does not wrap, so the first part holds everything and
    // one copy fills it.
    ring->Lock(0, info.length, &p1, &p2, &l1, &l2);
    std::vector<int16_t> level(info.length / 2, 8192);
    std::memcpy(p1, level.data(), l1);
    ring->Unlock(p1, p2, l1, l2);
    Channel* channel = Play(ring);
    // One second is ten passes over the 100 ms ring, which repeats its contents without being
    // filled again.
    mOutput->RenderMs(1000);
    EXPECT_TRUE(Playing(channel));
    EXPECT_NEAR(Level().first, 0.25f, 1e-3f);
}

TEST_F(SoundSystemTest, RawPcmTakesItsLayoutFromTheCreator)
{
    const std::vector<int16_t> pcm(480, 16384);
    CreateInfo info;
    info.length = static_cast<uint32_t>(pcm.size() * 2);
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = SampleFormat::Pcm16;
    Sound* sound = nullptr;
    // Raw data has no header to parse, so length, channels, rate and format must all be in info:
    // 480 mono frames at 48 kHz give the 10 ms checked below.
    ASSERT_EQ(mSystem.CreateSound(reinterpret_cast<const char*>(pcm.data()), OpenMemory | OpenRaw, &info, &sound), Ok);
    Track(sound);
    uint32_t ms = 0;
    sound->GetLength(&ms, UnitMs);
    EXPECT_EQ(ms, 10u);
    Play(sound);
    EXPECT_NEAR(Level().first, 0.5f, 1e-3f);
}

TEST_F(SoundSystemTest, DataNoDecoderReadsIsRefused)
{
    // Well formed apart from the channel count: 60 samples make 10 frames of six channels, so it
    // is the layout that is refused.
    std::vector<uint8_t> sixChannels = hxTools::MakeWav(std::vector<int16_t>(60, 0), 6, 48000);
    std::vector<uint8_t> truncated = hxTools::MakeWav(std::vector<int16_t>(60, 0), 1, 48000);
    // In the usual WAV layout the format chunk ends at byte 36, so a cut at 30 leaves it
    // incomplete.
    truncated.resize(30);
    // A complete header with no samples after it is refused too.
    std::vector<uint8_t> header = hxTools::MakeWav({}, 1, 48000);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', '!'},
        sixChannels,
        truncated,
        header,
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        CreateInfo info;
        info.length = static_cast<uint32_t>(bytes.size());
        Sound* sound = nullptr;
        EXPECT_NE(mSystem.CreateSound(reinterpret_cast<const char*>(bytes.data()), OpenMemory, &info, &sound), Ok)
            << bytes.size();
        EXPECT_EQ(sound, nullptr);
    }
}

namespace {

// A user stream whose read callback calls back into its own sound, as the audio layer's
// dispatcher does, and may release it.
struct SelfCallingStream {
    int reads = 0;
    bool releaseInside = false;
};

// Fetches its state through the sound instead of the user argument, so that each read calls back
// into the sound being read. The length is in bytes, hence half as many 16-bit samples. Release
// comes last because neither the sound nor the buffer may be touched after it.
Result ReadThroughOwnSound(Sound* sound, void* data, uint32_t length, void*)
{
    void* user = nullptr;
    EXPECT_EQ(sound->GetUserData(&user), Ok);
    auto* state = static_cast<SelfCallingStream*>(user);
    uint32_t bytes = 0;
    EXPECT_EQ(sound->GetLength(&bytes, UnitPcmBytes), Ok);
    ++state->reads;
    std::vector<int16_t> level(length / 2, 8192);
    std::memcpy(data, level.data(), length);
    if (state->releaseInside)
        sound->Release();
    return Ok;
}

} // namespace

TEST_F(SoundSystemTest, UserStreamCallbacksMayCallTheirOwnSoundAndNeverRunInTheMixer)
{
    for (const bool releaseInside : {false, true}) {
        SelfCallingStream state;
        state.releaseInside = releaseInside;
        Sound* stream = MakeUserStream(mSystem, ReadThroughOwnSound, &state);
        ASSERT_NE(stream, nullptr);
        Channel* channel = nullptr;
        const Result played = mSystem.PlaySound(-1, stream, false, &channel);
        EXPECT_GT(state.reads, 0); // decoded ahead by the play itself
        if (releaseInside) {
            // Released from inside its first read: nothing plays and nothing dangles.
            EXPECT_NE(played, Ok);
            EXPECT_FALSE(Playing(channel));
            EXPECT_EQ(Level().first, 0.0f);
            // The stream released itself during PlaySound, so this round must not track it or stop
            // its channel.
            continue;
        }
        Track(stream);
        EXPECT_NEAR(Level(500).first, 0.25f, 1e-3f);
        // The card's mix only reads what was decoded; more comes with the game's update.
        const int reads = state.reads;
        std::vector<float> mix(4096 * 2);
        // Mix is called directly, with no Update in between, so an unchanged read count shows that
        // mixing does not call the read callback.
        mSystem.Mix(mix.data(), 4096);
        EXPECT_EQ(state.reads, reads);
        EXPECT_TRUE(Playing(channel)); // running short waits for more; it is not the end
        mSystem.Update();
        EXPECT_GT(state.reads, reads);
        channel->Stop();
    }
}

namespace {

// A user stream whose read callback starts another stream, before or after filling its own buffer.
struct StartingStream {
    System* system = nullptr;
    Sound* other = nullptr;
    bool writeFirst = false;
    int reads = 0;
    Channel* otherChannel = nullptr;
};

Result ReadThenStartAnother(Sound*, void* data, uint32_t length, void* user)
{
    auto* state = static_cast<StartingStream*>(user);
    const std::vector<int16_t> level(length / 2, 8192);
    // The buffer has to stay valid across the nested PlaySound. Written first, its samples must
    // survive the other stream's decode; written afterwards, the pointer itself must still be
    // good.
    if (state->writeFirst)
        std::memcpy(data, level.data(), length);
    // Only the first read starts the other stream; later reads just fill the buffer. It starts
    // paused, so it is decoded but not heard.
    if (state->reads++ == 0) {
        EXPECT_EQ(state->system->PlaySound(-1, state->other, true, &state->otherChannel), Ok);
    }
    if (!state->writeFirst)
        std::memcpy(data, level.data(), length);
    return Ok;
}

} // namespace

// The stream started inside the callback is decoded at once; the outer one keeps its own samples.
TEST_F(SoundSystemTest, StreamStartedFromAnotherStreamsReadKeepsBothStreamsSamples)
{
    // Stereo frames, twice the outer stream's, so its decode needs more room than the outer one's.
    std::vector<uint8_t> wav = hxTools::MakeWav(hxTools::ToPcm16(std::vector<float>(48000 * 2, 0.75f)), 2, 48000);
    // Starting first comes first, while the decode room is still too small for the other stream.
    for (const bool writeFirst : {false, true}) {
        SCOPED_TRACE(writeFirst ? "write then start" : "start then write");
        CreateInfo otherInfo;
        otherInfo.length = static_cast<uint32_t>(wav.size());
        Sound* other = nullptr;
        ASSERT_EQ(mSystem.CreateStream(reinterpret_cast<const char*>(wav.data()), OpenMemory, &otherInfo, &other), Ok);
        Track(other);
        StartingStream state{&mSystem, other, writeFirst};
        Sound* stream = MakeUserStream(mSystem, ReadThenStartAnother, &state);
        ASSERT_NE(stream, nullptr);
        Track(stream);
        Play(stream);
        EXPECT_GT(state.reads, 0);
        // The other stream is paused, so the mix is the outer stream's alone.
        std::vector<float> mix;
        mOutput->RenderMs(20, &mix);
        ASSERT_FALSE(mix.empty());
        // Every mixed sample must be 0.25; a value of 0.75 would mean the other stream's data had
        // got into this one.
        EXPECT_EQ(std::count_if(mix.begin(), mix.end(), [](float value) { return std::abs(value - 0.25f) > 1e-3f; }),
                  0);
        // The outer stream goes first, so that the level measured after unpausing belongs to the
        // other stream alone.
        Release(stream);
        ASSERT_NE(state.otherChannel, nullptr);
        state.otherChannel->SetPaused(false);
        EXPECT_NEAR(Level().first, 0.75f, 1e-3f);
        Release(other);
    }
}

TEST_F(SoundSystemTest, StreamReportsSyncPointsOnEveryPassAndTakesASeekAtOnce)
{
    std::vector<uint8_t> wav = hxTools::MakeWav(std::vector<int16_t>(4800, 16384), 1, 48000);
    CreateInfo info;
    info.length = static_cast<uint32_t>(wav.size());
    Sound* stream = nullptr;
    ASSERT_EQ(mSystem.CreateStream(reinterpret_cast<const char*>(wav.data()), Mode2D | OpenMemory | LoopNormal, &info,
                                   &stream),
              Ok);
    Track(stream);
    ASSERT_EQ(stream->AddSyncPoint(20, UnitMs, "twenty", nullptr), Ok);
    int calls = 0;
    Channel* channel = Play(stream);
    // Counts callbacks of whatever type, so the exact totals also show that nothing besides the
    // sync point is reported.
    channel->SetCallback(
        [](Channel*, CallbackType, int, int, void* count) {
            ++*static_cast<int*>(count);
            return Ok;
        },
        &calls);

    mOutput->RenderMs(350); // passes 20 ms at 20, 120, 220 and 320
    mSystem.Update();
    EXPECT_EQ(calls, 4);

    // After 350 ms the stream stands at 50 ms of its fourth pass, so jumping to 90 does not cross
    // the sync point. The new position has to be reported before anything more is rendered.
    ASSERT_EQ(channel->SetPosition(90, UnitMs), Ok);
    uint32_t ms = 0;
    channel->GetPosition(&ms, UnitMs);
    EXPECT_EQ(ms, 90u);
    mOutput->RenderMs(5);
    channel->GetPosition(&ms, UnitMs);
    EXPECT_EQ(ms, 95u);
    // From 95 ms, 30 more reach 125, which is 25 ms into the next pass and just beyond the point
    // at 20, so one call is added.
    mOutput->RenderMs(30); // wraps past 20 ms once more
    mSystem.Update();
    EXPECT_EQ(calls, 5);
}
