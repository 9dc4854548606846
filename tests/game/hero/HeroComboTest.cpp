// The three-hit combo, touching enemies and the boost.
#include "../enemies/TestEnemy.h"
#include "HeroFixture.h"

#include "hxgame/Objects/ObjectManager.h"

namespace hxTest {
namespace {

class HeroComboTest : public HeroFixture {
protected:
    TestEnemy& Enemy(const char* name, float dx)
    {
        auto* enemy = static_cast<TestEnemy*>(Objects().CreateNamedObject(TestEnemy::sClassId, name, 0).GetPointer());
        EXPECT_NE(enemy, nullptr);
        enemy->SetPosition(Hero().GetPosition() + Vector3(dx, 0.0f, 0.0f));
        return *enemy;
    }
};

TEST_F(HeroComboTest, HitsOnAnEnemyNearbyMakeTheComboWithinAPartlyFilledGauge)
{
    // The gauge refills by itself, so each check sets the fill the frame reads.
    app->GetPlayerProgress()->SetLevelThreeHitCombo(1);
    TestEnemy& near = Enemy("near", 1.0f);
    Gauge().SetFill(0.3f);
    Hero().OnEnemyHit(near.GetId());
    Frame();
    EXPECT_TRUE(app->IsGamePaused()) << "every counted hit stops the game for 1/3 s";
    struct Case {
        float fill;
        bool active;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.05f, false}, Case{0.5f, true}}) {
        Gauge().SetFill(c.fill);
        Frame();
        EXPECT_EQ(Hero().IsComboActive(), c.active) << c.fill;
    }
    // At a fill of 0.75 the hits are forgotten.
    Gauge().SetFill(0.75f);
    Frame();
    Gauge().SetFill(0.5f);
    Frame();
    EXPECT_FALSE(Hero().IsComboActive());

    // The third hit on one enemy takes it out of the combo; a far one does not count.
    TestEnemy& far = Enemy("far", 3.0f);
    Gauge().SetFill(0.3f);
    for (int hit = 0; hit < 3; ++hit)
        Hero().OnEnemyHit(near.GetId());
    Hero().OnEnemyHit(far.GetId());
    Gauge().SetFill(0.5f);
    Frame();
    EXPECT_FALSE(Hero().IsComboActive());
    Hero().OnEnemyHit(near.GetId());
    Gauge().SetFill(0.5f);
    Frame();
    EXPECT_TRUE(Hero().IsComboActive()) << "a new count";
}

TEST_F(HeroComboTest, OnlyTheFirstTouchingEnemyWithContactDamageHurts)
{
    Meter().SetCharge(100.0f);
    TestEnemy& harmless = Enemy("harmless", 0.5f);
    harmless.SetContactDamage(0.0f);
    TestEnemy& first = Enemy("first", 0.5f);
    TestEnemy& second = Enemy("second", -0.5f);
    Hero().AddTouchingEnemy(harmless.GetId());
    Hero().AddTouchingEnemy(first.GetId());
    Hero().AddTouchingEnemy(second.GetId());
    Frame();
    EXPECT_EQ(Hero().GetCharge(), 90);
    EXPECT_TRUE(Hero().IsInvulnerable());
    EXPECT_LT(Hero().GetHorizontalSpeed(), 0.0f) << "knocked away from the first";
    // Invulnerable: the next touch costs nothing.
    Hero().AddTouchingEnemy(second.GetId());
    Frame();
    EXPECT_EQ(Hero().GetCharge(), 90);
}

TEST_F(HeroComboTest, TheBoostStopsAsSoonAsTheHeroSlowsDown)
{
    Hero().SetBoosting(true);
    Hero().mHorizontalSpeed = Hero().mTargetHorizontalSpeed = 8.0f;
    Frame();
    EXPECT_TRUE(Hero().IsBoosting());
    EXPECT_FALSE(Hero().IsVulnerable());
    Hero().mHorizontalSpeed = Hero().mTargetHorizontalSpeed = 6.0f;
    Frame();
    EXPECT_FALSE(Hero().IsBoosting());
}

} // namespace
} // namespace hxTest
