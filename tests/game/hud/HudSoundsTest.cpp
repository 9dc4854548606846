// The gauge's timer ticks and the meter's danger warning play the level's own sounds, with or
// without their movies.
#include "HudFixture.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxaudio/AudioManager.h"

namespace hxTest {
namespace {

// Drives the gauge and the meter in a level with their two sounds loaded and both main movies
// marked missing, so the sounds are shown not to depend on those. Each test silences the audio
// between steps, because a sound still playing would look like a new one.
class HudSoundsTest : public HudFixture {
protected:
    void SetUp() override
    {
        StartLevelWorld();
        LoadLevelSounds({}, {ExplosionGauge::kTickSound, ExplosionMeter::kDangerSound});
        Kit().SetMissing(ExplosionGauge::kMovie);
        Kit().SetMissing(ExplosionMeter::kMovie);
    }
    bool Playing(std::uint32_t sound) const { return PlainSoundChannel(sound).first >= 0; }
};

TEST_F(HudSoundsTest, TheTimerTicksOnceAsItPassesBelowEachOfItsLastFiveSeconds)
{
    ExplosionGauge gauge;
    struct Step {
        float timer;
        bool ticks;
    };
    // A tick needs the timer to cross a whole second downwards: 5.2 to 4.9 passes 5, 4.9 to 4.8
    // passes nothing, 4.8 to 3.9 passes 4. A jump up to 100 is silent.
    for (const Step s : {Step{20.0f, false}, Step{5.2f, false}, Step{4.9f, true}, Step{4.8f, false}, Step{3.9f, true},
                         Step{100.0f, false}}) {
        hxAudio::AudioManager::GetInstance().StopAllSoundEffects();
        gauge.Update(kFrameTime, s.timer, false);
        EXPECT_EQ(Playing(ExplosionGauge::kTickSound), s.ticks) << "timer " << s.timer;
    }
}

TEST_F(HudSoundsTest, DangerWarnsOnceWhenItBegins)
{
    ExplosionMeter meter;
    meter.TakeCharge(50.0f, false);
    meter.Update(kFrameTime);
    EXPECT_TRUE(Playing(ExplosionMeter::kDangerSound));
    hxAudio::AudioManager::GetInstance().StopAllSoundEffects();
    meter.TakeCharge(10.0f, false);
    meter.Update(kFrameTime);
    EXPECT_FALSE(Playing(ExplosionMeter::kDangerSound)) << "a hit in danger warns no more";
}

} // namespace
} // namespace hxTest
