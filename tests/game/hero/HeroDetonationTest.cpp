// When the hero detonates: the button, the gauge, the explosion timer and the chain window.
#include "HeroFixture.h"

#include "Managers/TrophyManager.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "hxcore/input/InputSources.h"

#include <cmath>

namespace hxTest {
namespace {

class HeroDetonationTest : public HeroFixture {
protected:
    // Frames with detonate held (or not); answers how many of them detonated, seen as the gauge
    // emptying in the frame after.
    int Detonations(int frames, bool held)
    {
        int count = 0;
        Pad().Set(held ? kPadB : 0, 0.0f, 0.0f);
        for (int i = 0; i < frames; ++i) {
            const float before = Gauge().GetFill();
            Frame();
            if (Gauge().GetFill() < before - 0.05f)
                ++count;
        }
        return count;
    }
};

TEST_F(HeroDetonationTest, HoldingDetonateNeverRepeatsAndReleasingRearms)
{
    ASSERT_TRUE(Gauge().IsFull());
    EXPECT_EQ(Detonations(2, true), 1);
    EXPECT_EQ(Detonations(240, true), 0) << "the gauge refills while held";
    EXPECT_TRUE(Gauge().IsFull());
    EXPECT_EQ(Detonations(1, false), 0);
    EXPECT_EQ(Detonations(2, true), 1);
}

TEST_F(HeroDetonationTest, TheExplosionLevelSetsPowerPushAndReach)
{
    struct Case {
        int level;
        float power, push;
    };
    const Case cases[] = {{0, 1.2f, 1.0f}, {1, 1.2f, 1.0f}, {2, 1.4f, 1.1f}, {3, 1.6f, 1.2f}, {4, 1.8f, 1.3f}};
    for (const Case& c : cases) {
        Hero().ForceExplosionLevel(c.level);
        EXPECT_NEAR(Hero().GetExplosionPower(), c.power, 1e-6f) << c.level;
        EXPECT_NEAR(Hero().GetLevelPushFactor(), c.push, 1e-6f) << c.level;
        EXPECT_NEAR(Hero().GetMaxBlastReach(), std::sqrt(0.53125f * 0.53125f + 0.78125f * 0.78125f) + 2.0f * c.power,
                    1e-5f)
            << c.level;
    }
    // The shop's power upgrade multiplies it.
    app->GetPlayerProgress()->SetUpgradeLevel(0, 2);
    EXPECT_NEAR(Hero().GetExplosionPower(), 1.8f * 1.2f, 1e-5f);
    Hero().ReleaseExplosionLevel();
}

TEST_F(HeroDetonationTest, AnExplosionJumpLiftsByTheLevelsJumpSpeedTimesTheFill)
{
    Gauge().SetFill(0.5f);
    Hero().mVerticalSpeed = 1.0f;
    Hero().ExplosionJump();
    EXPECT_NEAR(Hero().GetVerticalSpeed(), 1.0f + Meter().GetJumpSpeed() * 0.5f, 1e-5f);
    EXPECT_TRUE(Hero().IsExplosionJumping());
    EXPECT_TRUE(Hero().mDoubleJumpAvailable);
    EXPECT_TRUE(Hero().mWallGrabAllowed);
}

TEST_F(HeroDetonationTest, AHalfGaugeOrAFrozenOneDoesNotAnswerTheButton)
{
    Gauge().SetFill(0.5f);
    EXPECT_FALSE(Hero().IsChainWindowOpen());
    EXPECT_EQ(Detonations(2, true), 0);
    EXPECT_NEAR(Hero().GetExplosionRadius(), 2.0f * Hero().GetGaugeFill() * Hero().GetExplosionPower(), 1e-5f);

    Pad().Set(0, 0.0f, 0.0f);
    Frame();
    Gauge().SetFrozen(true);
    EXPECT_NEAR(Hero().GetExplosionRadius(), 2.0f * Hero().GetExplosionPower(), 1e-5f);
    EXPECT_EQ(Detonations(2, true), 0);
}

TEST_F(HeroDetonationTest, AFullGaugeLeftAloneDetonatesByItselfWhenTheTimerRunsOut)
{
    // The shop's timer upgrade gives 10, 15 or 20 s; a short timer stands in for them here.
    PlayerProgress& progress = *app->GetPlayerProgress();
    for (int level : {0, 1, 2}) {
        progress.SetUpgradeLevel(1, level);
        EXPECT_EQ(progress.GetTimeBeforeExplodeFactor(), 10.0f + 5.0f * static_cast<float>(level));
    }
    Hero().SetExplosionTimerMax(0.5f);
    EXPECT_EQ(Detonations(28, false), 0);
    EXPECT_EQ(Detonations(4, false), 1);
    // While the gauge refills the timer waits at the upgrade's maximum.
    Frame();
    EXPECT_EQ(Hero().GetExplosionTimer(), 20.0f);
}

TEST_F(HeroDetonationTest, ABlastHalfwayIntoTheHeroOpensTheChainWindowWhileTheGaugeRefills)
{
    Actor* barrel = Find<Actor>("test_barrel_1");
    ASSERT_NE(barrel, nullptr);
    // A blast whose centre lies 0.4 of its radius from the hero's closest point: falloff 0.6.
    const auto blast = [&] {
        const Vector3 closest = Hero().GetClosestPoint(Hero().GetPosition() + Vector3(5.0f, 0.0f, 0.0f));
        return ExplosionImpact(*barrel, closest + Vector3(0.4f * barrel->GetExplosionRadius(), 0.0f, 0.0f), Hero());
    };
    Gauge().SetFill(1.0f);
    Hero().OnExplosionImpact(blast());
    Frame(10);
    EXPECT_FALSE(Hero().IsChainWindowOpen()) << "a full gauge starts nothing";

    Gauge().SetFill(0.5f);
    const ExplosionImpact impact = blast();
    ASSERT_NEAR(impact.GetFalloff(), 0.6f, 1e-4f);
    Hero().OnExplosionImpact(impact);
    EXPECT_FALSE(Hero().IsChainWindowOpen()) << "it opens 5/60 s later";
    Frame(6);
    EXPECT_TRUE(Hero().IsChainWindowOpen());
    // A press inside the window detonates at once with a full gauge and a hit-stop of 1/3 s, and
    // earns the chain's trophy.
    EXPECT_FALSE(TrophyManager::Find()->IsUnlocked(0));
    Pad().Set(kPadB, 0.0f, 0.0f);
    Frame();
    EXPECT_NEAR(Hero().GetLastExplosionStrength(), 1.0f, 1e-6f);
    EXPECT_TRUE(app->IsGamePaused());
    EXPECT_FALSE(Hero().IsChainWindowOpen());
    EXPECT_TRUE(TrophyManager::Find()->IsUnlocked(0));
}

} // namespace
} // namespace hxTest
