#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// One level's stored result.
struct LevelRecord {
    std::int32_t completed = 0;
    std::int32_t rank = 0;
    float bestTime = 0.0f;
};

// The per-level records and the world and level being played, in their least form.
class LevelProgress {
public:
    static constexpr std::int32_t kLevelCount = 12;

    // A copy of the level's record; an empty record outside 0..11.
    LevelRecord GetRecord(std::int32_t level) const;
    void SetRecord(std::int32_t level, const LevelRecord& record);
    std::int32_t GetWorld() const { return mWorld; }
    std::int32_t GetLevel() const { return mLevel; }
    void SetCurrent(std::int32_t world, std::int32_t level)
    {
        mWorld = world;
        mLevel = level;
    }
    std::int32_t GetGreenRechargers() const { return mGreenRechargers; }
    void SetGreenRechargers(std::int32_t count) { mGreenRechargers = count; }
    std::int32_t GetGoldRechargers() const { return mGoldRechargers; }
    void SetGoldRechargers(std::int32_t count) { mGoldRechargers = count; }
    std::int32_t GetSparkulesFound() const { return static_cast<std::int32_t>(mSparkules.size()); }
    void AddSparkuleFound(std::uint32_t id)
    {
        if (std::find(mSparkules.begin(), mSparkules.end(), id) == mSparkules.end())
            mSparkules.push_back(id);
    }

private:
    std::array<LevelRecord, kLevelCount> mRecords{};
    std::int32_t mWorld = 0;
    std::int32_t mLevel = 0;
    std::int32_t mGreenRechargers = 0;
    std::int32_t mGoldRechargers = 0;
    std::vector<std::uint32_t> mSparkules;
};

// The player's persistent counters, in their least form.
class PlayerProgress {
public:
    std::int32_t GetLevelCredits() const { return mLevelCredits; }
    void SetLevelCredits(std::int32_t credits) { mLevelCredits = credits; }
    std::int32_t GetEnemiesDefeated() const { return mEnemiesDefeated; }
    void SetEnemiesDefeated(std::int32_t count) { mEnemiesDefeated = count; }
    float GetChargeGainFactor() const { return 1.0f; }

private:
    std::int32_t mLevelCredits = 0;
    std::int32_t mEnemiesDefeated = 0;
};

// The save record: what a save keeps of the game's progress.
class GameSaveData {
public:
    // Copies the application's progress records into the record.
    void StoreFromGame();
    // Copies the record back into the application's progress records.
    void ApplyToGame() const;
    void SetAutoSaveEnabled(bool enabled) { mAutoSave = enabled; }
    bool IsAutoSaveEnabled() const { return mAutoSave; }
    const LevelProgress& GetLevelProgress() const { return mLevels; }
    const PlayerProgress& GetPlayerProgress() const { return mPlayer; }

private:
    PlayerProgress mPlayer;
    LevelProgress mLevels;
    bool mAutoSave = false;
};
