#pragma once

#include "Settings/GameSettings.h"

#include <array>
#include <cstdint>
#include <vector>

// One level's stored result.
struct LevelRecord {
    std::int32_t completed = 0;
    std::int32_t rank = 0;
    float bestTime = 0.0f;
};

// The per-level records, the world and level being played and what the current level has
// collected so far.
class LevelProgress {
public:
    static constexpr std::int32_t kLevelCount = 12;
    // Par times in seconds by level index, for the trophies, the tally and the score.
    static constexpr std::array<float, kLevelCount> kParTimes = {180.0f, 185.0f, 185.0f, 130.0f, 260.0f, 340.0f,
                                                                 145.0f, 430.0f, 241.0f, 240.0f, 135.0f, 540.0f};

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

    // Takes the settings' current world and level, and starts the level's counters and lists afresh.
    void BeginLevel();
    std::int32_t GetCoins() const { return mCoins; }
    void SetCoins(std::int32_t coins) { mCoins = coins; }
    std::int32_t GetGreenRechargers() const { return mGreenRechargers; }
    void SetGreenRechargers(std::int32_t count) { mGreenRechargers = count; }
    std::int32_t GetGoldRechargers() const { return mGoldRechargers; }
    void SetGoldRechargers(std::int32_t count) { mGoldRechargers = count; }
    std::int32_t GetEnemiesKilled() const { return mEnemiesKilled; }
    void SetEnemiesKilled(std::int32_t count) { mEnemiesKilled = count; }
    void AddEnemiesKilled(std::int32_t count) { mEnemiesKilled += count; }
    // The end-of-level balls the level's finishing blast took.
    std::int32_t GetGoalsHit() const { return mGoalsHit; }
    void SetGoalsHit(std::int32_t count) { mGoalsHit = count; }
    std::int32_t GetSparkulesFound() const { return static_cast<std::int32_t>(mSparkules.size()); }
    // Counts an id once.
    void AddSparkuleFound(std::uint32_t id);
    const std::vector<std::uint32_t>& GetSparkuleList() const { return mSparkules; }
    void SetSparkuleList(const std::vector<std::uint32_t>& ids) { mSparkules = ids; }
    const std::vector<std::uint32_t>& GetGoldList() const { return mGoldFound; }
    void SetGoldList(const std::vector<std::uint32_t>& ids) { mGoldFound = ids; }
    // A new id joins the gold list and adds one to the available count, which it answers; an id
    // already there changes nothing and answers 1.
    std::int32_t AddGoldRechargerFound(std::uint32_t id);
    bool IsGoldRechargerFound(std::uint32_t id) const;

private:
    std::array<LevelRecord, kLevelCount> mRecords{};
    // No world and no level until a level starts.
    std::int32_t mWorld = GameSettings::kNoWorld;
    std::int32_t mLevel = GameSettings::kLevelNone;
    std::vector<std::uint32_t> mSparkules;
    std::vector<std::uint32_t> mGoldFound;
    std::int32_t mCoins = 0;
    std::int32_t mGreenRechargers = 0;
    std::int32_t mEnemiesKilled = 0;
    std::int32_t mGoldRechargers = 0;
    std::int32_t mGoalsHit = 0;
};

// The abilities a player can hold, saved and for the current level.
enum PlayerAbility : std::int32_t {
    kAbilityBoost,
    kAbilityDoubleJump,
    kAbilityEvasiveDash,
    kAbilityAimMode,
    kAbilityThreeHitCombo,
    kAbilityExplosionShield,
    kAbilityCount
};

// The player's persistent counters and what the current level has earned so far, in the form the
// hero needs.
class PlayerProgress {
public:
    static constexpr std::int32_t kUpgradeCount = 6;
    static constexpr std::int32_t kGoldRechargerUpgrade = 5;

    // Level credits 0 and the in-level abilities copied from the saved ones.
    void BeginLevel();
    // Store the in-level flag and hand it to the player character.
    void SetLevelBoost(std::int32_t value) { SetLevelAbility(kAbilityBoost, value); }
    void SetLevelDoubleJump(std::int32_t value) { SetLevelAbility(kAbilityDoubleJump, value); }
    void SetLevelEvasiveDash(std::int32_t value) { SetLevelAbility(kAbilityEvasiveDash, value); }
    void SetLevelAimMode(std::int32_t value) { SetLevelAbility(kAbilityAimMode, value); }
    void SetLevelThreeHitCombo(std::int32_t value) { SetLevelAbility(kAbilityThreeHitCombo, value); }
    void SetLevelExplosionShield(std::int32_t value) { SetLevelAbility(kAbilityExplosionShield, value); }
    void SetLevelAbility(PlayerAbility ability, std::int32_t value);
    std::int32_t GetLevelAbility(PlayerAbility ability) const { return mLevelAbilities[ability]; }
    std::int32_t GetLevelBoostAbility() const { return mLevelAbilities[kAbilityBoost]; }
    std::int32_t GetLevelDoubleJumpAbility() const { return mLevelAbilities[kAbilityDoubleJump]; }
    std::int32_t GetLevelEvasiveDashAbility() const { return mLevelAbilities[kAbilityEvasiveDash]; }
    std::int32_t GetLevelAimModeAbility() const { return mLevelAbilities[kAbilityAimMode]; }
    std::int32_t GetLevelThreeHitComboAbility() const { return mLevelAbilities[kAbilityThreeHitCombo]; }
    std::int32_t GetLevelExplosionShieldAbility() const { return mLevelAbilities[kAbilityExplosionShield]; }
    std::int32_t HasAbility(PlayerAbility ability) const { return mAbilities[ability]; }
    void SetHasAbility(PlayerAbility ability, std::int32_t value) { mAbilities[ability] = value; }
    std::int32_t GetUpgradeLevel(std::int32_t index) const;
    void SetUpgradeLevel(std::int32_t index, std::int32_t level);
    float GetExplosionPowerFactor() const;
    float GetTimeBeforeExplodeFactor() const;
    float GetBoostPeriodFactor() const;
    // Every enemy defeated, and those acid killed: counted toward their trophies across runs.
    std::int32_t GetEnemiesKilledTotal() const { return mEnemiesKilledTotal; }
    void SetEnemiesKilledTotal(std::int32_t count) { mEnemiesKilledTotal = count; }
    std::int32_t GetTrophyCounter() const { return mTrophyCounter; }
    void SetTrophyCounter(std::int32_t count) { mTrophyCounter = count; }
    std::int32_t GetLevelCredits() const { return mLevelCredits; }
    void SetLevelCredits(std::int32_t credits) { mLevelCredits = credits; }
    float GetChargeGainFactor() const;
    std::int32_t GetGoldRechargersFound() const { return mGoldRechargersFound; }
    void AddGoldRechargersFound(std::int32_t count) { mGoldRechargersFound += count; }
    void IncGoldRechargersFound() { ++mGoldRechargersFound; }
    // Those found and the one the shop sells.
    std::int32_t GetGoldRechargerTotal() const { return mGoldRechargersFound + GetUpgradeLevel(kGoldRechargerUpgrade); }
    // 25 for each of levels 1, 3, 5, 7 and 9 completed, gold recharger and upgrade level of indices
    // 0..4; the full 500 answers 1000.
    std::int32_t GetCompletionPercent() const;
    // The once-only help conversations of the collectables.
    bool IsSparkuleHelpShown() const { return mSparkuleHelpShown; }
    void SetSparkuleHelpShown() { mSparkuleHelpShown = true; }
    bool IsGreenRechargeHelpShown() const { return mGreenRechargeHelpShown; }
    void SetGreenRechargeHelpShown() { mGreenRechargeHelpShown = true; }
    bool IsGoldRechargeHelpShown() const { return mGoldRechargeHelpShown; }
    void SetGoldRechargeHelpShown() { mGoldRechargeHelpShown = true; }

private:
    std::int32_t mLevelCredits = 0;
    std::int32_t mEnemiesKilledTotal = 0;
    std::int32_t mTrophyCounter = 0;
    std::array<std::int32_t, kAbilityCount> mAbilities{1, 0, 0, 0, 0, 0};
    std::array<std::int32_t, kAbilityCount> mLevelAbilities{1, 0, 0, 0, 0, 0};
    std::array<std::int32_t, kUpgradeCount> mUpgrades{};
    std::int32_t mGoldRechargersFound = 0;
    bool mSparkuleHelpShown = false;
    bool mGreenRechargeHelpShown = false;
    bool mGoldRechargeHelpShown = false;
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
