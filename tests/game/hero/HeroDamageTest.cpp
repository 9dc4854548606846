// Damage, death and the respawn at the last checkpoint, on the test level.
#include "HeroFixture.h"

#include "hxcore/Hash.h"

#include <vector>

namespace hxTest {
namespace {

// Hits the hero directly through TakeDamage and TakeHit and reads back its charge, flags and
// chosen death state. The table tests call Respawn before each case, since the case before may
// have left the hero dead, and run no frames, so the values they set are still in place when the
// hit lands. The tests of invulnerability and respawn do run frames, because the timer and the
// death states advance there.
class HeroDamageTest : public HeroFixture {};

TEST_F(HeroDamageTest, HitsTakeChargeAndOnlyAHitInDangerKills)
{
    struct Case {
        const char* what;
        std::vector<float> hits;
        int charge;
        bool dying;
    };
    // The charge does not simply drop by the hit. From 10, a hit of 12 ends at -1 and one of 100
    // at -40. Below zero the size no longer matters: a hit of 1 goes from -40 to -80, and the next
    // would reach -120 but ends at -100, which is death.
    const Case cases[] = {
        {"a small hit from positive charge", {12.0f}, -1, false},
        {"a big hit from positive charge", {100.0f}, -40, false},
        {"then any hit costs 40", {100.0f, 1.0f}, -80, false},
        {"and the next one kills", {100.0f, 1.0f, 1.0f}, -100, true},
    };
    for (const Case& c : cases) {
        Hero().Respawn();
        Meter().SetCharge(10.0f);
        for (float hit : c.hits)
            Hero().TakeDamage(hit, PlayerCharacter::kDamageOther, Hero().GetPosition());
        EXPECT_EQ(Hero().GetCharge(), c.charge) << c.what;
        EXPECT_EQ(Hero().IsDead(), c.dying) << c.what;
    }
}

TEST_F(HeroDamageTest, TheKindAndPlaceOfALethalHitChooseTheDeathState)
{
    struct Case {
        int kind;
        bool onGround;
        const char* state;
    };
    const Case cases[] = {
        {PlayerCharacter::kDamageAcid, false, "DeathAcid"},
        {PlayerCharacter::kDamageTimed, true, "DeathTimed"},
        {PlayerCharacter::kDamageOther, true, "Death"},
        {PlayerCharacter::kDamageOther, false, "DeathAir"},
    };
    for (const Case& c : cases) {
        Hero().Respawn();
        // At -70 the fixed cost of 40 passes -100, so even a hit of 1 is lethal.
        Meter().SetCharge(-70.0f);
        Hero().SetOnGround(c.onGround);
        EXPECT_TRUE(Hero().TakeDamage(1.0f, c.kind, Hero().GetPosition())) << c.state;
        EXPECT_EQ(Hero().mDeathStateId, CRC32String(c.state, 0)) << c.state;
        EXPECT_FALSE(Hero().mDamageEnabled);
        // A second lethal hit changes nothing but the frame's damage flag.
        Hero().mDamageThisFrame = false;
        // The acid kind would choose DeathAcid, so in the other three cases a state picked anew
        // would show.
        Hero().TakeDamage(1.0f, PlayerCharacter::kDamageAcid, Hero().GetPosition());
        EXPECT_EQ(Hero().mDeathStateId, CRC32String(c.state, 0)) << c.state;
        EXPECT_TRUE(Hero().mDamageThisFrame);
    }
}

TEST_F(HeroDamageTest, AStillHeroFallsAwayFromTheSource)
{
    struct Case {
        int facing;
        float sourceDx;
        int direction;
    };
    // The direction is 1 when the source is behind the hero and 0 when it is in front: facing 1
    // with the source at -1 gives 1.
    const Case cases[] = {{1, -1.0f, 1}, {1, 1.0f, 0}, {-1, -1.0f, 0}, {-1, 1.0f, 1}};
    for (const Case& c : cases) {
        Hero().Respawn();
        Hero().SetFacing(c.facing, false, 3.0f * Character::kPi * 0.5f, Character::kPi * 0.5f);
        Hero().mHorizontalSpeed = 0.0f;
        Hero().TakeDamage(0.0f, PlayerCharacter::kDamageAcid, Hero().GetPosition() + Vector3(c.sourceDx, 0.0f, 0.0f));
        EXPECT_EQ(Hero().mDeathDirection, c.direction) << c.facing << " " << c.sourceDx;
    }
}

TEST_F(HeroDamageTest, AHitFromTheHerosOwnPositionKnocksItStraightUp)
{
    Meter().SetCharge(100.0f);
    // A source at the hero's own position gives no side to be pushed to, so only the upward speed
    // of 10 is left.
    Hero().TakeHit(Hero().GetPosition(), 1.0f, true, 10.0f, PlayerCharacter::kDamageOther);
    EXPECT_EQ(Hero().GetHorizontalSpeed(), 0.0f);
    EXPECT_EQ(Hero().GetVerticalSpeed(), 10.0f);
    EXPECT_TRUE(Hero().IsInvulnerable());
    EXPECT_FALSE(Hero().IsVulnerable());
}

TEST_F(HeroDamageTest, DamageComesBackOnlyWhenTheInvulnerabilityRunsOut)
{
    Hero().SetInvulnerable(0.1f);
    EXPECT_FALSE(Hero().mDamageEnabled);
    // At 60 frames a second 0.1 s is six frames: three are still inside it, and eight in all are
    // past it.
    Frame(3);
    EXPECT_FALSE(Hero().IsVulnerable());
    Frame(5);
    EXPECT_FALSE(Hero().IsInvulnerable());
    EXPECT_TRUE(Hero().mDamageEnabled);
    // Damage switched off without a time (as a dash does) stays off.
    Hero().mDamageEnabled = false;
    Frame(10);
    EXPECT_FALSE(Hero().mDamageEnabled);
}

TEST_F(HeroDamageTest, ATimedDeathRespawnsAtTheSpawnPointWithTheSnapshotsCharge)
{
    Meter().SetCharge(60.0f);
    Hero().SaveCheckpoint(Hero().GetCheckpointPosition(), Hero().GetParent().GetId());
    // Differs from the saved 60, so the last check can tell the snapshot's charge from the charge
    // at death.
    Meter().SetCharge(150.0f);
    // Walks left for 30 frames, so that both position and facing have something to be reset from.
    Play({{30, 0, -1.0f}});
    ASSERT_EQ(Hero().GetFacing(), -1);
    // The timed kind kills by itself, here with an amount of 0 and a charge of 150.
    Hero().TakeDamage(0.0f, PlayerCharacter::kDamageTimed, Hero().GetPosition());
    Frame();
    EXPECT_STREQ(Hero().GetStateName(), "DeathTimed");
    // The death waits for its delay, then shows the game-over movie, whose "End_Movie" call the
    // test kit never makes: the test makes it.
    for (int i = 0; i < 600 && app->IsPaused() == 0 && !Hero().mRespawnPending; ++i)
        Frame();
    // The wait above can end with the app paused, so the pause is lifted before the frame that
    // carries out the respawn.
    app->SetPaused(0);
    Hero().mRespawnPending = true;
    Frame();
    ASSERT_FALSE(Hero().IsDead());
    Frame();
    EXPECT_STREQ(Hero().GetStateName(), "Idle");
    EXPECT_EQ(Hero().GetFacing(), 1);
    EXPECT_NEAR(Hero().GetPosition().x, Hero().GetCheckpointPosition().x, 1e-3f);
    EXPECT_EQ(Hero().GetCharge(), 60);
    EXPECT_TRUE(Hero().mDamageEnabled);
}

} // namespace
} // namespace hxTest
