// The hero's HUD on the test level: the hero drives it and its camera, a new HUD size reloads it,
// and the meter's level losses and danger beat reach the pad.
#include "Characters/Player/PlayerCharacter.h"
#include "HudFixture.h"
#include "UI/Hud/CollectablesCounter.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxflashui/Movie/FUIMovie.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"
#include "hxrender/Camera/OrbitCamera.h"

#include <algorithm>

namespace hxTest {
namespace {

// The hero on the test level, with the HUD it owns.
class HeroHudTest : public HudFixture {
protected:
    void SetUp() override { StartTestLevel(); }
    void TearDown() override
    {
        gHUDScaleIndex = 2;
        HudFixture::TearDown();
    }
    // The stronger of the pad's motors, 0..1.
    float Rumble() const
    {
        const PadVibration& v = app->mpPad->lastVibration;
        return std::max(v.leftMotorSpeed, v.rightMotorSpeed) / 65535.0f;
    }
};

TEST_F(HeroHudTest, TheHeroDrivesItsHudAndCameraAndANewSizeReloadsTheHud)
{
    PlayerCharacter* hero = GetPlayerCharacter();
    ASSERT_NE(hero, nullptr);
    Kit().ClearCalls();
    Frame(2);
    EXPECT_EQ(Invokes(ExplosionGauge::kMovie, "SetExplosionTimer"), 2u) << "the hero drives its gauge";
    EXPECT_EQ(Invokes(ExplosionMeter::kMovie, "SetMeterFill"), 2u) << "and its meter";
    EXPECT_FLOAT_EQ(app->GetGameCamera()->GetDistance(), 32.0f) << "its camera sets the game camera";
    for (const PlayerHUDElement* element : {static_cast<const PlayerHUDElement*>(hero->GetExplosionMeter()),
                                            static_cast<const PlayerHUDElement*>(hero->GetExplosionGauge())}) {
        ASSERT_NE(element->GetMovie(), nullptr);
        EXPECT_EQ(element->GetMovie()->GetViewport(), app->GetFlashViewportHigh());
    }

    gHUDScaleIndex = 2;
    CycleHUDScale();
    EXPECT_EQ(gHUDScaleIndex, 3);
    EXPECT_NEAR(hero->GetExplosionMeter()->GetMovie()->GetRoot()->GetScale().x, 1.12f, 1e-4f);
    EXPECT_NEAR(hero->GetExplosionGauge()->GetMovie()->GetRoot()->GetScale().x, 1.12f, 1e-4f);
    EXPECT_EQ(Kit().CountCalls(std::string("Create ") + CollectablesCounter::kMovie), 1u)
        << "the counter is reloaded too";
}

TEST_F(HeroHudTest, TheHudFollowsTheFlashUIWhenItIsMadeAnew)
{
    app->RecreateFlashUI();
    const PlayerCharacter& hero = *GetPlayerCharacter();
    for (const PlayerHUDElement* element : {static_cast<const PlayerHUDElement*>(hero.GetExplosionMeter()),
                                            static_cast<const PlayerHUDElement*>(hero.GetExplosionGauge())}) {
        ASSERT_NE(element->GetMovie(), nullptr);
        EXPECT_EQ(app->GetFlashPlayer()->FindMovie(element->GetMovieId()), element->GetMovie());
    }
    Frame(2);
    EXPECT_EQ(Invokes(ExplosionGauge::kMovie, "SetExplosionTimer"), 2u);
}

TEST_F(HeroHudTest, LosingALevelRumblesAndDangerRumblesToTheMetersBeat)
{
    ExplosionMeter& meter = *GetPlayerCharacter()->GetExplosionMeter();
    Frame(2);
    EXPECT_EQ(Rumble(), 0.0f);
    meter.SetCharge(250.0f);
    meter.TakeCharge(100.0f, false);
    Frame(2); // the controller's frame, then the pad's
    EXPECT_NEAR(Rumble(), 0.45f, 1e-3f) << "a level lost";
    Frame(30);
    EXPECT_EQ(Rumble(), 0.0f) << "for 0.35 s";

    // In danger the pad follows the meter movie's "bigThrob" (0..5) at up to 0.45.
    meter.TakeCharge(500.0f, false);
    Frame(2);
    hxFlashUI::FUIActionScriptInterface& script = *app->GetFlashPlayer()->GetActionScriptInterface();
    script.SetVariableFloat(meter.GetMovie(), "bigThrob", 2.5f, 0);
    Frame(3); // the meter's, the controller's and the pad's
    EXPECT_NEAR(Rumble(), 0.225f, 1e-3f);
    meter.SetCharge(-100.0f);
    Frame(3);
    EXPECT_EQ(Rumble(), 0.0f) << "a drained hero's pad no longer follows the beat";
}

} // namespace
} // namespace hxTest
