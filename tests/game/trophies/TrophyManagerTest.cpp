// The trophies as the game reports its events to them: kills, hits on sticky enemies, the boss
// fight, finished levels, completion and the long-running counters.
#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Managers/TrophyManager.h"
#include "Objects/Actor/Actor.h"
#include "SaveGame/Progress.h"
#include "UI/Hud/ExplosionMeter.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace hxTest {

// An enemy of a class still to come: its IsA also answers the class it poses as.
class PosingEnemy : public Actor {
    HX_CLASS(PosingEnemy)

public:
    // The CRC of the class name to pose as, set by the test's Enemy helper after the object is
    // created.
    std::uint32_t mPosesAs = 0;
};

// Registering the class at static initialization lets the object manager create it by its class
// id, as Enemy does.
static const hxGame::ClassRegistrar sPosingEnemyRegistrar("PosingEnemy", "Actor", &PosingEnemy::Create,
                                                          &hxGame::LuaBinding<PosingEnemy>::Register,
                                                          &hxGame::LuaBinding<PosingEnemy>::AddMethods, nullptr);
hxGame::Object* PosingEnemy::Create() { return new (std::nothrow) PosingEnemy(); }
int PosingEnemy::IsA(std::uint32_t classId) const
{
    // Its own class and the posed one are answered first. Everything else goes to Actor, so the
    // enemy still counts as an Actor.
    return classId == sClassId || classId == mPosesAs ? 1 : Actor::IsA(classId);
}

namespace {

constexpr const char* kSticky = "AICharacterSticky";
constexpr const char* kDropship = "AICharacterDropship";

class TrophyManagerTest : public GameFixture {
protected:
    void SetUp() override
    {
        StartTestLevel();
        mpHero = GetPlayerCharacter();
        ASSERT_NE(mpHero, nullptr);
        // Gives the hero time to come to rest. The test of trophy 7 asserts that he is not
        // airborne at its start.
        Frame(60);
    }

    // The application's manager.
    TrophyManager& Trophies()
    {
        TrophyManager* trophies = TrophyManager::Find();
        EXPECT_NE(trophies, nullptr);
        return *trophies;
    }

    // A manager of its own, all trophies locked, for one case of a table.
    TrophyManager& NewTrophies()
    {
        // The counter gives each manager a name of its own, because those of earlier cases are not
        // destroyed and live on beside it.
        const std::string name = "trophies_" + std::to_string(++mManagers);
        auto* trophies = static_cast<TrophyManager*>(
            Objects().CreateObjectByName(TrophyManager::sClassName, name.c_str(), 0).GetPointer());
        EXPECT_NE(trophies, nullptr);
        return *trophies;
    }

    // Returns the id and not the object, since the trophy manager is told of enemies by id and a
    // test may destroy the enemy before reporting it.
    std::uint32_t Enemy(const char* name, const char* posesAs, const char* objectType = nullptr)
    {
        auto* enemy =
            static_cast<PosingEnemy*>(Objects().CreateNamedObject(PosingEnemy::sClassId, name, 0).GetPointer());
        EXPECT_NE(enemy, nullptr);
        enemy->mPosesAs = CRC32String(posesAs);
        if (objectType != nullptr)
            enemy->SetMetaTypeId(CRC32String(objectType));
        return enemy->GetId();
    }

    // The trophies among the indices that are unlocked.
    static std::set<int> Unlocked(const TrophyManager& trophies, std::initializer_list<int> indices)
    {
        std::set<int> unlocked;
        for (int index : indices)
            if (trophies.IsUnlocked(index))
                unlocked.insert(index);
        return unlocked;
    }

    long LinesWith(const std::string& fragment) const
    {
        return std::count_if(app->mLines.begin(), app->mLines.end(),
                             [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }

    PlayerCharacter& Hero() { return *mpHero; }
    PlayerProgress& Player() { return *app->GetPlayerProgress(); }

    PlayerCharacter* mpHero = nullptr;
    int mManagers = 0;
};

TEST_F(TrophyManagerTest, KillsWithinFiveSecondsUnlockTheKillTrophies)
{
    struct Case {
        int kills;
        int framesApart;
        std::set<int> unlocked;
    };
    // Five kills 60 frames apart span 4 * 60 = 240 frames, or 4 seconds, and fit the window. At 90
    // apart they span 360 frames, or 6 seconds, and do not. Fifteen kills 18 apart span 252
    // frames, or 4.2 seconds, and reach all three trophies.
    const Case cases[] = {
        {5, 60, {11}},
        // The first window runs out before the fifth kill.
        {5, 90, {}},
        {15, 18, {11, 12, 13}},
    };
    for (const Case& c : cases) {
        TrophyManager& trophies = NewTrophies();
        for (int kill = 0; kill < c.kills; ++kill) {
            if (kill > 0)
                Frame(c.framesApart);
            // The kill counts by the call alone; the id need not belong to an object.
            trophies.OnEnemyKilled(0);
        }
        Frame();
        EXPECT_EQ(Unlocked(trophies, {11, 12, 13}), c.unlocked) << c.kills << " kills " << c.framesApart;
    }
}

TEST_F(TrophyManagerTest, ADefeatedDropshipUnlocks14AndAGoneEnemyIsOnlyCounted)
{
    const std::uint32_t sticky = Enemy("sticky", kSticky);
    const std::uint32_t gone = Enemy("gone", kDropship);
    const std::uint32_t dropship = Enemy("dropship", kDropship);
    // Destroyed and purged before its kill is reported, so its id leads to no object and the
    // manager cannot learn that it was a dropship.
    Objects().DestroyObjectById(gone);
    Objects().PurgeDeadObjects();
    // Starts from 0 so that the total below counts just the two kills reported here.
    Player().SetEnemiesKilledTotal(0);
    for (std::uint32_t id : {sticky, gone}) {
        Trophies().OnEnemyKilled(id);
        // A sticky hit must also cope with an id whose object is gone, and it must not add to the
        // kills.
        Trophies().OnStickyHit(id);
    }
    EXPECT_FALSE(Trophies().IsUnlocked(14));
    EXPECT_EQ(Player().GetEnemiesKilledTotal(), 2);
    Trophies().OnEnemyKilled(dropship);
    EXPECT_TRUE(Trophies().IsUnlocked(14));
}

TEST_F(TrophyManagerTest, NineAirborneDetonationsAndALandingStartTheCountAgain)
{
    ASSERT_FALSE(Hero().IsAirborne());
    for (int i = 0; i < 9; ++i)
        Trophies().CountTrophy7();
    EXPECT_TRUE(Trophies().IsTracking(7));
    // The update finds the hero on the ground and ends the tracking, which throws the nine away.
    Frame();
    EXPECT_FALSE(Trophies().IsTracking(7)) << "the hero stands";
    // No frame may run between these calls and the tenth below, or the standing hero would end the
    // count again. Had the first nine been kept, the total of 18 would already have unlocked the
    // trophy.
    for (int i = 0; i < 9; ++i)
        Trophies().CountTrophy7();
    EXPECT_TRUE(Trophies().IsLocked(7));
    Trophies().CountTrophy7();
    EXPECT_TRUE(Trophies().IsUnlocked(7));
}

TEST_F(TrophyManagerTest, TenHeroHitsOnOneStickyEnemyWithoutARespawnUnlock17)
{
    const std::uint32_t silver = Enemy("silver", kSticky, "StickySilver");
    const std::uint32_t dropship = Enemy("dropship", kDropship);
    const std::uint32_t sticky = Enemy("sticky", kSticky);
    for (int hit = 0; hit < 10; ++hit) {
        // Ten hits are enough for an ordinary sticky, so a trophy still locked shows that the kind
        // of enemy decides. The silver one has the same class and differs only in its object type.
        Hero().OnEnemyHit(silver);
        Hero().OnEnemyHit(dropship);
    }
    EXPECT_TRUE(Trophies().IsLocked(17)) << "neither a silver sticky nor another enemy counts";

    for (int hit = 0; hit < 9; ++hit)
        Hero().OnEnemyHit(sticky);
    Hero().Respawn();
    // With the nine before the respawn this makes 18 hits, well past the ten, so only a count
    // begun anew keeps the trophy locked.
    for (int hit = 0; hit < 9; ++hit)
        Hero().OnEnemyHit(sticky);
    EXPECT_TRUE(Trophies().IsLocked(17)) << "the respawn forgot the first nine";
    Hero().OnEnemyHit(sticky);
    EXPECT_TRUE(Trophies().IsUnlocked(17));
}

TEST_F(TrophyManagerTest, TheBossFightKeeps18OnlyWhileTheChargeNeverFalls)
{
    struct Case {
        float chargeInFight;
        bool unlocked;
    };
    for (const Case& c : {Case{150.0f, true}, Case{50.0f, false}}) {
        TrophyManager& trophies = NewTrophies();
        // The hero is shared by both cases, so his charge is put back to 100 before tracking
        // starts. Otherwise the second fight would begin at 150.
        Hero().GetExplosionMeter()->SetCharge(100.0f);
        trophies.StartTracking18();
        // One update sees the starting charge and the next one the changed charge. Without this
        // frame there would be no fall from 100 to 50 to notice.
        Frame();
        Hero().GetExplosionMeter()->SetCharge(c.chargeInFight);
        Frame();
        EXPECT_EQ(trophies.IsTracking(18), c.unlocked) << c.chargeInFight;
        // The end of the fight unlocks the trophy only if the tracking has lasted until now.
        trophies.CheckTrophy18();
        EXPECT_EQ(trophies.IsUnlocked(18), c.unlocked) << c.chargeInFight;
    }
}

TEST_F(TrophyManagerTest, AFinishedLevelUnlocksByItsRankTimeWorldAndTheOtherRecords)
{
    struct Case {
        const char* what;
        int world, level;
        // The record every level gets first; the list below then replaces single levels.
        LevelRecord all;
        std::vector<std::pair<int, LevelRecord>> records;
        std::set<int> unlocked;
    };
    const LevelRecord none{};
    const LevelRecord completed{1, 1, 1000.0f};
    const LevelRecord fastest{1, 7, 1.0f};
    // A record here holds 1 for a completed level, then the rank and the time. Trophy 2 takes rank
    // 6 but not 5. Trophy 8 takes a time of 100 on level 1 but not 200. The case of world 1 has
    // top ranks only in levels 0 to 3, which must not count for the world just played.
    const Case cases[] = {
        {"rank 6 over par", 0, 1, none, {{1, {1, 6, 200.0f}}}, {2}},
        {"rank 5 under par", 0, 1, none, {{1, {1, 5, 100.0f}}}, {8}},
        {"world 0 all top rank", 0, 3, none, {{0, fastest}, {1, fastest}, {2, fastest}, {3, fastest}}, {2, 4, 8}},
        {"world 1 with world 0's ranks",
         1,
         4,
         none,
         {{0, fastest}, {1, fastest}, {2, fastest}, {3, fastest}, {4, {1, 1, 500.0f}}},
         {}},
        {"world 2 all top rank", 2, 11, none, {{8, fastest}, {9, fastest}, {10, fastest}, {11, fastest}}, {2, 6, 8}},
        {"all completed, one over par", 1, 0, completed, {{0, {1, 1, 100.0f}}}, {3, 8}},
        {"all completed under par", 1, 5, {1, 1, 100.0f}, {}, {3, 8, 10}},
        // A test level has no record and no par time of its own.
        {"a test level", GameSettings::kNoWorld, GameSettings::kLevelNone, fastest, {}, {3, 10}},
    };
    for (const Case& c : cases) {
        LevelProgress& levels = *app->GetLevelProgress();
        // Clears the records of the previous case, which shares the same progress object.
        levels = LevelProgress();
        for (int level = 0; level < LevelProgress::kLevelCount; ++level)
            levels.SetRecord(level, c.all);
        // Runs after the loop above, which would otherwise overwrite these. In "all completed, one
        // over par" level 0 is at 100 and the others stay at 1000: level 0 earns 8, and the others
        // hold back 10.
        for (const auto& [level, record] : c.records)
            levels.SetRecord(level, record);
        // The current world and level decide whose rank, time and world are tested. 3 and 10 look
        // at all the records, so they come even on a test level.
        levels.SetCurrent(c.world, c.level);
        TrophyManager& trophies = NewTrophies();
        trophies.CheckLevelCompleteTrophies();
        EXPECT_EQ(Unlocked(trophies, {2, 3, 4, 5, 6, 8, 10}), c.unlocked) << c.what;
    }
}

TEST_F(TrophyManagerTest, FullCompletionUnlocks9)
{
    struct Case {
        int lastUpgrade;
        int percent;
    };
    // The cases differ only in the level of upgrade 4. One level less takes the value from 1000,
    // which is full completion here, down to 475.
    for (const Case& c : {Case{2, 1000}, Case{1, 475}}) {
        for (int level : {0, 1, 3, 5, 7, 9})
            app->GetLevelProgress()->SetRecord(level, {1, 7, 100.0f});
        // The rechargers are added and not set, so without a new progress the second case would
        // count eight.
        Player() = PlayerProgress();
        // Four found and the one the shop sold.
        Player().AddGoldRechargersFound(4);
        Player().SetUpgradeLevel(5, 1);
        for (int index = 0; index < 5; ++index)
            Player().SetUpgradeLevel(index, index == 4 ? c.lastUpgrade : 2);
        EXPECT_EQ(Player().GetCompletionPercent(), c.percent);
        TrophyManager& trophies = NewTrophies();
        trophies.CheckFullCompletion();
        EXPECT_EQ(trophies.IsUnlocked(9), c.percent == 1000);
    }
}

TEST_F(TrophyManagerTest, TheProgressCountersUnlock15AtTheHundredthAnd19AtTheThousandth)
{
    // Two short of each mark: the first pair of calls gives 99 and 999, the second 100 and 1000.
    // Both counters live in the player's progress and not in the manager.
    Player().SetTrophyCounter(98);
    Player().SetEnemiesKilledTotal(998);
    Trophies().CountTrophy15();
    Trophies().OnEnemyKilled(0);
    EXPECT_EQ(Unlocked(Trophies(), {15, 19}), std::set<int>{});
    Trophies().CountTrophy15();
    Trophies().OnEnemyKilled(0);
    EXPECT_EQ(Unlocked(Trophies(), {15, 19}), (std::set<int>{15, 19}));
    EXPECT_EQ(Player().GetTrophyCounter(), 100);
    EXPECT_EQ(Player().GetEnemiesKilledTotal(), 1000);
}

TEST_F(TrophyManagerTest, OnceUnlockingIsOffAMetConditionOnlyLogsAndIsTestedAgain)
{
    app->ResetTrophyManager();
    Trophies().OnMaximumExplosionLevel();
    EXPECT_EQ(LinesWith("Unlocking trophies have been disabled."), 1);
    // Ten calls meet the condition. As the trophy stays locked, the eleventh meets it again, so
    // these calls log twice and the total goes from 1 to 3.
    for (int i = 0; i < 11; ++i)
        Trophies().CountTrophy7();
    EXPECT_EQ(LinesWith("Unlocking trophies have been disabled."), 3);
    EXPECT_EQ(Unlocked(Trophies(), {1, 7}), std::set<int>{});
    EXPECT_FALSE(Logged("YOU UNLOCKED A TROPHY"));
}

TEST_F(TrophyManagerTest, AnIndexOutsideTheTwentyIsRefused)
{
    // The nearest indices on both sides of the valid 0 to 19. Both questions answer false for
    // them, so IsLocked is not simply the opposite of IsUnlocked.
    for (int index : {-1, 20}) {
        Trophies().Unlock(index);
        EXPECT_FALSE(Trophies().IsUnlocked(index));
        EXPECT_FALSE(Trophies().IsLocked(index));
    }
    EXPECT_TRUE(Logged("ERROR!  There is no trophy 20"));
    EXPECT_FALSE(Logged("YOU UNLOCKED A TROPHY"));
}

} // namespace
} // namespace hxTest
