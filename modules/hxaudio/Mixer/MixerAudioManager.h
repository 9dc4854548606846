/*
 * Joins numbered game channels to the sound system, keeping its own state beside what that system
 * holds. Effects and music have separate record tables of one type, so the private helpers take
 * the table to work on as an argument. Channel objects sit in a third map, and they come back
 * through GetSystem to reach the sound system on each call. The protected members are the part a
 * platform class drives: it creates mSystem, starts it, sets mChannelCount and mInitialised, and
 * calls ReleaseAll before dropping the system.
 */
#pragma once

#include "hxaudio/AudioManager.h"
#include "hxcore/maths/Vector3.h"

#include <memory>
#include <unordered_map>

namespace hxSound {
class Channel;
class System;
} // namespace hxSound

namespace hxAudio {

// The audio manager over our sound system: the registry of loaded sounds, the records of the
// channels it started, the channel objects, the listeners and the volumes. Start-up and shut-down
// of the sound system belong to the platform class.
class MixerAudioManager : public AudioManager {
public:
    // Sizes mListeners, so a listener index is valid from 0 to 3.
    static constexpr int kMaxListeners = 4;

    MixerAudioManager();
    // Must be defined where hxSound::System is a complete type, because mSystem deletes it and
    // this header merely forward-declares the class.
    ~MixerAudioManager() override;

    void Update(float dt) override;

    int PlaySoundEffect(AudioResource* sound, int channel, bool loop, float volume, float pan) override;
    void StopSoundEffect(int channel) override;
    void PauseSoundEffect(int channel, bool paused) override;
    bool IsSoundEffectPlaying(int channel) override;
    bool IsSoundEffectPaused(int channel) override;
    void StopAllSoundEffects() override;
    // Answers from the stored value without asking the sound system, so it works before start-up
    // too.
    float GetSoundEffectVolume() override { return mEffectVolume; }
    void SetSoundEffectVolume(float volume, bool apply) override;
    void MuteSoundEffects() override;
    void RestoreSoundEffectVolume() override;

    int PlayMusic(AudioResource* stream, int channel, bool loop, float volume, float pan) override;
    void StopMusic(int channel) override;
    void PauseMusic(int channel, bool paused) override;
    bool IsMusicPlaying(int channel) override;
    bool IsMusicPaused(int channel) override;
    float GetMusicVolume() override { return mMusicVolume; }
    void SetMusicVolume(float volume) override;

    float GetMasterVolume() override;
    int SetMasterVolume(float volume) override;
    bool GetMasterMute() override;
    int SetMasterMute(bool mute) override;

    int GetNumChannelsPlaying() override;
    // The size of the record table, not a question to the sound system about what is sounding now.
    int GetNumSoundEffectChannels() override { return static_cast<int>(mEffectRecords.size()); }
    int GetNumMusicChannels() override { return static_cast<int>(mMusicRecords.size()); }
    AudioResource* GetSoundEffectOnChannel(int channel) override;
    AudioResource* GetMusicOnChannel(int channel) override;

    // The millisecond calls forward to the virtual versions that take a unit, so a subclass that
    // overrides those changes both forms.
    uint32_t GetSoundEffectPositionMs(int channel) override { return GetSoundEffectPosition(channel, hxSound::UnitMs); }
    uint32_t GetMusicPositionMs(int channel) override { return GetMusicPosition(channel, hxSound::UnitMs); }
    int SetSoundEffectPositionMs(int channel, uint32_t ms) override
    {
        return SetSoundEffectPosition(channel, ms, hxSound::UnitMs);
    }
    int SetMusicPositionMs(int channel, uint32_t ms) override { return SetMusicPosition(channel, ms, hxSound::UnitMs); }
    uint32_t GetSoundEffectPosition(int channel, hxSound::TimeUnit unit) override;
    uint32_t GetMusicPosition(int channel, hxSound::TimeUnit unit) override;
    int SetSoundEffectPosition(int channel, uint32_t position, hxSound::TimeUnit unit) override;
    int SetMusicPosition(int channel, uint32_t position, hxSound::TimeUnit unit) override;

    int Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) override;
    void SetSound3DRolloff(AudioResource* sound, int kind) override;
    void SetChannel3DAttributes(int channel, const Vector3* position, const Vector3* velocity) override;
    void SetSound3DMinMaxDistance(AudioResource* sound, float minDistance, float maxDistance) override;
    void SetChannel3DMinMaxDistance(int channel, float minDistance, float maxDistance) override;
    void SetNumListeners(int count) override;
    void SetListener(int index, const Vector3* position, const Vector3* velocity, const Vector3* forward,
                     const Vector3* up) override;

    // The sync dispatcher in MixerChannel.cpp relies on this lookup to get from a channel index
    // back to its object.
    Channel* GetChannel(int channel) override { return FindChannel(channel); }
    // Can be false while GetSystem is non-null: the PC manager creates the system first and sets
    // the flag as its last step.
    bool IsInitialised() override { return mInitialised; }
    Channel* FindChannel(int channel) override;
    // Takes ownership; an index already registered keeps its first object and the new one is deleted.
    void RegisterChannel(Channel* channel) override;
    void UnregisterChannel(Channel* channel) override;

    uint32_t RegisterSoundEffect(SoundEffect* sound) override;
    void UnregisterSoundEffect(uint32_t id) override;
    uint32_t RegisterMusicStream(MusicStream* stream) override;
    void UnregisterMusicStream(uint32_t id) override;
    uint32_t HashName(const char* name) override;

    // The manager keeps ownership. The pointer dies with the system at shutdown, so fetch it again
    // instead of storing it across a restart.
    hxSound::System* GetSystem() { return mSystem.get(); }

protected:
    struct ChannelRecord {
        uint32_t resourceId = 0;
        // A borrowed pointer into the sound system; it must not be deleted here or used once
        // mSystem is gone.
        hxSound::Channel* handle = nullptr;
        Vector3 position{0.0f, 0.0f, 0.0f};
        Vector3 velocity{0.0f, 0.0f, 0.0f};
    };
    // The default orientation looks along +Z with +Y up, two unit vectors at right angles, so an
    // untouched record still describes a usable listener.
    struct ListenerRecord {
        int index = 0;
        Vector3 position{0.0f, 0.0f, 0.0f};
        Vector3 velocity{0.0f, 0.0f, 0.0f};
        Vector3 forward{0.0f, 0.0f, 1.0f};
        Vector3 up{0.0f, 1.0f, 0.0f};
    };
    using RecordTable = std::unordered_map<int, ChannelRecord>;

    // Forgets every registered sound and every channel record.
    void ReleaseAll();

    // Declared ahead of mChannels on purpose or not, the order matters: members are destroyed in
    // reverse, so the channel objects go before the system they reach into.
    std::unique_ptr<hxSound::System> mSystem;
    std::unordered_map<int, std::unique_ptr<Channel>> mChannels;
    int mChannelCount = 0; // channels the sound system was started with
    bool mInitialised = false;

private:
    int Play(AudioResource* sound, int channel, bool loop, float pan, bool music);
    // The record under a valid index with its channel fetched again, or null.
    ChannelRecord* Refetch(RecordTable& table, int channel);
    ChannelRecord* Find(RecordTable& table, int channel);
    AudioResource* ResourceOf(RecordTable& table, int channel);
    uint32_t PositionOf(RecordTable& table, int channel, hxSound::TimeUnit unit);
    int SetPositionOf(RecordTable& table, int channel, uint32_t position, hxSound::TimeUnit unit);
    void Prune(RecordTable& table);
    uint32_t Register(AudioResource* resource);
    void Unregister(uint32_t id, bool music);

    // Plain pointers, so removing an entry or clearing the map deletes no resource.
    std::unordered_map<uint32_t, AudioResource*> mResources;
    // Being separate from mEffectRecords, this table can hold an entry under the same channel
    // number as an effect.
    RecordTable mMusicRecords;
    RecordTable mEffectRecords;
    ListenerRecord mListeners[kMaxListeners];
    // How many entries of mListeners are in use, at most kMaxListeners; the PC manager asks for
    // one at the end of its start-up.
    int mNumListeners = 0;
    float mEffectVolume = 1.0f;
    float mMusicVolume = 1.0f;
};

} // namespace hxAudio
