#include "SaveGame/Progress.h"

#include "VexaroonApp.h"

LevelRecord LevelProgress::GetRecord(std::int32_t level) const
{
    if (level < 0 || level >= kLevelCount)
        return {};
    return mRecords[static_cast<std::size_t>(level)];
}

void LevelProgress::SetRecord(std::int32_t level, const LevelRecord& record)
{
    if (level >= 0 && level < kLevelCount)
        mRecords[static_cast<std::size_t>(level)] = record;
}

void GameSaveData::StoreFromGame()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    mPlayer = *app->GetPlayerProgress();
    mLevels = *app->GetLevelProgress();
}

void GameSaveData::ApplyToGame() const
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    *app->GetPlayerProgress() = mPlayer;
    *app->GetLevelProgress() = mLevels;
}
