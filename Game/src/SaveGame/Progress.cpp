/*
 * Keeps the progress of a game and moves it between the running application and the save record.
 * At a level's start the two BeginLevel methods clear what belongs to one level and copy the saved
 * abilities into the in-level ones, which SetLevelAbility also hands to the hero. The upgrade
 * levels are stored as plain numbers and become gameplay factors only when asked for.
 */
#include "SaveGame/Progress.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Settings/TuningConstants.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"

#include <algorithm>

LevelRecord LevelProgress::GetRecord(std::int32_t level) const
{
    // Tested before the cast, which would turn a negative level into a huge index.
    if (level < 0 || level >= kLevelCount)
        return {};
    return mRecords[static_cast<std::size_t>(level)];
}

void LevelProgress::SetRecord(std::int32_t level, const LevelRecord& record)
{
    if (level >= 0 && level < kLevelCount)
        mRecords[static_cast<std::size_t>(level)] = record;
}

// Copies whole objects, id lists included, so later play does not alter the record. The
// application must exist; the autosave flag is not touched.
void GameSaveData::StoreFromGame()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    mPlayer = *app->GetPlayerProgress();
    mLevels = *app->GetLevelProgress();
}

// Assigns the data without telling the hero; his abilities are passed on by SetLevelAbility.
void GameSaveData::ApplyToGame() const
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    *app->GetPlayerProgress() = mPlayer;
    *app->GetLevelProgress() = mLevels;
}

void LevelProgress::BeginLevel()
{
    // The level being started is the one the settings chose.
    if (VexaroonApp* app = VexaroonApp::GetInstance()) {
        const GameSettings& settings = *app->GetGameSettings();
        // Without an application the previous world and level stay in force.
        SetCurrent(settings.GetCurrentWorld(), settings.GetCurrentLevelIndex());
    }
    mCoins = 0;
    mGreenRechargers = 0;
    mEnemiesKilled = 0;
    mGoalsHit = 0;
    // A bad level leaves here with its counters already at zero but both id lists as they were.
    if (mLevel < 0 || mLevel >= kLevelCount) {
        hxCore::Print("Warning: Using invalid level id.\n");
        return;
    }
    mSparkules.clear();
    mGoldFound.clear();
}

void LevelProgress::AddSparkuleFound(std::uint32_t id)
{
    if (std::find(mSparkules.begin(), mSparkules.end(), id) == mSparkules.end())
        mSparkules.push_back(id);
}

std::int32_t LevelProgress::AddGoldRechargerFound(std::uint32_t id)
{
    if (IsGoldRechargerFound(id))
        return 1;
    mGoldFound.push_back(id);
    // The count is separate from the list, which BeginLevel clears while the count carries on:
    // with 2 held and an empty list, a new id answers 3.
    return ++mGoldRechargers;
}

bool LevelProgress::IsGoldRechargerFound(std::uint32_t id) const
{
    return std::find(mGoldFound.begin(), mGoldFound.end(), id) != mGoldFound.end();
}

void PlayerProgress::BeginLevel()
{
    mLevelCredits = 0;
    // Goes through SetLevelAbility rather than copying the array, so that the hero is updated too.
    for (std::int32_t a = 0; a < kAbilityCount; ++a)
        SetLevelAbility(static_cast<PlayerAbility>(a), mAbilities[static_cast<std::size_t>(a)]);
}

void PlayerProgress::SetLevelAbility(PlayerAbility ability, std::int32_t value)
{
    if (ability < 0 || ability >= kAbilityCount)
        return;
    // Stored before the hero is looked up, so the flag is kept even when there is none.
    mLevelAbilities[ability] = value;
    PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr)
        return;
    const bool on = value != 0;
    switch (ability) {
    case kAbilityBoost: player->SetHasBoost(on); break;
    case kAbilityDoubleJump: player->SetHasDoubleJump(on); break;
    case kAbilityEvasiveDash: player->SetHasEvasiveDash(on); break;
    case kAbilityAimMode: player->SetHasAimMode(on); break;
    case kAbilityThreeHitCombo: player->SetHasThreeHitCombo(on); break;
    case kAbilityExplosionShield: player->SetHasExplosionShield(on); break;
    default: break;
    }
}

std::int32_t PlayerProgress::GetUpgradeLevel(std::int32_t index) const
{
    return index >= 0 && index < kUpgradeCount ? mUpgrades[static_cast<std::size_t>(index)] : 0;
}

void PlayerProgress::SetUpgradeLevel(std::int32_t index, std::int32_t level)
{
    if (index >= 0 && index < kUpgradeCount)
        mUpgrades[static_cast<std::size_t>(index)] = level;
}

std::int32_t PlayerProgress::GetCompletionPercent() const
{
    std::int32_t parts = GetGoldRechargerTotal();
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        for (std::int32_t level : {1, 3, 5, 7, 9})
            parts += app->GetLevelProgress()->GetRecord(level).completed != 0 ? 1 : 0;
    // The upgrades before the gold recharger, which the total above already holds.
    for (std::int32_t index = 0; index < kGoldRechargerUpgrade; ++index)
        parts += GetUpgradeLevel(index);
    // Levels 1 and 3 completed, one gold recharger found and two upgrade levels make 5 parts, so
    // 125; 20 parts make the 500 that is answered as 1000.
    const std::int32_t value = parts * 25;
    return value == 500 ? 1000 : value;
}

namespace {

// The factor of an upgrade's level; a level other than 0, 1 or 2 gives the level-0 value.
float UpgradeFactor(std::int32_t level, const float (&byLevel)[3])
{
    // Guards the array index, as SetUpgradeLevel stores levels unchecked.
    return level >= 0 && level <= 2 ? byLevel[level] : byLevel[0];
}

} // namespace

float PlayerProgress::GetExplosionPowerFactor() const { return UpgradeFactor(GetUpgradeLevel(0), {1.0f, 1.1f, 1.2f}); }

// Level 1 gives 1.15 and level 2 gives 1.3.
float PlayerProgress::GetChargeGainFactor() const { return UpgradeFactor(GetUpgradeLevel(4), {1.0f, 1.15f, 1.3f}); }

float PlayerProgress::GetTimeBeforeExplodeFactor() const
{
    // The tuning constants count from 1 and the levels from 0, so level 0 takes
    // gcTimeBeforeExplode1.
    return UpgradeFactor(GetUpgradeLevel(1), {gcTimeBeforeExplode1, gcTimeBeforeExplode2, gcTimeBeforeExplode3});
}

float PlayerProgress::GetBoostPeriodFactor() const
{
    return UpgradeFactor(GetUpgradeLevel(3), {gcBoostPeriod1, gcBoostPeriod2, gcBoostPeriod3});
}
