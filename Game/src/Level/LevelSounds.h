#pragma once

#include "hxcore/maths/Vector3.h"

#include <array>
#include <cstdint>

namespace hxAudio {
class AudioResource;
}

// The level's two sound tables that every level object plays by index (75 positional, 57 plain),
// the world's music and the ambient loop. Missing files leave null entries, which play nothing.
class LevelSounds {
public:
    static constexpr uint32_t kPositionalCount = 75;
    static constexpr uint32_t kPlainCount = 57;
    static constexpr int32_t kWorldNone = 3;

    struct Entry {
        hxAudio::AudioResource* mpSound = nullptr;
        uint32_t mPriority = 0;
    };

    // Fills both tables, sets the positional sounds' distances and every entry's default priority,
    // and loads the world's music (none for world 3, with a warning).
    void Load(int32_t world);
    // Stops the ambient loop and the music and releases everything.
    void Release();

    // Null for a missing sound or an index past the table.
    hxAudio::AudioResource* GetSound(uint32_t index) const;
    hxAudio::AudioResource* GetSound3D(uint32_t index) const;
    // The channel, or -1 when nothing played. A positional sound plays at the sound-effect volume
    // times the caller's factor.
    int32_t PlaySound(uint32_t index, bool loop = false) const;
    int32_t PlaySound3D(uint32_t index, const Vector3& position, int32_t loop, float volumeFactor = 1.0f) const;
    // A channel that plays the positional entry now, -1 when none does.
    int32_t FindPlayingChannel3D(uint32_t index) const;

    // The ambient loop (plain entry 0) and the music, each on a free channel, looping.
    void StartAmbient();
    void StartMusic();
    int32_t GetMusicChannel() const { return mMusicChannel; }
    int32_t GetAmbientChannel() const { return mAmbientChannel; }
    hxAudio::AudioResource* GetMusic() const { return mpMusic; }

private:
    std::array<Entry, kPositionalCount> mPositional{};
    std::array<Entry, kPlainCount> mPlain{};
    hxAudio::AudioResource* mpMusic = nullptr;
    int32_t mMusicChannel = -1;
    int32_t mAmbientChannel = -1;
};

// Plays an entry of the running level's plain sound table at the sound-effect volume, once or looping;
// its channel, -1 when no level sounds are loaded or none plays.
int32_t PlayLevelSound(uint32_t index, bool loop = false);
// The same for an entry of the positional table, played at position.
int32_t PlayLevelSound3D(uint32_t index, const Vector3& position, float volumeFactor = 1.0f);
// The same, looping until stopped.
int32_t PlayLevelSoundLoop3D(uint32_t index, const Vector3& position, float volumeFactor = 1.0f);
// Stops that entry of the positional table on the channel a level object keeps, unless the channel
// has gone to another sound since, and forgets the channel; nothing for -1.
void StopLevelSound3D(uint32_t index, int32_t& channel);
