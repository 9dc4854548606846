/*
 * Fills two fixed-size tables and a music pointer with audio resources, then plays them by index
 * through the audio manager. Load has to come before the play calls: until then the entries are
 * null and a play call returns -1. The channels of the ambient loop and the music are kept so that
 * Release can stop them before it gives their resources back. The free functions at the end reach
 * the tables through the level services pointer and do nothing audible while it is null.
 */
#include "Level/LevelSounds.h"
#include "Level/LevelServices.h"

#include "Level/LevelSoundTables.h"
#include "hxaudio/AudioData/AudioResource.h"
#include "hxaudio/AudioManager.h"
#include "hxaudio/Channel.h"
#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "platform/sound/System.h"

namespace {

constexpr float kPositionalMinDistance = 0.0f;
constexpr float kPositionalMaxDistance = 25.0f;
constexpr int kRolloffLinear = 1;

hxAudio::AudioManager& Audio() { return hxAudio::AudioManager::GetInstance(); }

// Table and file list share N, so lists of different lengths do not compile. Entry i takes file i,
// which makes the order of the file list the meaning of every sound index.
template <size_t N>
void LoadTable(std::array<LevelSounds::Entry, N>& table, const LevelSoundFile (&files)[N], const char* type)
{
    for (size_t i = 0; i < N; ++i) {
        table[i].mpSound =
            static_cast<hxAudio::AudioResource*>(ResourceManager::GetInstance().Load(type, files[i].mpName));
        table[i].mPriority = files[i].mPriority;
    }
}

// Keeps the sound's own frequency, volume and pan and gives it the table's priority.
void ApplyPriority(const LevelSounds::Entry& entry)
{
    float frequency = 0.0f, volume = 0.0f, pan = 0.0f;
    int priority = 0;
    // SetDefaults writes all four values together, so the current ones are read first; the
    // priority read here is dropped in favour of the table's.
    entry.mpSound->GetDefaults(&frequency, &volume, &pan, &priority);
    entry.mpSound->SetDefaults(frequency, volume, pan, static_cast<int>(entry.mPriority));
}

// A new channel plays at the audio manager's sound-effect volume, times the caller's factor.
void SetEffectVolume(int channel, float factor = 1.0f)
{
    // Callers pass the result of a play call straight in: -1 never reaches GetChannel, and a null
    // channel is skipped. With a sound-effect volume of 0.8 and a factor of 0.5 the channel is set
    // to 0.4.
    if (hxAudio::Channel* playing = channel >= 0 ? Audio().GetChannel(channel) : nullptr)
        playing->SetVolume(Audio().GetSoundEffectVolume() * factor);
}

template <size_t N>
void ReleaseTable(std::array<LevelSounds::Entry, N>& table)
{
    for (LevelSounds::Entry& entry : table) {
        ResourceManager::GetInstance().Release(entry.mpSound);
        // A cleared entry makes later lookups return null instead of a released resource.
        entry = {};
    }
}

} // namespace

void LevelSounds::Load(int32_t world)
{
    LoadTable(mPositional, kPositionalSoundFiles, "sfx3d");
    LoadTable(mPlain, kPlainSoundFiles, "sfx");
    // Only worlds 0, 1 and 2 index the music names. kWorldNone (3) and values outside the range
    // take the warning branch and leave mpMusic as it was.
    if (world >= 0 && world < kWorldNone)
        mpMusic =
            static_cast<hxAudio::AudioResource*>(ResourceManager::GetInstance().Load("music", kWorldMusicFiles[world]));
    else
        hxCore::Print("WARNING: No world selected - no music loaded!\n");
    // Sounds that did not load stay null and are skipped.
    for (const Entry& entry : mPositional)
        if (entry.mpSound != nullptr) {
            Audio().SetSound3DMinMaxDistance(entry.mpSound, kPositionalMinDistance, kPositionalMaxDistance);
            Audio().SetSound3DRolloff(entry.mpSound, kRolloffLinear);
            ApplyPriority(entry);
        }
    for (const Entry& entry : mPlain)
        if (entry.mpSound != nullptr)
            ApplyPriority(entry);
}

void LevelSounds::Release()
{
    // Both channels are stopped while their resources are still held, and -1 keeps a second
    // Release from stopping a channel that may belong to another sound by then.
    if (mAmbientChannel >= 0)
        Audio().StopSoundEffect(mAmbientChannel);
    mAmbientChannel = -1;
    if (mMusicChannel >= 0)
        Audio().StopMusic(mMusicChannel);
    mMusicChannel = -1;
    ReleaseTable(mPositional);
    ReleaseTable(mPlain);
    ResourceManager::GetInstance().Release(mpMusic);
    mpMusic = nullptr;
}

hxAudio::AudioResource* LevelSounds::GetSound(uint32_t index) const
{
    // The index is unsigned, so a negative value passed by a caller turns into a huge one and
    // fails this same test.
    return index < kPlainCount ? mPlain[index].mpSound : nullptr;
}

hxAudio::AudioResource* LevelSounds::GetSound3D(uint32_t index) const
{
    return index < kPositionalCount ? mPositional[index].mpSound : nullptr;
}

int32_t LevelSounds::PlaySound(uint32_t index, bool loop) const
{
    hxAudio::AudioResource* sound = GetSound(index);
    if (sound == nullptr)
        return -1;
    const int channel = Audio().PlaySoundEffect(sound, -1, loop, 1.0f, 0.5f);
    SetEffectVolume(channel);
    return channel;
}

int32_t LevelSounds::PlaySound3D(uint32_t index, const Vector3& position, int32_t loop, float volumeFactor) const
{
    hxAudio::AudioResource* sound = GetSound3D(index);
    if (sound == nullptr)
        return -1;
    const int channel = Audio().PlaySoundEffect(sound, -1, loop != 0, 1.0f, 0.5f);
    SetEffectVolume(channel, volumeFactor);
    // The position belongs to the channel, not to the sound, so it can only be set once the sound
    // has started and a channel is known.
    if (channel >= 0)
        Audio().SetChannel3DAttributes(channel, &position, nullptr);
    return channel;
}

int32_t LevelSounds::FindPlayingChannel3D(uint32_t index) const
{
    // A null sound fails the loop condition at once and gives -1. When several channels play the
    // sound, the lowest channel number is returned.
    hxAudio::AudioResource* sound = GetSound3D(index);
    // The manager counts the channels that play, not which they are: every channel is asked.
    for (int channel = 0; sound != nullptr && channel < hxSound::System::kMaxChannels; ++channel)
        if (Audio().GetSoundEffectOnChannel(channel) == sound && Audio().IsSoundEffectPlaying(channel))
            return channel;
    return -1;
}

void LevelSounds::StartAmbient()
{
    // Meant to run once per Load: a second start would overwrite the stored channel, and Release
    // stops only the stored one.
    if (mPlain[0].mpSound != nullptr)
        mAmbientChannel = Audio().PlaySoundEffect(mPlain[0].mpSound, -1, true, 1.0f, 0.5f);
}

void LevelSounds::StartMusic()
{
    if (mpMusic != nullptr)
        mMusicChannel = Audio().PlayMusic(mpMusic, -1, true, 1.0f, 0.5f);
}

int32_t PlayLevelSound(uint32_t index, bool loop)
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return sounds != nullptr ? sounds->PlaySound(index, loop) : -1;
}

int32_t PlayLevelSound3D(uint32_t index, const Vector3& position, float volumeFactor)
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return sounds != nullptr ? sounds->PlaySound3D(index, position, 0, volumeFactor) : -1;
}

int32_t PlayLevelSoundLoop3D(uint32_t index, const Vector3& position, float volumeFactor)
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return sounds != nullptr ? sounds->PlaySound3D(index, position, 1, volumeFactor) : -1;
}

void StopLevelSound3D(uint32_t index, int32_t& channel)
{
    // An object may keep channel 7 long after its sound ended. If 7 plays another entry by now,
    // the comparison fails and that sound goes on, but the caller's channel still becomes -1.
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    if (channel >= 0 && sounds != nullptr && Audio().GetSoundEffectOnChannel(channel) == sounds->GetSound3D(index))
        Audio().StopSoundEffect(channel);
    channel = -1;
}
