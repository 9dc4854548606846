// The demo data's HUD movies through the real kit: each loads, answers what the game calls and
// shows it, and the danger banner reports its own end.
#include "Characters/AI/GulpatronParts.h"
#include "GameFixture.h"
#include "ScratchDir.h"
#include "UI/Hud/CollectablesCounter.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace hxTest {
namespace {

// Plays the built HUD movies in the real kit and reads their variables back after the game's own
// classes have driven them. Setup copies six movies into a scratch directory, picks the real kit
// and only then starts the game on that directory. The elements are fixture members so that
// teardown can release them while the game and its flash player still exist. The tests compare bar
// widths, texts and visibility inside the movies, not the calls that led to them.
class HudMoviesTest : public GameFixture {
protected:
    void SetUp() override
    {
        for (const char* movie : {ExplosionGauge::kMovie, ExplosionMeter::kMovie, ExplosionMeter::kDangerMovie,
                                  CollectablesCounter::kMovie, HUDMessagePanel::kMovie, GulpatronMeter::kMovie}) {
            std::ifstream built(std::string(HX_DEMO_DATA "/flashfx/") + movie, std::ios::binary);
            data.Write(std::string("flashfx/") + movie,
                       std::vector<std::uint8_t>(std::istreambuf_iterator<char>(built), {}));
        }
        RunOptions options = Headless();
        options.testRun = true;
        UseRealUiKit();
        StartGame(options, {}, data.Name());
        Frame();
    }
    void TearDown() override
    {
        panel.reset();
        counter.reset();
        meter.reset();
        gauge.reset();
        GameFixture::TearDown();
    }
    hxFlashUI::FUIActionScriptInterface& Script() { return *app->GetFlashPlayer()->GetActionScriptInterface(); }
    float Number(hxFlashUI::FUIMovie* movie, const char* path)
    {
        // Starts at a value no bar width can have, so a read that leaves it untouched does not
        // pass for an empty bar.
        float value = -1.0f;
        Script().GetVariableFloat(movie, &value, path);
        return value;
    }

    ScratchDir data;
    std::unique_ptr<ExplosionGauge> gauge;
    std::unique_ptr<ExplosionMeter> meter;
    std::unique_ptr<CollectablesCounter> counter;
    std::unique_ptr<HUDMessagePanel> panel;
};

TEST_F(HudMoviesTest, TheBossMeterFillsInTwentyStepsAndPulsesBelowZero)
{
    // A local meter that hides the fixture's member of the same name; it is gone before TearDown
    // stops the game.
    GulpatronMeter meter;
    meter.Load();
    ASSERT_NE(meter.GetMovie(), nullptr);
    meter.SetMaximum(100.0f);
    // Starts as true, so the first EXPECT_FALSE also shows that the read really wrote the
    // variable.
    bool pulse = true;
    // Twenty steps have 19 gaps between them. Half health is 9.5 gaps and the bar stands at 9, so
    // its width is 340 * 9 / 19, about 161. Health of exactly 0 empties the bar but does not pulse
    // yet.
    for (const auto& [health, width] :
         {std::pair{100.0f, 340.0f}, std::pair{0.0f, 0.0f}, std::pair{50.0f, 340.0f * 9.0f / 19.0f}}) {
        meter.SetValue(health);
        EXPECT_FLOAT_EQ(Number(meter.GetMovie(), "meter.bar._width"), width) << health;
        Script().GetVariableBool(meter.GetMovie(), &pulse, "meter.pulse._visible");
        EXPECT_FALSE(pulse);
    }
    // Below zero the pulse appears, while the width stays at 0 and does not turn negative.
    meter.SetValue(-5.0f);
    Script().GetVariableBool(meter.GetMovie(), &pulse, "meter.pulse._visible");
    EXPECT_TRUE(pulse);
    EXPECT_FLOAT_EQ(Number(meter.GetMovie(), "meter.bar._width"), 0.0f);
}

TEST_F(HudMoviesTest, EveryElementShowsWhatTheGameTellsIt)
{
    gauge = std::make_unique<ExplosionGauge>();
    meter = std::make_unique<ExplosionMeter>();
    counter = std::make_unique<CollectablesCounter>();
    panel = std::make_unique<HUDMessagePanel>();
    ASSERT_FALSE(Logged("No HUD movie"));
    ASSERT_NE(panel->GetMovie(), nullptr);

    gauge->SetFill(0.5f);
    gauge->Update(0.0f, 3.5f, true);
    // The bar moves in 45 steps: a fill of 0.5 is 22.5 of them and shows as 23, a width of 92.
    EXPECT_FLOAT_EQ(Number(gauge->GetMovie(), "gauge.bar._width"), 180.0f * 23.0f / 45.0f);
    bool dash = false;
    Script().GetVariableBool(gauge->GetMovie(), &dash, "gauge.dash._visible");
    EXPECT_TRUE(dash);

    counter->SetCoins(12);
    const char* coins = nullptr;
    Script().GetVariableString(counter->GetMovie(), &coins, "counter.coins._text");
    EXPECT_STREQ(coins, "12");

    meter->SetCharge(150.0f);
    // No time passes in this update, so the width read next belongs to the charge of 150: 16 of 30
    // steps, or 160.
    meter->Update(0.0f);
    EXPECT_FLOAT_EQ(Number(meter->GetMovie(), "meter.bar._width"), 300.0f * 16.0f / 30.0f);
}

TEST_F(HudMoviesTest, TheDangerBannerEndsItselfAndTheMeterBeats)
{
    meter = std::make_unique<ExplosionMeter>();
    meter->TakeCharge(50.0f, false);
    float strongest = 0.0f;
    int frames = 0;
    // The first update, in the loop's head, starts the banner. After that Frame runs the movie and
    // Update lets the meter notice its end. The limit of 300 frames keeps a banner that never ends
    // from hanging the test. One that never starts would leave the loop at once, and the check on
    // the strongest beat would catch it.
    for (meter->Update(kFrameTime); meter->HasDangerMovie() && frames < 300; ++frames) {
        Frame();
        meter->Update(kFrameTime);
        strongest = std::max(strongest, Number(meter->GetMovie(), "bigThrob"));
    }
    EXPECT_LT(frames, 300) << "the banner called \"DangerFinished\"";
    EXPECT_GT(strongest, 1.0f) << "the pulse sets the beat the pad follows";
}

} // namespace
} // namespace hxTest
