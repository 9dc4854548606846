// The explosion gauge's fill, refill, drain and freeze, what it shows, and its timer ticks.
#include "UI/Hud/ExplosionGauge.h"
#include "CaseName.h"
#include "HudFixture.h"

#include <memory>

namespace hxTest {
namespace {

// Drives an explosion gauge on its own, without a hero, against a fake UI kit that records the
// calls sent to the movie. Tests set the gauge's values, call Update, then read the fill back and
// count the recorded calls. ClearCalls comes before the counted updates, because building the
// gauge may send calls of its own. GetFill and SetFill work in 0 to 1, while the refill and drain
// rates are in units a second, with 100 units to a full gauge.
constexpr const char* kGauge = "hud_explosion_gauge.ffx";

class ExplosionGaugeTest : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        gauge = std::make_unique<ExplosionGauge>();
    }
    void TearDown() override
    {
        // The gauge goes before the fixture it was built on, the reverse of SetUp.
        gauge.reset();
        HudFixture::TearDown();
    }
    // The default timer of 20 lies well outside the last five seconds, so tests of other things
    // cause no ticks.
    void Update(float dt = kFrameTime, float timer = 20.0f, bool dash = false) { gauge->Update(dt, timer, dash); }

    std::unique_ptr<ExplosionGauge> gauge;
};

struct FillCase {
    const char* name;
    float fill;
    bool frozen;
    float drainRate;
    float dt;
    float fillAfter;   // GetFill after the update
    const char* shown; // the one fill call sent, or null for none
};

class GaugeFillTest : public ExplosionGaugeTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(GaugeFillTest, FillAfterOneUpdateAndWhatItShows)
{
    const FillCase& c = GetParam();
    gauge->SetFill(c.fill);
    gauge->SetFrozen(c.frozen);
    gauge->SetDrainRate(c.drainRate);
    Kit().ClearCalls();
    Update(c.dt);
    EXPECT_NEAR(gauge->GetFill(), c.fillAfter, 1e-4f);
    // The two calls are counted together, so a case that sends both fails as surely as one that
    // sends none.
    const std::size_t sent = Invokes(kGauge, "SetGaugeFill") + Invokes(kGauge, "SetGaugeFilled");
    if (c.shown == nullptr) {
        EXPECT_EQ(sent, 0u);
    } else {
        EXPECT_EQ(sent, 1u);
        EXPECT_TRUE(Invoked(kGauge, c.shown)) << c.shown;
    }
}

// Frames run from 1 for empty to 46 for full. A drain of 30 for 0.1 s takes 3 units, 0.5 to 0.47,
// while 0.001 is too small to count as draining, so the gauge refills at 60 a second to 0.56. At
// 0.995 one frame adds a unit and the fill stops at 1. SetFill itself does not clamp: 3.0 stays
// 3.0, and just the frame shown is held at 46.
INSTANTIATE_TEST_SUITE_P(
    Cases, GaugeFillTest,
    ::testing::Values(FillCase{"HalfShowsFrame24", 0.5f, false, 0.0f, 0.0f, 0.5f, "SetGaugeFill 24"},
                      FillCase{"EmptyShowsFrame1", 0.0f, false, 0.0f, 0.0f, 0.0f, "SetGaugeFill 1"},
                      FillCase{"FrozenReadsFull", 0.2f, true, 0.0f, 0.5f, 1.0f, "SetGaugeFill 46"},
                      FillCase{"FrozenIgnoresDrain", 0.2f, true, 50.0f, 0.5f, 1.0f, "SetGaugeFill 46"},
                      FillCase{"FullShowsNothing", 1.0f, false, 0.0f, GameFixture::kFrameTime, 1.0f, nullptr},
                      FillCase{"RefillPastFullIsFilled", 0.995f, false, 0.0f, GameFixture::kFrameTime, 1.0f,
                               "SetGaugeFilled 1"},
                      FillCase{"TinyDrainRefills", 0.5f, false, 0.001f, 0.1f, 0.56f, "SetGaugeFill 26"},
                      FillCase{"DrainEmpties", 0.5f, false, 30.0f, 0.1f, 0.47f, "SetGaugeFill 22"},
                      FillCase{"DrainStopsAtEmpty", 0.1f, false, 1000.0f, 0.1f, 0.0f, "SetGaugeFill 1"},
                      FillCase{"DrainsAFullGauge", 1.0f, false, 100.0f, 0.5f, 0.5f, "SetGaugeFill 24"},
                      FillCase{"OverfullShowsTheLastFrame", 3.0f, false, 50.0f, 0.0f, 3.0f, "SetGaugeFill 46"}),
    CaseName());

TEST_F(ExplosionGaugeTest, RefillRateGrowsWithEnhancersUpToFive)
{
    struct Case {
        int green, gold;
        float rate;
    };
    LevelProgress& level = *app->GetLevelProgress();
    // Green and gold count alike, 12 a second for each on top of 60. The sum is held to 0 to 5, so
    // 2 and 3 give 120, as do 4 and 3, and -3 gives the plain 60.
    for (const Case c : {Case{0, 0, 60.0f}, Case{1, 0, 72.0f}, Case{2, 3, 120.0f}, Case{4, 3, 120.0f},
                         Case{9, 0, 120.0f}, Case{-3, 0, 60.0f}}) {
        level.SetGreenRechargers(c.green);
        level.SetGoldRechargers(c.gold);
        // The rate follows the level's counts at once, with no Update in between.
        EXPECT_FLOAT_EQ(gauge->GetRefillRate(), c.rate) << c.green << " green, " << c.gold << " gold";
    }
}

TEST_F(ExplosionGaugeTest, ADetonationRefillsInOneAndTwoThirdSecondsWithoutEnhancers)
{
    EXPECT_FLOAT_EQ(gauge->Reset(), 1.0f);
    EXPECT_FLOAT_EQ(gauge->GetFill(), 0.0f);
    Kit().ClearCalls();
    int frames = 0;
    int justFilled = 0;
    // The frame limit ends the loop if the gauge does not fill, so the test fails instead of
    // hanging.
    while (!gauge->IsFull() && frames < 1000) {
        Update();
        justFilled += gauge->IsJustFilled() ? 1 : 0;
        ++frames;
    }
    EXPECT_NEAR(frames, 100, 1) << "100 units at 60 a second";
    EXPECT_EQ(justFilled, 1) << "the frame that reaches 100 reports it";
    Update();
    Update();
    EXPECT_FALSE(gauge->IsJustFilled());
    EXPECT_EQ(Invokes(kGauge, "SetGaugeFilled"), 1u) << "full and not draining: nothing more is sent";
}

TEST_F(ExplosionGaugeTest, RechargePickupsAreSentWhenDirtyOnly)
{
    app->GetLevelProgress()->SetGreenRechargers(2);
    app->GetLevelProgress()->SetGoldRechargers(1);
    Kit().ClearCalls();
    Update();
    Update();
    EXPECT_EQ(Invokes(kGauge, "SetRechargePickups"), 1u) << "the first update only";
    EXPECT_TRUE(Invoked(kGauge, "SetRechargePickups 2 1"));
    // The counts are the same as before, so it is the mark and not a new value that sends them
    // again.
    gauge->MarkRechargeDirty();
    Update();
    Update();
    EXPECT_EQ(Invokes(kGauge, "SetRechargePickups"), 2u);
    gauge->Reload();
    Update();
    EXPECT_EQ(Invokes(kGauge, "SetRechargePickups"), 3u) << "a reload sends them once";
}

TEST_F(ExplosionGaugeTest, DashStateIsSentWhenItChangesAndOnReload)
{
    Kit().ClearCalls();
    Update(kFrameTime, 20.0f, false);
    // A new gauge takes the dash as unavailable, so a first false is no change.
    EXPECT_EQ(Invokes(kGauge, "dashAvailable") + Invokes(kGauge, "dashUnavailable"), 0u) << "unchanged";
    Update(kFrameTime, 20.0f, true);
    Update(kFrameTime, 20.0f, true);
    EXPECT_EQ(Invokes(kGauge, "dashAvailable"), 1u);
    EXPECT_TRUE(Invoked(kGauge, "dashAvailable 0"));
    Update(kFrameTime, 20.0f, false);
    EXPECT_TRUE(Invoked(kGauge, "dashUnavailable 0"));
    gauge->Reload();
    // Reload sends the dash state itself, before the next Update, unlike the recharge pickups.
    EXPECT_EQ(Invokes(kGauge, "dashUnavailable"), 2u) << "a reload shows the state again";
}

TEST_F(ExplosionGaugeTest, TimerTicksOnceForEachOfTheLastFiveSeconds)
{
    struct Step {
        float timer;
        int tickedSecond;
    };
    Kit().ClearCalls();
    // The second is the timer rounded down, and it can only fall: 4.99 gives 4, and a jump back up
    // to 100 keeps 3. It starts at 5 and stops at 0, even for -1e30, which is far outside the
    // range of an int.
    for (const Step s : {Step{20.0f, 5}, Step{5.5f, 5}, Step{4.99f, 4}, Step{4.2f, 4}, Step{3.0f, 3}, Step{100.0f, 3},
                         Step{2.5f, 2}, Step{0.1f, 0}, Step{-1e30f, 0}}) {
        Update(kFrameTime, s.timer);
        EXPECT_EQ(gauge->GetTimerSecond(), s.tickedSecond) << "timer " << s.timer;
    }
    EXPECT_EQ(Invokes(kGauge, "SetExplosionTimer"), 9u) << "sent every frame";
    EXPECT_TRUE(Invoked(kGauge, "SetExplosionTimer 2.5"));
    gauge->Reset();
    EXPECT_EQ(gauge->GetTimerSecond(), 5) << "a detonation starts the ticks again";
}

TEST_F(ExplosionGaugeTest, WithoutAMovieTheRulesRunAndVisibilityIsAFlag)
{
    gauge.reset();
    Kit().ClearCalls();
    Kit().SetMissing(kGauge);
    // The gauge has to be built after the movie is marked missing, as the one from SetUp has
    // already loaded it.
    gauge = std::make_unique<ExplosionGauge>();
    EXPECT_EQ(gauge->GetMovie(), nullptr);
    EXPECT_TRUE(Logged("No HUD movie hud_explosion_gauge.ffx"));
    EXPECT_TRUE(gauge->IsVisible());
    gauge->SetVisible(false);
    EXPECT_FALSE(gauge->IsVisible());
    gauge->Reset();
    Update(0.5f);
    // Half a second at 60 units a second is 30 units, so the refill does not depend on the movie.
    EXPECT_NEAR(gauge->GetFill(), 0.3f, 1e-5f);
    EXPECT_EQ(Kit().CountCalls("Invoke "), 0u);
    gauge->Unload();
    // A second Unload, with nothing left to unload, must do no harm.
    gauge->Unload();
}

} // namespace
} // namespace hxTest
