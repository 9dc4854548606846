/*
 * Turns game events into unlocked trophies. The event methods either test a condition at once and
 * call Unlock, or leave partial progress behind in counters, timed kill windows and the tracking
 * state of trophies 7 and 18. Update then ages the kill windows and drops a tracking whose
 * condition has failed. Unlock is the one way into kUnlocked and only OnCreate leads out of it, so
 * methods that count or track check IsUnlocked before they touch a state.
 */
#include "Managers/TrophyManager.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Objects/Actor/GameObjects.h"
#include "SaveGame/Progress.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxgame/Objects/ObjectManager.h"

#include <algorithm>

HX_REGISTER_CLASS(TrophyManager, hxGame::Object, nullptr)

namespace {

// The first two are class ids for IsA. The third is compared with an enemy's meta type id, which
// tells the silver kind apart within the sticky class.
constexpr std::uint32_t kStickyClass = CRC32String("AICharacterSticky");
constexpr std::uint32_t kDropshipClass = CRC32String("AICharacterDropship");
constexpr std::uint32_t kStickySilverType = CRC32String("StickySilver");

constexpr std::int32_t kAirborneDetonations = 10;
// Parallel tables: entry k gives the trophy, its kill count and its list in mKillWindows, so
// trophy 12, at k = 1, needs 10 kills. The loops run to kKillTrophies, which must match their
// length.
constexpr std::int32_t kKillTrophy[] = {11, 12, 13};
constexpr std::uint32_t kKillsNeeded[] = {5, 10, 15};
constexpr float kKillWindowSeconds = 5.0f;
constexpr std::int32_t kEnemiesDefeated = 1000;
constexpr std::int32_t kAcidKills = 100;
constexpr std::uint32_t kStickyHits = 10;
constexpr std::int32_t kFullCompletion = 1000;
constexpr std::int32_t kHighRank = 5; // a level ranked above it earns trophy 2
constexpr std::int32_t kTopRank = 7;

PlayerProgress* Progress()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetPlayerProgress() : nullptr;
}

// An enemy that has gone since the event was sent resolves to null.
const hxGame::Object* FindEnemy(std::uint32_t objectId)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    return manager != nullptr ? manager->FindObject(objectId).Get() : nullptr;
}

// Each of the levels first..last has the top rank.
bool AllTopRank(const LevelProgress& levels, std::int32_t first, std::int32_t last)
{
    for (std::int32_t level = first; level <= last; ++level)
        if (levels.GetRecord(level).rank != kTopRank)
            return false;
    return true;
}

bool UnderPar(const LevelRecord& record, std::int32_t level)
{
    // A time equal to par does not count. The level indexes the table directly, so callers must
    // keep it between 0 and kLevelCount - 1.
    return record.bestTime < LevelProgress::kParTimes[static_cast<std::size_t>(level)];
}

} // namespace

TrophyManager* TrophyManager::Find() { return GameObjects::FindNamed<TrophyManager>(kObjectName); }

void TrophyManager::OnCreate()
{
    hxGame::Object::OnCreate();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    SetActive(1);
    mStates.fill(kLocked);
}

bool TrophyManager::IsValidIndex(std::int32_t index) const
{
    if (index >= 0 && index < kTrophyCount)
        return true;
    hxCore::Print("ERROR!  There is no trophy %d\n", static_cast<int>(index));
    return false;
}

bool TrophyManager::IsLocked(std::int32_t index) const
{
    // Tracking still counts as locked, so IsLocked and IsTracking can both be true for one trophy.
    return IsValidIndex(index) && mStates[static_cast<std::size_t>(index)] != kUnlocked;
}

bool TrophyManager::IsTracking(std::int32_t index) const
{
    return IsValidIndex(index) && mStates[static_cast<std::size_t>(index)] == kTracking;
}

bool TrophyManager::IsUnlocked(std::int32_t index) const
{
    return IsValidIndex(index) && mStates[static_cast<std::size_t>(index)] == kUnlocked;
}

void TrophyManager::Unlock(std::int32_t index)
{
    if (!IsValidIndex(index) || IsUnlocked(index))
        return;
    // With unlocking disabled the state stays as it was, so a tracked trophy remains tracked.
    if (!mUnlockingEnabled) {
        hxCore::Print("Unlocking trophies have been disabled.\n");
        return;
    }
    mStates[static_cast<std::size_t>(index)] = kUnlocked;
    hxCore::Print("***\n***YOU UNLOCKED A TROPHY - %d\n***\n", static_cast<int>(index));
}

void TrophyManager::Update(float seconds)
{
    // The detonations must all fall within one stretch in the air. Landing, or having no player,
    // throws the count away, so nine detonations and a landing start again from 0.
    if (IsTracking(7)) {
        const PlayerCharacter* player = GetPlayerCharacter();
        if (player == nullptr || !player->IsAirborne()) {
            mAirborneDetonations = 0;
            mStates[7] = kLocked;
        }
    }
    UpdateKillWindows(seconds);
    UpdateTrophy18();
}

void TrophyManager::UpdateKillWindows(float seconds)
{
    for (std::int32_t k = 0; k < kKillTrophies; ++k) {
        if (IsUnlocked(kKillTrophy[k]))
            continue;
        std::vector<KillWindow>& windows = mKillWindows[static_cast<std::size_t>(k)];
        for (auto window = windows.begin(); window != windows.end();) {
            // The count is tested before time is taken off, so a window filled since the last
            // update still wins even if this step would have closed it.
            if (window->kills >= kKillsNeeded[k]) {
                Unlock(kKillTrophy[k]);
                // Clearing invalidates the iterator, so the loop has to end here. The windows go
                // even when unlocking is disabled; later kills open new ones.
                windows.clear();
                break;
            }
            window->secondsLeft -= seconds;
            // After an erase the iterator already stands on the next window. One with exactly 0
            // seconds left stays open.
            window = window->secondsLeft < 0.0f ? windows.erase(window) : window + 1;
        }
    }
}

void TrophyManager::UpdateTrophy18()
{
    if (!IsTracking(18))
        return;
    const PlayerCharacter* player = GetPlayerCharacter();
    // The charge may hold or rise but not fall. From a start of 30, a reading of 50 moves the mark
    // to 50, and a later 40 ends the tracking although it is above the start.
    if (player == nullptr || player->GetCharge() < mHighestCharge)
        mStates[18] = kLocked;
    else
        mHighestCharge = player->GetCharge();
}

void TrophyManager::CheckLevelCompleteTrophies()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (app == nullptr)
        return;
    const LevelProgress& levels = *app->GetLevelProgress();
    // A level outside the twelve (a test level) has no record and no par time.
    const std::int32_t current = levels.GetLevel();
    const bool knownLevel = current >= 0 && current < LevelProgress::kLevelCount;
    bool allCompleted = true;
    bool allUnderPar = true;
    for (std::int32_t level = 0; level < LevelProgress::kLevelCount; ++level) {
        const LevelRecord record = levels.GetRecord(level);
        allCompleted = allCompleted && record.completed != 0;
        allUnderPar = allUnderPar && UnderPar(record, level);
    }
    if (knownLevel && levels.GetRecord(current).rank > kHighRank)
        Unlock(2);
    if (allCompleted)
        Unlock(3);
    // Trophies 4, 5 and 6: every level of the world at the top rank.
    const std::int32_t world = levels.GetWorld();
    // World 1 begins at level 1 * kLevelsPerWorld and earns trophy 5. The range test comes first
    // so that AllTopRank reads no records for a world that does not exist.
    const std::int32_t first = world * GameSettings::kLevelsPerWorld;
    if (world >= 0 && world < GameSettings::kNoWorld &&
        AllTopRank(levels, first, first + GameSettings::kLevelsPerWorld - 1))
        Unlock(4 + world);
    if (knownLevel && UnderPar(levels.GetRecord(current), current))
        Unlock(8);
    // Both flags are needed: a time under par does not help while some level is not completed.
    if (allCompleted && allUnderPar)
        Unlock(10);
}

void TrophyManager::CountTrophy7()
{
    if (IsUnlocked(7))
        return;
    // The count rises before the test, so calls one to nine leave the trophy tracked, which is
    // what lets Update reset the count, and the tenth unlocks it.
    if (++mAirborneDetonations < kAirborneDetonations)
        mStates[7] = kTracking;
    else
        Unlock(7);
}

void TrophyManager::CheckFullCompletion()
{
    const PlayerProgress* progress = Progress();
    if (progress != nullptr && progress->GetCompletionPercent() == kFullCompletion)
        Unlock(9);
}

void TrophyManager::OnEnemyKilled(std::uint32_t objectId)
{
    PlayerProgress* progress = Progress();
    if (progress != nullptr && !IsUnlocked(19)) {
        progress->SetEnemiesKilledTotal(progress->GetEnemiesKilledTotal() + 1);
        // The total outlives the trophy states, so one already at 1000 unlocks the trophy at the
        // first kill of a run.
        if (progress->GetEnemiesKilledTotal() >= kEnemiesDefeated)
            Unlock(19);
    }
    // Only trophy 14 needs the enemy itself; a kill whose object is gone still counts towards the
    // others.
    const hxGame::Object* enemy = FindEnemy(objectId);
    if (enemy != nullptr && enemy->IsA(kDropshipClass))
        Unlock(14);
    for (std::int32_t k = 0; k < kKillTrophies; ++k) {
        if (IsUnlocked(kKillTrophy[k]))
            continue;
        // The new window counts this kill; each older one counts every kill since it opened.
        std::vector<KillWindow>& windows = mKillWindows[static_cast<std::size_t>(k)];
        // Any kill may begin the winning run, so each opens its own window. With kills at 0, 2, 3,
        // 4, 6 and 6.5 seconds, the first window closes with four, but the one opened at 2 reaches
        // the five for trophy 11.
        windows.push_back({0, kKillWindowSeconds});
        for (KillWindow& window : windows)
            ++window.kills;
    }
}

void TrophyManager::CountTrophy15()
{
    PlayerProgress* progress = Progress();
    if (progress == nullptr || IsUnlocked(15))
        return;
    progress->SetTrophyCounter(progress->GetTrophyCounter() + 1);
    if (progress->GetTrophyCounter() >= kAcidKills)
        Unlock(15);
}

void TrophyManager::OnStickyHit(std::uint32_t objectId)
{
    const hxGame::Object* enemy = FindEnemy(objectId);
    // The null test must stand before the calls on the enemy.
    if (IsUnlocked(17) || enemy == nullptr || !enemy->IsA(kStickyClass) || enemy->GetMetaTypeId() == kStickySilverType)
        return;
    auto listed = std::find_if(mStickyHits.begin(), mStickyHits.end(),
                               [objectId](const StickyHits& entry) { return entry.objectId == objectId; });
    // Hits are counted per enemy: the first is entered as 1, and nine more on the same object
    // reach ten.
    if (listed == mStickyHits.end()) {
        mStickyHits.push_back({objectId, 1});
    } else if (++listed->hits >= kStickyHits) {
        Unlock(17);
        mStickyHits.clear();
    }
}

void TrophyManager::StartTracking18()
{
    if (IsUnlocked(18))
        return;
    const PlayerCharacter* player = GetPlayerCharacter();
    mStates[18] = kTracking;
    // Without a player the mark starts at 0, and the next update ends the tracking if there is
    // still none.
    mHighestCharge = player != nullptr ? player->GetCharge() : 0;
}

void TrophyManager::CheckTrophy18()
{
    // Tracking that is still on means no update has seen the charge fall since StartTracking18.
    if (IsTracking(18))
        Unlock(18);
}
