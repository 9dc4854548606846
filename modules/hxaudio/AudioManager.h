/*
 * Declares the abstract interface between game code and the sound system. A play call returns a
 * channel index, and the calls that stop, pause, query or move that sound take the index back.
 * Resources are registered under an id made from their name, which is how a channel is traced back
 * to its resource. Update has to run regularly, since listener changes are sent and finished
 * channels dropped there.
 */
#pragma once

#include "hxaudio/Channel.h"
#include "platform/sound/SoundTypes.h"

#include <cstdint>

struct Vector3;

namespace hxAudio {

class AudioResource;
class SoundEffect;
class MusicStream;

// The one object through which game code plays sound. Effects and music keep separate volumes and
// separate tables of playing channels; a channel is named by its index, -1 asking for any free one.
class AudioManager {
public:
    // The single instance, made on first use; the entry point calls this at start-up.
    static AudioManager& GetInstance();

    virtual ~AudioManager() = default;
    // Auto opens the sound card and runs silent when none opens; tests pass Manual.
    virtual void Initialise(hxSound::OutputType output = hxSound::OutputType::Auto) = 0;
    virtual void Shutdown() = 0;
    virtual void Update(float dt) = 0;

    // Returns the channel index used, or -1 when nothing was started.
    virtual int PlaySoundEffect(AudioResource* sound, int channel, bool loop, float volume, float pan) = 0;
    virtual void StopSoundEffect(int channel) = 0;
    virtual void PauseSoundEffect(int channel, bool paused) = 0;
    // False while the channel is paused; ask IsSoundEffectPaused to tell a paused sound from a
    // finished one.
    virtual bool IsSoundEffectPlaying(int channel) = 0;
    virtual bool IsSoundEffectPaused(int channel) = 0;
    virtual void StopAllSoundEffects() = 0;
    virtual float GetSoundEffectVolume() = 0;
    // With apply false only later plays get the new volume; channels already playing keep theirs.
    virtual void SetSoundEffectVolume(float volume, bool apply) = 0;
    // Leaves the stored effect volume as it is, so RestoreSoundEffectVolume can bring it back.
    virtual void MuteSoundEffects() = 0;
    virtual void RestoreSoundEffectVolume() = 0;

    virtual int PlayMusic(AudioResource* stream, int channel, bool loop, float volume, float pan) = 0;
    virtual void StopMusic(int channel) = 0;
    virtual void PauseMusic(int channel, bool paused) = 0;
    virtual bool IsMusicPlaying(int channel) = 0;
    virtual bool IsMusicPaused(int channel) = 0;
    virtual float GetMusicVolume() = 0;
    virtual void SetMusicVolume(float volume) = 0;

    virtual float GetMasterVolume() = 0;
    virtual int SetMasterVolume(float volume) = 0;
    virtual bool GetMasterMute() = 0;
    virtual int SetMasterMute(bool mute) = 0;

    virtual int GetNumChannelsPlaying() = 0;
    virtual int GetNumSoundEffectChannels() = 0;
    virtual int GetNumMusicChannels() = 0;
    // Null when the channel has no effect record or its resource is no longer registered.
    virtual AudioResource* GetSoundEffectOnChannel(int channel) = 0;
    virtual AudioResource* GetMusicOnChannel(int channel) = 0;

    virtual uint32_t GetSoundEffectPositionMs(int channel) = 0;
    virtual uint32_t GetMusicPositionMs(int channel) = 0;
    virtual int SetSoundEffectPositionMs(int channel, uint32_t ms) = 0;
    virtual int SetMusicPositionMs(int channel, uint32_t ms) = 0;
    virtual uint32_t GetSoundEffectPosition(int channel, hxSound::TimeUnit unit) = 0;
    virtual uint32_t GetMusicPosition(int channel, hxSound::TimeUnit unit) = 0;
    virtual int SetSoundEffectPosition(int channel, uint32_t position, hxSound::TimeUnit unit) = 0;
    virtual int SetMusicPosition(int channel, uint32_t position, hxSound::TimeUnit unit) = 0;

    virtual int Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) = 0;
    // Kind 1 linear rolloff, kind 0 logarithmic; other kinds do nothing.
    virtual void SetSound3DRolloff(AudioResource* sound, int kind) = 0;
    // A null vector here means zero, unlike in SetListener, where null keeps the earlier value.
    virtual void SetChannel3DAttributes(int channel, const Vector3* position, const Vector3* velocity) = 0;
    virtual void SetSound3DMinMaxDistance(AudioResource* sound, float minDistance, float maxDistance) = 0;
    virtual void SetChannel3DMinMaxDistance(int channel, float minDistance, float maxDistance) = 0;
    // Resets the listeners it covers, so set their positions after this call.
    virtual void SetNumListeners(int count) = 0;
    virtual void SetListener(int index, const Vector3* position, const Vector3* velocity, const Vector3* forward,
                             const Vector3* up) = 0;

    virtual Channel* GetChannel(int channel) = 0;
    virtual bool IsInitialised() = 0;
    virtual Channel* FindChannel(int channel) = 0;
    // Takes ownership of the channel object, and deletes it when its index is already registered.
    virtual void RegisterChannel(Channel* channel) = 0;
    virtual void UnregisterChannel(Channel* channel) = 0;

    // Needs the sound's name to be set, since the id is its hash. The manager does not own the
    // sound.
    virtual uint32_t RegisterSoundEffect(SoundEffect* sound) = 0;
    virtual void UnregisterSoundEffect(uint32_t id) = 0;
    virtual uint32_t RegisterMusicStream(MusicStream* stream) = 0;
    virtual void UnregisterMusicStream(uint32_t id) = 0;
    virtual uint32_t HashName(const char* name) = 0;
};

} // namespace hxAudio
