#pragma once

#include "Level/LevelSounds.h"

// The files and priorities of the level's sound tables and the music of each world.
struct LevelSoundFile {
    const char* mpName;
    uint32_t mPriority;
};

extern const LevelSoundFile kPositionalSoundFiles[LevelSounds::kPositionalCount];
extern const LevelSoundFile kPlainSoundFiles[LevelSounds::kPlainCount];
extern const char* const kWorldMusicFiles[LevelSounds::kWorldNone];
