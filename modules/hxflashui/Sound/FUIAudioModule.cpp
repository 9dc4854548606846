/*
 * Makes samples for the kit and keeps its streamed channels fed through the engine's audio
 * manager. Streamed channels sit in a table keyed by their streamer, which holds a reference on
 * them from AttachChannel to DetachChannel. Update should be called again within the seconds it
 * returns: it visits that table, drops channels that lost their engine channel and lets the rest
 * top up their rings. The lists of samples, stream sources and channels hold no references, so
 * their entries must be taken out before they die.
 */
#include "hxflashui/Sound/FUIAudioModule.h"

#include "hxaudio/AudioData/PC/PCMusicStream.h"
#include "hxaudio/AudioManager.h"
#include "hxflashui/Sound/FUISoundChannel.h"
#include "hxflashui/Sound/FUISoundStreamerSample.h"

#include <algorithm>
#include <chrono>

namespace hxFlashUI {

using hxUiKit::Ref;
using hxUiKit::SoundData;

namespace {

// Seconds; what Update returns when no streamed channel asks for less.
constexpr float kLongestWait = 0.5f;

// A steady clock never steps back, so the played times that channels take from differences do not
// jump with the system time.
std::uint64_t SteadyMicroseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// New samples start with one reference for the caller; a failed one is released here.
hxUiKit::SoundSample* Keep(FUISoundSample* sample, bool made)
{
    if (made)
        return sample;
    sample->Release();
    return nullptr;
}

} // namespace

FUIAudioModule::FUIAudioModule() : mClock(SteadyMicroseconds) {}

FUIAudioModule::~FUIAudioModule()
{
    // Every channel stops and lets go of the renderer. Those the table still holds go first (they may
    // take the last references on their samples); one the kit still holds lives on without the renderer.
    std::vector<FUISoundStreamChannel*> held;
    for (const auto& [streamer, channels] : mStreams)
        held.insert(held.end(), channels.begin(), channels.end());
    // Emptied before any release, so that a channel going away finds no entry of its own here; the
    // references live on in held.
    mStreams.clear();
    // ForgetRenderer leaves mChannels alone, so the loop may run over it; afterwards a dying
    // channel no longer calls RemoveChannel.
    for (FUISoundChannel* channel : mChannels)
        channel->ForgetRenderer();
    mChannels.clear();
    for (FUISoundStreamChannel* channel : held)
        channel->Release();
    // Comes last, since the releases above may already have taken samples off the list.
    DetachListed();
}

void FUIAudioModule::RemoveChannel(FUISoundChannel* channel)
{
    const auto found = std::find(mChannels.begin(), mChannels.end(), channel);
    if (found != mChannels.end())
        mChannels.erase(found);
}

void FUIAudioModule::DetachListed()
{
    // Each entry unlinks itself when asked to detach, so the loop ends.
    while (!mListed.empty())
        mListed.back()->Detach();
}

void FUIAudioModule::Unlink(FUISoundListed* entry)
{
    const auto found = std::find(mListed.begin(), mListed.end(), entry);
    if (found != mListed.end())
        mListed.erase(found);
}

std::size_t FUIAudioModule::GetStreamChannelCount() const
{
    std::size_t count = 0;
    for (const auto& [streamer, channels] : mStreams)
        count += channels.size();
    return count;
}

bool FUIAudioModule::Initialise(hxAudio::AudioManager* manager)
{
    mpManager = manager;
    return manager != nullptr;
}

bool FUIAudioModule::GetRenderCaps(std::uint32_t* caps)
{
    if (caps)
        *caps = 0;
    return true;
}

hxUiKit::SoundSample* FUIAudioModule::CreateSampleFromFile(const char* file, bool streaming)
{
    auto* sample = new FUISoundSample(this);
    // A null file takes the same way out as a failed load: Keep releases the new sample and gives
    // null.
    return Keep(sample, file && sample->LoadResource(file, streaming));
}

hxUiKit::SoundSample* FUIAudioModule::CreateSampleFromData(SoundData* data)
{
    if (!data)
        return nullptr;
    // eFile wins over eStreamed: a streamed file goes to LoadResource, and only streamed data held
    // in memory passes on to the code below.
    if (!(data->format & SoundData::eStreamed) || (data->format & SoundData::eFile)) {
        auto* sample = new FUISoundSample(this);
        const bool made = data->format & SoundData::eFile
                              ? sample->LoadResource(data->fileName.c_str(), (data->format & SoundData::eStreamed) != 0)
                              : sample->CreateFromData(data);
        return Keep(sample, made);
    }
    // Streamed data in memory: decoded by a stream source, played through a streamer sample.
    auto source = Ref<FUISoundStreamSource>::Adopt(new FUISoundStreamSource(this, data));
    hxSound::SoundType type = hxSound::SoundType::Unknown;
    hxSound::SampleFormat format = hxSound::SampleFormat::None;
    int channels = 0, bits = 0;
    float rate = 0.0f;
    // The stream is asked for its format only after Open has succeeded. On an early return the Ref
    // lets go of the source.
    if (!source->Open() || source->GetStream()->GetFormat(&type, &format, &channels, &bits) != hxSound::Ok ||
        source->GetStream()->GetDefaults(&rate, nullptr, nullptr, nullptr) != hxSound::Ok)
        return nullptr;
    // Only these two are mapped to a PcmFormat below.
    if (format != hxSound::SampleFormat::Pcm16 && format != hxSound::SampleFormat::PcmFloat)
        return nullptr;
    return CreateSampleFromStreamer(source.Get(), static_cast<std::uint32_t>(channels),
                                    static_cast<std::uint32_t>(rate),
                                    format == hxSound::SampleFormat::Pcm16 ? ePcmS16 : ePcmFloat);
}

hxUiKit::SoundSample* FUIAudioModule::CreateSampleFromStreamer(hxUiKit::PcmStreamer* streamer, std::uint32_t channels,
                                                               std::uint32_t rate, PcmFormat format)
{
    if (!streamer)
        return nullptr;
    return new FUISoundStreamerSample(this, streamer, channels, rate, format);
}

hxUiKit::SoundChannel* FUIAudioModule::PlaySample(hxUiKit::SoundSample* sample, bool paused)
{
    return sample ? sample->Play(paused) : nullptr;
}

float FUIAudioModule::GetMasterVolume() { return mpManager ? mpManager->GetMasterVolume() : 0.0f; }

void FUIAudioModule::SetMasterVolume(float volume)
{
    if (mpManager)
        mpManager->SetMasterVolume(volume);
}

void FUIAudioModule::Mute(bool mute)
{
    if (mpManager)
        mpManager->SetMasterMute(mute);
}

float FUIAudioModule::Update()
{
    // References on a copy: Wait and DetachChannel can take entries out of mStreams and release
    // the table's reference while the loop runs.
    std::vector<Ref<FUISoundStreamChannel>> channels;
    for (const auto& [streamer, list] : mStreams)
        channels.insert(channels.end(), list.begin(), list.end());
    float wait = kLongestWait;
    for (const Ref<FUISoundStreamChannel>& channel : channels) {
        // An engine channel taken by another sound or stopped never comes back: let go of the entry.
        if (!channel->Engine()) {
            DetachChannel(channel.Get());
            continue;
        }
        // The most urgent channel decides: waits of 0.2 and 0.05 give 0.05.
        wait = std::min(wait, channel->Wait());
    }
    return wait;
}

// The reference taken here is given back by DetachChannel or the destructor.
void FUIAudioModule::AttachChannel(FUISoundStreamChannel* channel)
{
    hxUiKit::PcmStreamer* streamer = channel->GetStreamerSample().GetStreamer();
    mStreams[streamer].push_back(channel);
    channel->AddRef();
}

void FUIAudioModule::OpenStreamSource(hxUiKit::PcmStreamer* streamer)
{
    for (FUISoundListed* listed : mListed)
        if (FUISoundStreamSource* source = listed->AsStreamSource(); source == streamer && !source->IsOpen())
            source->Open();
}

// Streamers from elsewhere give false, so a channel that gets no bytes from them waits for more
// instead of ending.
bool FUIAudioModule::IsStreamSourceEnded(hxUiKit::PcmStreamer* streamer) const
{
    for (FUISoundListed* listed : mListed)
        if (FUISoundStreamSource* source = listed->AsStreamSource(); source == streamer)
            return source->IsEnded();
    return false;
}

// Calling it again for the same channel does nothing, as the table no longer has it.
void FUIAudioModule::DetachChannel(FUISoundStreamChannel* channel)
{
    FUISoundStreamerSample& sample = channel->GetStreamerSample();
    const auto entry = mStreams.find(sample.GetStreamer());
    if (entry == mStreams.end())
        return;
    std::vector<FUISoundStreamChannel*>& list = entry->second;
    const auto place = std::find(list.begin(), list.end(), channel);
    if (place == list.end())
        return;
    list.erase(place);
    // An empty list would leave a key for a streamer that may be gone. The list reference is dead
    // after this.
    if (list.empty())
        mStreams.erase(entry);
    // Held until the end of this call: the table's reference may be the last.
    const Ref<FUISoundStreamChannel> keep(channel);
    channel->Release();
    // Null when the engine has given the channel to another sound, which must play on.
    if (hxAudio::Channel* engine = channel->Engine())
        engine->Stop();
    sample.ClearRing();
    for (FUISoundListed* listed : mListed)
        if (FUISoundStreamSource* source = listed->AsStreamSource(); source == sample.GetStreamer())
            source->Close();
}

} // namespace hxFlashUI
