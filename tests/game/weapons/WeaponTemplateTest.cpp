// Weapon templates: bursts and their pauses, the shots they refuse, and their projectiles' lights.
#include "WeaponFixture.h"

#include "Objects/Light/Light.h"

#include <algorithm>
#include <string>

namespace hxTest {
namespace {

class WeaponTemplateTest : public WeaponFixture {};

TEST_F(WeaponTemplateTest, BurstsOfThreePauseAndBurstSizeZeroNeverDoes)
{
    StartWeapons(R"(type burst_gun WeaponTemplate BurstSize=3 BurstRate=1.5 FireRate=0.33333334
type stream_gun WeaponTemplate BurstSize=0 BurstRate=1.5 FireRate=0.33333334
object Gunner burst Position=-10,2,0 WeaponType=burst_gun Target=-10,20,0
object Gunner stream Position=-12,2,0 WeaponType=stream_gun Target=-12,20,0)");
    Frame(330);
    struct Case {
        const char* gunner;
        int burstSize;
        size_t shots; // in 5.5 s
    };
    // 330 frames are 5.5 s. With about a frame lost to each wait, the burst fires near 1.52, 1.87,
    // 2.22, 3.73, 4.08 and 4.43, and its seventh would come near 5.95. The stream fires every 0.35
    // s from 1.52, which makes 12.
    const Case cases[] = {{"burst", 3, 6}, {"stream", 0, 12}};
    for (const Case& c : cases) {
        const std::vector<float>& times = Get<Gunner>(c.gunner).GetShotTimes();
        ASSERT_EQ(times.size(), c.shots) << c.gunner;
        // Zero is where the gunner's clock starts, so the first wait is measured from its first
        // update.
        float last = 0.0f;
        for (size_t i = 0; i < times.size(); ++i) {
            // The first shot of each burst waits out the pause; a wait ends in the frame or two after
            // its time has passed.
            const bool pause = c.burstSize == 0 ? i == 0 : i % static_cast<size_t>(c.burstSize) == 0;
            const float wait = pause ? 1.5f : 1.0f / 3.0f;
            EXPECT_NEAR(times[i] - last, wait + kFrameTime, kFrameTime + 1e-4f) << c.gunner << " shot " << i;
            last = times[i];
        }
        // Each projectile is named after the weapon and its count.
        EXPECT_NE(Find<Projectile>((std::string(c.gunner) + "_gun_p_" + std::to_string(c.shots - 1)).c_str()), nullptr);
    }
    EXPECT_NEAR(Get<Gunner>("burst").GetShotTimes()[0], 1.53f, kFrameTime);
}

TEST_F(WeaponTemplateTest, AShotAimedAtItsOwnStartFiresNothingAndTheWeaponStaysReady)
{
    // Position and target are the same point, so the shot has no direction.
    StartWeapons(R"(type gun WeaponTemplate BurstSize=3 BurstRate=1.5 FireRate=0.33333334
object Gunner g Position=-10,2,0 WeaponType=gun Target=-10,2,0)");
    auto& gunner = Get<Gunner>("g");
    // Two seconds outlast the opening pause of 1.5 s, so the weapon has been ready and refusing
    // for a while.
    Frame(120);
    EXPECT_TRUE(gunner.GetShotTimes().empty());
    EXPECT_EQ(Find<Projectile>("g_gun_p_0"), nullptr);
    gunner.SetTarget(Vector3(-10.0f, 20.0f, 0.0f));
    // A single frame is enough, which shows that the refused shots did not start a new wait.
    Frame();
    EXPECT_EQ(gunner.GetShotTimes().size(), 1u);
}

TEST_F(WeaponTemplateTest, ATakenNameSkipsItsShotAndIsLoggedOnce)
{
    // Plain objects take the first two names the weapon would give its projectiles, numbers 0 and
    // 1.
    StartWeapons(R"(type gun WeaponTemplate BurstSize=3 BurstRate=1.5 FireRate=0.33333334
object MapObject g_gun_p_0 Position=-20,5,0
object MapObject g_gun_p_1 Position=-20,6,0
object Gunner g Position=-10,2,0 WeaponType=gun Target=-10,20,0)");
    // 100 frames are 1.67 s: past the delayed first shot near 1.57 and short of a second one near
    // 1.9.
    Frame(100);
    // The two refusals cost a frame each; the next name is free.
    const std::vector<float>& times = Get<Gunner>("g").GetShotTimes();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 1.53f + 2.0f * kFrameTime, kFrameTime);
    EXPECT_NE(Find<Projectile>("g_gun_p_2"), nullptr);
    // Two names were refused but one line is expected, and it is about the first of them.
    EXPECT_EQ(std::count_if(app->mLines.begin(), app->mLines.end(),
                            [](const std::string& line) { return line.find("is taken") != std::string::npos; }),
              1);
    EXPECT_TRUE(Logged("ERROR!  g_gun: the name g_gun_p_0 is taken"));
}

TEST_F(WeaponTemplateTest, WithALightRangeEachProjectileHasALightThatGoesWithIt)
{
    // The guns differ in the light settings alone, and Firing=0 leaves Shoot as the source of
    // projectiles. A light is named after its projectile with an L added.
    StartWeapons(R"(type lit_gun WeaponTemplate ProjectileSpeed=5 LightRange=2 LightColour=ff000080
type dark_gun WeaponTemplate ProjectileSpeed=5
object Gunner lit Position=-10,2,0 WeaponType=lit_gun Firing=0
object Gunner dark Position=-12,2,0 WeaponType=dark_gun Firing=0)");
    hxGame::ObjectRef<Projectile> shot = Shoot("lit", Vector3(-10.0f, 2.0f, 0.0f), Vector3(-10.0f, -1.0f, 0.0f));
    Shoot("dark", Vector3(-12.0f, 2.0f, 0.0f), Vector3(-12.0f, -1.0f, 0.0f));
    EXPECT_EQ(Find<MapObject>("dark_gun_p_0L"), nullptr);
    auto* light = Find<Light>("lit_gun_p_0L");
    ASSERT_NE(light, nullptr);
    // The link is checked from both ends: the projectile holds the light, and the light is
    // attached to the projectile.
    EXPECT_EQ(shot->GetLight().GetId(), light->GetId());
    EXPECT_EQ(light->GetAttachTarget().GetId(), shot->GetId());
    EXPECT_TRUE(light->IsActive());
    Frame(5);
    EXPECT_NEAR(light->GetPosition().y, shot->GetPosition().y, 0.1f) << "it follows the projectile";
    // 65 frames at 5 units a second would cover 5.4 units, well past the floor about 2 below the
    // start.
    Frame(60);
    EXPECT_EQ(FateOf("lit_gun_p_0"), Fate::kGone) << "it hit the floor";
    EXPECT_EQ(Find<Light>("lit_gun_p_0L"), nullptr);
}

} // namespace
} // namespace hxTest
