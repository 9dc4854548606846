// The zones that act on the hero: force, checkpoint, death and fudge box, and what every zone does
// when the hero vanishes while inside it.
#include "TriggerFixture.h"

#include "Objects/Triggers/CameraTrigger.h"
#include "Objects/Triggers/PlayerZones.h"
#include "UI/Hud/ExplosionMeter.h"

namespace hxTest {
namespace {

using Lines = std::vector<std::string>;

class PlayerZonesTest : public TriggerFixture {};

// Two updates add the X force of 0.5 and the Y force of 2 twice, giving h + 1 and v + 4. With the
// speed lock on, the third update still adds 0.5 across, to h + 1.5, while the vertical speed
// stays at v + 4.
TEST_F(PlayerZonesTest, AForceZonePushesInEveryUpdateUnlessTheVerticalSpeedIsLocked)
{
    StartLevel(R"(object ForceZone push Position=5,0.75,0 ForcePerFrame=0.5,2,0
object TriggerProbe p Trigger=push Listen=3)");
    auto& push = Get<ForceZone>("push");
    PutHero(5.0f);
    const float h = Hero().GetHorizontalSpeed();
    const float v = Hero().GetVerticalSpeed();
    // The zone is updated directly, without Frame, so nothing but its force changes the speeds
    // between the readings.
    push.Update(kFrameTime);
    push.Update(kFrameTime);
    EXPECT_FLOAT_EQ(Hero().GetHorizontalSpeed(), h + 1.0f);
    EXPECT_FLOAT_EQ(Hero().GetVerticalSpeed(), v + 4.0f);
    EXPECT_EQ(TakeHeard(), (Lines{"p On", "p On"})) << "each update is an entry, and no exit is heard";
    Hero().SetSpeedLock(true);
    push.Update(kFrameTime);
    EXPECT_FLOAT_EQ(Hero().GetVerticalSpeed(), v + 4.0f);
    EXPECT_FLOAT_EQ(Hero().GetHorizontalSpeed(), h + 1.5f);
}

TEST_F(PlayerZonesTest, ACheckpointFiresOnceAndSwitchesItselfOff)
{
    StartLevel(R"(object PlayerCheckPoint check Position=5,0.75,0
object TriggerProbe p Trigger=check Listen=3)");
    // In, out and in again: the probe listens for both messages, so a release on leaving or a
    // second firing would add a line.
    for (float x : {5.0f, 0.0f, 5.0f}) {
        PutHero(x);
        Frame();
    }
    EXPECT_EQ(TakeHeard(), (Lines{"p On"}));
    EXPECT_FALSE(Get<PlayerCheckPoint>("check").IsActive());
}

TEST_F(PlayerZonesTest, ADeathZoneStartsOneTimedDeath)
{
    StartLevel(R"(object PlayerDeathZone death Position=5,0.75,0
object TriggerProbe p Trigger=death Listen=1)");
    PutHero(5.0f);
    Frame(2);
    EXPECT_STREQ(Hero().GetStateName(), "DeathTimed");
    EXPECT_EQ(Hero().mDeathStateId, CRC32String("DeathTimed", 0));
    // Entered again while dying: the zone fires, the hero starts no second death.
    Hero().mDeathStateId = 0;
    // The hero has to leave before it can enter again. The probe hears activations only, so the
    // two lines are the first entry and this one. The id cleared above would be set again by a
    // second death.
    for (float x : {0.0f, 5.0f}) {
        PutHero(x);
        Frame();
    }
    EXPECT_EQ(TakeHeard(), (Lines{"p On", "p On"}));
    EXPECT_EQ(Hero().mDeathStateId, 0u);
    EXPECT_STREQ(Hero().GetStateName(), "DeathTimed");
}

TEST_F(PlayerZonesTest, AFudgeBoxHoldsTheExplosionLevelOnlyWhileTheHeroIsInside)
{
    StartLevel("object PlayerFudgeBox fudge Position=5,0.75,0 ExplosionLevel=4");
    ExplosionMeter& meter = *Hero().GetExplosionMeter();
    PutHero(5.0f);
    Frame();
    EXPECT_TRUE(meter.IsFrozen());
    EXPECT_EQ(meter.GetLevel(), 4);
    PutHero(0.0f);
    Frame();
    EXPECT_FALSE(meter.IsFrozen());
}

TEST_F(PlayerZonesTest, AHeroThatVanishesInsideLeavesEveryZoneQuietly)
{
    // Both camera zones cover the same spot, and the one without TriggerOnce is expected to own
    // the camera.
    StartLevel(R"(object PlayerFudgeBox fudge Position=5,0.75,0
object TriggerProbe p Trigger=fudge Listen=3
object CameraTrigger camera Position=5,0.75,0 ZoomLevel=20
object CameraTrigger once Position=5,0.75,0 ZoomLevel=20 TriggerOnce=1)");
    PutHero(5.0f);
    Frame();
    ASSERT_EQ(Hero().GetCamera()->GetTriggerOwner(), Get<CameraTrigger>("camera").GetId());
    // The hero goes while it is still inside, without ever walking out. The fudge box must still
    // send its Off in the frames that follow.
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Frame(2);
    EXPECT_EQ(GetPlayerCharacter(), nullptr);
    EXPECT_EQ(TakeHeard(), (Lines{"p On", "p Off"}));
    // Without a hero a placement walk changes nothing either.
    CameraTrigger::EnterZonesAt(Vector3(5.0f, 0.75f, 0.0f), Get<CameraTrigger>("camera").GetParent().GetId());
    // Switches off the zone that owned the camera of the destroyed hero. Nothing is checked
    // afterwards: the call only has to return.
    Get<CameraTrigger>("camera").SetActive(0);
}

} // namespace
} // namespace hxTest
