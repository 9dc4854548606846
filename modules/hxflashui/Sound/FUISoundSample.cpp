/*
 * Turns loaded resources or a movie's in-memory bytes into engine sounds and starts them. A sample
 * holds one engine sound; Play starts it on a channel of the audio manager and hands back a
 * FUISoundChannel that knows only the channel's id. A stream source instead keeps a music stream
 * from which ReadPcm pulls decoded bytes on request, with SetPosition moving the read point. Both
 * kinds link themselves into the module's list when made and unlink on Detach; a detached sample
 * can no longer play, and a detached source gives no bytes.
 */
#include "hxflashui/Sound/FUISoundSample.h"

#include "hxaudio/AudioData/PC/PCMusicStream.h"
#include "hxaudio/AudioData/PC/PCSoundEffect.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxflashui/Sound/FUIAudioModule.h"
#include "hxflashui/Sound/FUISoundChannel.h"

namespace hxFlashUI {

using hxUiKit::SoundData;

namespace {

constexpr std::uint32_t kDecodeBufferSize = 8192;

// How the engine opens a movie's bytes: raw PCM with the data's layout, or MPEG; false for others.
bool DescribeData(const SoundData& data, hxAudio::SoundCreateInfo& record, std::uint32_t& mode)
{
    // The record points at the data's own bytes, so whoever passes it on must keep the SoundData
    // alive while the sound is open.
    record.data = data.bytes.data();
    record.length = static_cast<std::uint32_t>(data.bytes.size());
    mode |= hxSound::OpenMemory | hxSound::IgnoreTags | hxSound::Software;
    switch (data.format & SoundData::eCodingMask) {
    case SoundData::eCodingPcm:
        record.numChannels = static_cast<int>(data.Channels());
        record.format = data.BitsPerSample() == 16 ? hxSound::SampleFormat::Pcm16 : hxSound::SampleFormat::Pcm8;
        record.defaultFrequency = static_cast<int>(data.rate);
        record.suggestedSoundType = hxSound::SoundType::Raw;
        mode |= hxSound::OpenRaw;
        // Raw PCM has no header to take a rate from, so a rate of zero is refused here; MPEG may
        // come without one.
        return data.rate > 0;
    case SoundData::eCodingMpeg: record.suggestedSoundType = hxSound::SoundType::Mpeg; return true;
    default: return false;
    }
}

} // namespace

FUISoundListed::FUISoundListed(FUIAudioModule* renderer) : mpRenderer(renderer)
{
    if (mpRenderer)
        mpRenderer->Link(this);
}

// A derived Detach is out of reach by the time this runs, which is why FUISoundStreamSource closes
// its stream in its own destructor.
FUISoundListed::~FUISoundListed() { FUISoundListed::Detach(); }

void FUISoundListed::Detach()
{
    // The pointer is cleared after unlinking, so a second Detach, such as the destructor's after
    // the renderer's, does nothing.
    if (mpRenderer)
        mpRenderer->Unlink(this);
    mpRenderer = nullptr;
}

FUISoundSample::~FUISoundSample()
{
    // A sound from the resource manager goes back to it; one made here, or the ring of a streamer
    // sample, is unloaded and deleted. This body runs before mData is released, so the sound is
    // gone before the bytes it was opened on.
    if (mResourceOwned) {
        ResourceManager::GetInstance().Release(mpSound);
    } else if (mpSound) {
        mpSound->Unload();
        delete mpSound;
    }
}

bool FUISoundSample::LoadResource(const char* file, bool streaming)
{
    mpSound =
        static_cast<hxAudio::AudioResource*>(ResourceManager::GetInstance().Load(streaming ? "music" : "sfx", file));
    mResourceOwned = mpSound != nullptr;
    return mpSound != nullptr;
}

bool FUISoundSample::CreateFromData(SoundData* data)
{
    hxAudio::SoundCreateInfo record;
    std::uint32_t mode = hxSound::LowMem | hxSound::Mode2D | hxSound::LoopOff;
    if (!DescribeData(*data, record, mode))
        return false;
    if ((data->format & SoundData::eCodingMask) == SoundData::eCodingMpeg)
        mode |= hxSound::CreateCompressedSample;
    // Held before the sound is created, because the record refers to these bytes and Play later
    // reads the start sample from them.
    mData = data;
    auto* effect = hxAudio::PCSoundEffect::Create();
    mpSound = effect;
    if (effect->CreateCustom(record, mode) == hxSound::Ok)
        return true;
    delete effect;
    mpSound = nullptr;
    return false;
}

hxUiKit::SoundRenderer* FUISoundSample::GetRenderer() { return mpRenderer; }

float FUISoundSample::GetDuration() { return mpSound ? static_cast<float>(mpSound->GetLengthMs()) * 0.001f : 0.0f; }

std::uint32_t FUISoundSample::GetBytesTotal() { return mpSound ? mpSound->GetLength(hxSound::UnitRawBytes) : 0; }

hxUiKit::SoundChannel* FUISoundSample::Play(bool paused)
{
    hxAudio::AudioManager* manager = mpRenderer ? mpRenderer->GetAudioManager() : nullptr;
    if (!mpSound || !manager)
        return nullptr;
    const bool music = mpSound->GetType() == hxAudio::AudioResource::kMusicStream;
    if (!music && mpSound->GetType() != hxAudio::AudioResource::kSoundEffect)
        return nullptr;
    const int id = music ? manager->PlayMusic(mpSound, -1, true, 1.0f, 0.5f)
                         : manager->PlaySoundEffect(mpSound, -1, false, 1.0f, 0.5f);
    if (id == -1)
        return nullptr;
    // The start sample is a PCM position, so the seek needs no rate. The channel is looked up by
    // id and may already be gone, in which case only the seek is skipped.
    if (hxAudio::Channel* channel = manager->GetChannel(id); channel && GetStartSample() > 0)
        channel->SetPosition(hxSound::UnitPcm, static_cast<float>(GetStartSample()));
    // A paused request holds whether or not the sound starts further in.
    if (paused) {
        if (music)
            manager->PauseMusic(id, true);
        else
            manager->PauseSoundEffect(id, true);
    }
    return new FUISoundChannel(mpRenderer, this, id);
}

FUISoundStreamSource::FUISoundStreamSource(FUIAudioModule* renderer, SoundData* data)
    : FUISoundListed(renderer), mData(data)
{
}

FUISoundStreamSource::~FUISoundStreamSource() { Close(); }

bool FUISoundStreamSource::Open()
{
    hxAudio::SoundCreateInfo record;
    std::uint32_t mode = hxSound::OpenOnly;
    if (!DescribeData(*mData, record, mode))
        return false;
    record.decodeBufferSize = kDecodeBufferSize;
    record.initialSeekPosition = mData->startSample; // the first sample to play
    // The stream object is made once and used again after Close, which only unloads it; Detach is
    // what destroys it.
    if (!mpStream)
        mpStream.reset(hxAudio::PCMusicStream::Create());
    mEnded = false;
    return mpStream->CreateCustom(record, mode);
}

// A closed source still has its stream object, so the sound inside it must be checked too.
bool FUISoundStreamSource::IsOpen() const { return mpStream && mpStream->GetSound(); }

void FUISoundStreamSource::Close()
{
    if (mpStream)
        mpStream->Unload();
}

std::uint32_t FUISoundStreamSource::ReadPcm(std::uint8_t* buffer, std::uint32_t size)
{
    std::uint32_t read = 0;
    // An error counts as failure only when no bytes came with it: a read that breaks off after
    // 1000 bytes still returns those 1000, and marks the source ended because they are fewer than
    // asked.
    const bool failed = mpStream && mpStream->ReadData(buffer, size, &read) != hxSound::Ok && read == 0;
    if (mpStream && read < size)
        mEnded = true;
    return failed ? 0 : read;
}

bool FUISoundStreamSource::SetPosition(float seconds)
{
    // Written as a negated comparison so that NaN is refused along with negative times.
    if (!mpStream || !(seconds >= 0.0f))
        return false;
    // MPEG data may carry no rate: the decoder knows it.
    float rate = static_cast<float>(mData->rate);
    if (rate <= 0.0f)
        mpStream->GetDefaults(&rate, nullptr, nullptr, nullptr);
    // Worked out in double, since a float can't hold every sample index above 16777216. With a
    // start sample of 1000 and a rate of 44100, 2.5 seconds gives 1000 + 110250 = 111250. The
    // check below keeps the result within what the 32-bit cast can hold.
    const double pcm = mData->startSample + static_cast<double>(seconds) * rate;
    if (pcm >= 4294967295.0)
        return false;
    if (mpStream->SeekData(static_cast<std::uint32_t>(pcm)) != hxSound::Ok)
        return false;
    // Cleared only after a successful seek; a refused one leaves the ended state as it was.
    mEnded = false;
    return true;
}

void FUISoundStreamSource::Detach()
{
    Close();
    mpStream.reset();
    FUISoundListed::Detach();
}

} // namespace hxFlashUI
