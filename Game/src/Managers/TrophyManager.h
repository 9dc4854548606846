#pragma once

#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <array>
#include <cstdint>
#include <vector>

// The 20 trophies ("TrophyMgr"): told of game events by the hero, the enemies and the screens, it
// checks each trophy's condition and unlocks it. Every run starts with all of them locked; the two
// long-running counters live in the player's progress.
class TrophyManager : public hxGame::Object {
    HX_CLASS(TrophyManager)

public:
    static constexpr const char* kObjectName = "TrophyMgr";
    static constexpr std::int32_t kTrophyCount = 20;
    enum State : std::int32_t { kLocked = 0, kTracking = 1, kUnlocked = 2 };

    // The application's manager, or null.
    static TrophyManager* Find();

    void Update(float seconds) override;
    void OnCreate() override;

    // An index outside 0..19 is refused with a log line and answers false.
    bool IsLocked(std::int32_t index) const;
    bool IsTracking(std::int32_t index) const;
    bool IsUnlocked(std::int32_t index) const;

    // Game events; each leaves a trophy that is already unlocked alone.
    void CheckTrophy0() { Unlock(0); }
    void OnMaximumExplosionLevel() { Unlock(1); }
    void CheckLevelCompleteTrophies();
    void CountTrophy7();
    void CheckFullCompletion();
    void OnEnemyKilled(std::uint32_t objectId);
    void CountTrophy15();
    void CheckTrophy16() { Unlock(16); }
    void OnStickyHit(std::uint32_t objectId);
    void ClearStickyHits() { mStickyHits.clear(); }
    void StartTracking18();
    void CheckTrophy18();

    void Unlock(std::int32_t index);
    // Later unlocks only log; the conditions are tested again at their next event.
    void DisableUnlocking() { mUnlockingEnabled = false; }

private:
    struct KillWindow {
        std::uint32_t kills = 0;
        float secondsLeft = 0.0f;
    };
    struct StickyHits {
        std::uint32_t objectId = 0;
        std::uint32_t hits = 0;
    };

    static constexpr std::int32_t kKillTrophies = 3; // 11, 12 and 13

    bool IsValidIndex(std::int32_t index) const;
    void UpdateKillWindows(float seconds);
    void UpdateTrophy18();

    std::array<std::int32_t, kTrophyCount> mStates{};
    std::array<std::vector<KillWindow>, kKillTrophies> mKillWindows;
    std::vector<StickyHits> mStickyHits;
    std::int32_t mAirborneDetonations = 0;
    std::int32_t mHighestCharge = 0;
    bool mUnlockingEnabled = true;
};
