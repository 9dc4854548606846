// What the player feels of the charge: hits that take it, chained and forced detonations.
#include "HeroStatesFixture.h"

#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"

namespace hxTest {
namespace {

class DetonationFeelTest : public HeroStatesTest {
protected:
    float Charge() { return Hero().GetExplosionMeter()->GetChargeValue(); }

    // A hit from the left, once the hero can be hurt again.
    void Hit(float damage)
    {
        for (int i = 0; i < 300 && !Hero().IsVulnerable(); ++i)
            Frame();
        Hero().TakeHit(Hero().GetPosition() - Vector3(1.0f, 0.0f, 0.0f), damage, false, 10.0f, 2);
        Frame();
    }
};

TEST_F(DetonationFeelTest, HitsFromPositiveChargeStopShortOfDeathAndLaterOnesKill)
{
    struct Case {
        float damage;
        float left;
    };
    for (const Case& c : {Case{12.0f, -1.0f}, Case{50.0f, -40.0f}}) {
        StartOnFloor();
        Hero().GetExplosionMeter()->SetCharge(10.0f);
        Hit(c.damage);
        EXPECT_FLOAT_EQ(Charge(), c.left) << c.damage;
        EXPECT_FALSE(Hero().IsDead());
    }
    Hit(5.0f);
    EXPECT_FLOAT_EQ(Charge(), -80.0f);
    EXPECT_FALSE(Hero().IsDead());
    Hit(5.0f);
    EXPECT_FLOAT_EQ(Charge(), -100.0f);
    EXPECT_TRUE(Hero().IsDead());
    EXPECT_EQ(State(), "Death");
}

TEST_F(DetonationFeelTest, AFullGaugeLeftAloneDetonatesByItselfAfterTwentySeconds)
{
    StartOnFloor();
    // The shop's longest time before a full gauge goes off by itself.
    app->GetPlayerProgress()->SetUpgradeLevel(1, 2);
    WaitForFullGauge();
    // The timer restarts from the new longest time, as a refill would start it.
    Hero().SetExplosionTimerMax(app->GetPlayerProgress()->GetTimeBeforeExplodeFactor());
    Frame(20 * 60 - 5);
    EXPECT_TRUE(Hero().GetExplosionGauge()->IsFull());
    Frame(10);
    EXPECT_FALSE(Hero().GetExplosionGauge()->IsFull());
}

TEST_F(DetonationFeelTest, ABarrelsBlastInTheRefillOpensTheChainWindowForOnePress)
{
    // Beside the first barrel, whose fuse lets the gauge start its refill before the barrel blows.
    std::string level = LevelAt(6.0f, 1.0f, true);
    const std::string fuse = "ExplosionTimer=0.1";
    level.replace(level.find(fuse), fuse.size(), "ExplosionTimer=0.3");
    // After the chained detonation: detonate held on through the refill, or pressed again in it.
    for (bool held : {true, false}) {
        StartOnFloor(level);
        WaitForFullGauge();
        // The hero's blast sets the barrel off; the barrel's blast catches the hero in the refill.
        Play({{1, kPadB}});
        bool opened = false;
        for (int i = 0; i < 60 && !opened; ++i) {
            Frame();
            opened = Hero().IsChainWindowOpen();
        }
        ASSERT_TRUE(opened);
        EXPECT_FALSE(Hero().GetExplosionGauge()->IsFull());

        // A press inside the window: a full gauge at once and a 1/3 s hit-stop.
        Pad().Set(kPadB);
        Frame();
        EXPECT_TRUE(app->IsGamePaused());
        EXPECT_TRUE(Hero().GetExplosionGauge()->IsFull());
        if (!held)
            Pad().Set(0);
        Frame(25);
        EXPECT_FALSE(app->IsGamePaused());
        Frame(5);
        const float refilling = Hero().GetGaugeFill();
        ASSERT_LT(refilling, 1.0f);
        if (held) {
            for (int i = 0; i < 600 && !Hero().GetExplosionGauge()->IsFull(); ++i)
                Frame();
            Frame(5);
            EXPECT_TRUE(Hero().GetExplosionGauge()->IsFull());
        } else {
            Play({{1, kPadB}, {2, 0}});
            EXPECT_GE(Hero().GetGaugeFill(), refilling);
        }
    }
}

} // namespace
} // namespace hxTest
