// The explosion meter's charge, level, per-level tables, danger and recovery, and what it shows.
#include "UI/Hud/ExplosionMeter.h"
#include "CaseName.h"
#include "HudFixture.h"

#include <memory>

namespace hxTest {
namespace {

// Drives an explosion meter on its own against a fake UI kit that records what its two movies are
// told. The charge runs from -100 to 300: below zero is danger, level 0, and from there each full
// hundred adds a level, from 1 at zero to 4 at 300. SetCharge, AddCharge and TakeCharge change the
// charge at once, but the movies hear of it in the next Update. That is why the tests call Update
// before they look at the recorded calls.
constexpr const char* kMeter = "hud_explosion_meter.ffx";
constexpr const char* kDanger = "hud_leveling_danger_recovery.ffx";

class ExplosionMeterTest : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        meter = std::make_unique<ExplosionMeter>();
    }
    void TearDown() override
    {
        // The meter is destroyed while the fixture it was built on is still up.
        meter.reset();
        HudFixture::TearDown();
    }

    std::unique_ptr<ExplosionMeter> meter;
};

TEST_F(ExplosionMeterTest, StartsAtNoChargeOnLevelOneWithItsDangerMovieLoaded)
{
    EXPECT_EQ(meter->GetCharge(), 0);
    EXPECT_EQ(meter->GetLevel(), 1);
    EXPECT_TRUE(Kit().WasCalled(std::string("Load ") + kDanger));
    // The danger movie's file is loaded in advance, but the movie itself is not made until there
    // is danger.
    EXPECT_FALSE(meter->HasDangerMovie());
}

struct AddCase {
    const char* name;
    float start;
    float amount;
    float charge;
    int level;
    int change;       // the animation request left for the next update
    const char* fill; // what the next update shows
};

class MeterAddTest : public ExplosionMeterTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(MeterAddTest, ChargeSnapsToEachHundredAndGivesTheLevel)
{
    const AddCase& c = GetParam();
    meter->SetCharge(c.start);
    meter->AddCharge(c.amount);
    EXPECT_FLOAT_EQ(meter->GetChargeValue(), c.charge);
    EXPECT_EQ(meter->GetLevel(), c.level);
    EXPECT_EQ(meter->GetLevelChange(), c.change);
    Kit().ClearCalls();
    // A step of no time shows the charge without letting the delay or the recovery move it.
    meter->Update(0.0f);
    EXPECT_TRUE(Invoked(kMeter, c.fill)) << c.fill;
}

// A charge just short of a hundred snaps up: 99.95 becomes 100, and 250 plus 49.95 becomes 300.
// 299 is too far off and stays on level 3. Past 300 the rest is lost. Climbing out of danger stops
// at zero, so -10 plus 25 gives 0 and not 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeterAddTest,
    ::testing::Values(AddCase{"SnapsTo100", 0.0f, 99.95f, 100.0f, 2, ExplosionMeter::eGained, "SetMeterFill 11"},
                      AddCase{"SnapsTo300", 250.0f, 49.95f, 300.0f, 4, ExplosionMeter::eMaximum, "SetMeterFill 32"},
                      AddCase{"StopsAt300", 250.0f, 400.0f, 300.0f, 4, ExplosionMeter::eMaximum, "SetMeterFill 32"},
                      AddCase{"AlmostFull", 0.0f, 299.0f, 299.0f, 3, ExplosionMeter::eGained, "SetMeterFill 30"},
                      AddCase{"SameLevel", 10.0f, 20.0f, 30.0f, 1, ExplosionMeter::eNone, "SetMeterFill 4"},
                      AddCase{"LeavingDangerDropsTheRest", -10.0f, 25.0f, 0.0f, 1, ExplosionMeter::eRecoveryBegins,
                              "SetMeterFill 1"}),
    CaseName());

struct TakeCase {
    const char* name;
    float start;
    float amount;
    bool direct;
    float charge;
    bool drained;
    float delay;
};

class MeterTakeTest : public ExplosionMeterTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(MeterTakeTest, HitsFromPositiveChargeNeverDrainAtOnce)
{
    const TakeCase& c = GetParam();
    meter->SetCharge(c.start);
    // The return value tells whether this hit drained the hero, which happens in the cases that
    // reach -100.
    EXPECT_EQ(meter->TakeCharge(c.amount, c.direct), c.drained);
    EXPECT_FLOAT_EQ(meter->GetChargeValue(), c.charge);
    EXPECT_FLOAT_EQ(meter->GetDangerDelay(), c.delay);
}

// An indirect hit that overdraws a positive charge ends at -1 or at -40 at the lowest, even for
// 900, so it can't drain at once. In danger a hit of 1 still takes 40: -40 goes to -80, and -80 is
// stopped at -100 and drains. Direct hits subtract plainly, 10 minus 12 giving -2, and can go
// straight to -100. The 6 s delay is set when a hit leaves the charge negative, except for the
// direct drain.
INSTANTIATE_TEST_SUITE_P(Cases, MeterTakeTest,
                         ::testing::Values(TakeCase{"SmallOverdraw", 10.0f, 12.0f, false, -1.0f, false, 6.0f},
                                           TakeCase{"LargeOverdraw", 10.0f, 20.0f, false, -40.0f, false, 6.0f},
                                           TakeCase{"HugeOverdraw", 10.0f, 900.0f, false, -40.0f, false, 6.0f},
                                           TakeCase{"InDangerTakes40", -40.0f, 1.0f, false, -80.0f, false, 6.0f},
                                           TakeCase{"InDangerDrains", -80.0f, 1.0f, false, -100.0f, true, 6.0f},
                                           TakeCase{"StaysPositive", 250.0f, 100.0f, false, 150.0f, false, 0.0f},
                                           TakeCase{"DirectDrains", 10.0f, 500.0f, true, -100.0f, true, 0.0f},
                                           TakeCase{"DirectOverdraw", 10.0f, 12.0f, true, -2.0f, false, 6.0f}),
                         CaseName());

TEST_F(ExplosionMeterTest, LosingALevelRequestsNoAnimationButDangerDoes)
{
    meter->SetCharge(250.0f);
    // 250 is level 3 and the 150 left is level 2. The loss is noted for others to read, but it
    // must not bring up the danger movie.
    meter->TakeCharge(100.0f, false);
    EXPECT_EQ(meter->GetLevel(), 2);
    EXPECT_EQ(meter->GetLevelChange(), ExplosionMeter::eLost);
    Kit().ClearCalls();
    meter->Update(kFrameTime);
    EXPECT_EQ(Kit().CountCalls(std::string("Create ") + kDanger), 0u);

    // This takes the remaining 150 below zero, which is danger and does start the animations.
    meter->TakeCharge(500.0f, false);
    EXPECT_EQ(meter->GetLevel(), 0);
    meter->Update(kFrameTime);
    EXPECT_TRUE(meter->HasDangerMovie());
    EXPECT_TRUE(Invoked(kDanger, "DangerBegin 0"));
    EXPECT_TRUE(Invoked(kMeter, "StartDangerPulse 0"));
    meter->Update(kFrameTime);
    EXPECT_EQ(Invokes(kMeter, "StartDangerPulse"), 1u) << "once for the present danger";
}

TEST_F(ExplosionMeterTest, DangerWaitsSixSecondsThenClimbsBackToExactlyZero)
{
    meter->SetCharge(10.0f);
    meter->TakeCharge(20.0f, false);
    ASSERT_FLOAT_EQ(meter->GetChargeValue(), -40.0f);
    int frames = 0;
    // The limit of 1000 frames is about twice what is needed, and keeps a meter that does not
    // recover from hanging the test.
    while (meter->GetChargeValue() < 0.0f && frames < 1000) {
        meter->Update(kFrameTime);
        ++frames;
        // Six seconds are 360 frames, so this is the last frame on which the charge must still be
        // unchanged.
        if (frames == 359) {
            EXPECT_FLOAT_EQ(meter->GetChargeValue(), -40.0f) << "the charge holds for 6 s";
        }
    }
    // The climb is 21 units a second: 40 units take about 1.9 s, which makes some 7.9 s or 474
    // frames in all. Two frames of slack cover rounding.
    EXPECT_NEAR(frames / 60.0f, 6.0f + 40.0f / 21.0f, 2.0f / 60.0f);
    EXPECT_FLOAT_EQ(meter->GetChargeValue(), 0.0f);
    EXPECT_EQ(meter->GetLevel(), 1);
    EXPECT_TRUE(Invoked(kDanger, "RecoverBegin 0"));
}

TEST_F(ExplosionMeterTest, AFrozenLevelIgnoresTheChargeUntilUnfrozen)
{
    // Setting a level by hand also freezes it. The charge keeps moving underneath, here to 250 and
    // then down to -40.
    meter->SetLevel(3);
    meter->AddCharge(250.0f);
    EXPECT_EQ(meter->GetLevel(), 3);
    meter->TakeCharge(300.0f, false);
    EXPECT_EQ(meter->GetLevel(), 3);
    EXPECT_FLOAT_EQ(meter->GetChargeValue(), -40.0f);
    EXPECT_EQ(meter->GetLevelChange(), ExplosionMeter::eNone);
    EXPECT_TRUE(meter->IsFrozen());
    meter->Unfreeze();
    EXPECT_FALSE(meter->IsFrozen());
    // Unfreezing works the level out again from the present charge, and -40 is level 0.
    EXPECT_EQ(meter->GetLevel(), 0);
}

TEST_F(ExplosionMeterTest, DangerFinishedFromAnyMovieRemovesTheDangerMovieNextUpdate)
{
    meter->TakeCharge(50.0f, false);
    meter->Update(kFrameTime);
    ASSERT_TRUE(meter->HasDangerMovie());
    // The call is made from the meter's own movie, not the danger movie, to show that the sender
    // does not matter.
    ASSERT_TRUE(Kit().CallOut(kMeter, "DangerFinished"));
    // The call just leaves a request. Removing the movie in Update keeps it from being destroyed
    // while a call from it is still running.
    EXPECT_TRUE(meter->HasDangerMovie());
    meter->Update(kFrameTime);
    EXPECT_FALSE(meter->HasDangerMovie());
    EXPECT_TRUE(Kit().WasCalled(std::string("Destroy ") + kDanger));
}

TEST_F(ExplosionMeterTest, AfterTheFlashUIIsMadeAnewAReloadBringsDangerBack)
{
    // The order matters: the movies are let go while their player still exists, then the player is
    // replaced, and Reload builds them in the new one.
    meter->UnloadMovies();
    EXPECT_EQ(meter->GetMovie(), nullptr);
    app->RecreateFlashUI();
    meter->Reload();
    ASSERT_NE(meter->GetMovie(), nullptr);
    // The id must lead to the same movie in the new player; one kept from the old player would
    // not.
    EXPECT_EQ(app->GetFlashPlayer()->FindMovie(meter->GetMovieId()), meter->GetMovie());
    meter->TakeCharge(50.0f, false);
    meter->Update(kFrameTime);
    EXPECT_TRUE(Invoked(kDanger, "DangerBegin 0")) << "in the new player";
    ASSERT_TRUE(Kit().CallOut(kDanger, "DangerFinished"));
    meter->Update(kFrameTime);
    EXPECT_FALSE(meter->HasDangerMovie()) << "the meter listens to the new player";
}

TEST_F(ExplosionMeterTest, PerLevelTablesInWorldUnits)
{
    struct Row {
        float charge;
        float divisor, ground, jump, wallJump, move;
    };
    // One row for each level, with danger and level 1 sharing the same values. SetCharge is enough
    // to switch rows, with no Update needed.
    for (const Row r :
         {Row{-50.0f, 1.2f, 7.5f, 13.125f, 1.3f, 1.75f}, Row{50.0f, 1.2f, 7.5f, 13.125f, 1.3f, 1.75f},
          Row{150.0f, 1.4f, 8.11875f, 13.4625f, 1.35f, 1.85f}, Row{250.0f, 1.6f, 8.7375f, 13.8f, 1.4f, 1.9f},
          Row{300.0f, 1.8f, 9.375f, 14.1375f, 1.45f, 2.0f}}) {
        meter->SetCharge(r.charge);
        EXPECT_FLOAT_EQ(meter->GetChargeDivisor(), r.divisor) << r.charge;
        EXPECT_FLOAT_EQ(meter->GetGroundSpeed(), r.ground) << r.charge;
        EXPECT_FLOAT_EQ(meter->GetJumpSpeed(), r.jump) << r.charge;
        EXPECT_FLOAT_EQ(meter->GetWallJumpFactor(), r.wallJump) << r.charge;
        EXPECT_FLOAT_EQ(meter->GetMoveSpeedFactor(), r.move) << r.charge;
    }
}

TEST_F(ExplosionMeterTest, WithoutMoviesDangerAndRecoveryStillRun)
{
    meter.reset();
    Kit().ClearCalls();
    // Both movies are marked missing before the new meter is built, since it loads them as it is
    // made.
    Kit().SetMissing(kMeter);
    Kit().SetMissing(kDanger);
    meter = std::make_unique<ExplosionMeter>();
    EXPECT_EQ(meter->GetMovie(), nullptr);
    meter->TakeCharge(50.0f, false);
    // Nine seconds are enough for the 6 s wait and the climb: at 21 a second even a charge of -50
    // would be back at zero after 2.4 s more.
    for (int frame = 0; frame < 60 * 9; ++frame)
        meter->Update(kFrameTime);
    EXPECT_FLOAT_EQ(meter->GetChargeValue(), 0.0f);
    EXPECT_EQ(meter->GetLevel(), 1);
    EXPECT_FALSE(meter->HasDangerMovie());
    EXPECT_EQ(Kit().CountCalls("Invoke "), 0u);
}

} // namespace
} // namespace hxTest
