// What the hero tells the trophies: its detonations in the air and its meter's top level.
#include "states/HeroStatesFixture.h"

#include "Managers/TrophyManager.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxcore/input/InputSources.h"

namespace hxTest {
namespace {

class HeroTrophyTest : public HeroStatesTest {
protected:
    TrophyManager& Trophies()
    {
        TrophyManager* trophies = TrophyManager::Find();
        EXPECT_NE(trophies, nullptr);
        return *trophies;
    }
};

TEST_F(HeroTrophyTest, TenDetonationsWithoutLandingUnlockTrophy7)
{
    // High above the floor, so each blast's lift keeps the hero in the air.
    StartTestLevel(LevelAt(0.0f, 40.0f));
    ASSERT_TRUE(RunUntil("Falling", 30));
    for (int detonation = 1; detonation <= 10; ++detonation) {
        ASSERT_TRUE(Hero().IsAirborne()) << detonation;
        EXPECT_FALSE(Trophies().IsUnlocked(7)) << detonation;
        Hero().GetExplosionGauge()->SetFill(1.0f);
        Play({{1, kPadB}, {2, 0}});
    }
    EXPECT_TRUE(Trophies().IsUnlocked(7));
}

TEST_F(HeroTrophyTest, TheMeterReachingLevelFourUnlocksTrophy1)
{
    StartOnFloor();
    ExplosionMeter& meter = *Hero().GetExplosionMeter();
    meter.SetCharge(250.0f);
    meter.AddCharge(49.0f);
    EXPECT_FALSE(Trophies().IsUnlocked(1));
    meter.AddCharge(1.0f);
    EXPECT_EQ(meter.GetLevel(), 4);
    EXPECT_TRUE(Trophies().IsUnlocked(1));
}

} // namespace
} // namespace hxTest
