// Fields working on the hero's gauge and laser fields barring his way, both toggled by triggers.
#include "TriggerFixture.h"

#include "Characters/Player/States/AirStates.h"
#include "Objects/MapObjects/Fields.h"
#include "Objects/MapObjects/Gate.h"
#include "Objects/Triggers/PowerBox.h"
#include "Objects/Triggers/Switch.h"
#include "UI/Hud/ExplosionGauge.h"
#include "hxcore/input/InputSources.h"
#include "hxphysics/IPhysicsObject.h"

#include <string>

namespace hxTest {
namespace {

// Moves the hero into fields and against lasers, toggles them by blast or by message, and reads
// the result from the hero's gauge, the physics world and the sound channels. Blasts reach a
// Switch or PowerBox, whose change is passed on to the fields that name it, while ReceiveMessage
// toggles a field directly. Effects on the gauge are read after a Frame, since fields act on the
// hero in the update. DrainRate, Frozen and Holder go through the hero, so they need him to be in
// the level.
class FieldTest : public TriggerFixture {
protected:
    // The body stays with the actor when it is taken out of the world, so being in the world is
    // what tells whether it bars the way.
    static bool HasBody(Actor& actor) { return actor.GetPhysicsObject()->IsInWorld(); }
    bool Plays(std::uint32_t sound) const { return PositionalSoundChannel(sound).first >= 0; }
    float DrainRate() { return Hero().GetGaugeDrainRate(); }
    bool Frozen() { return Hero().GetExplosionGauge()->IsFrozen(); }
    const hxGame::Object* Holder() { return Hero().GetGaugeHolder(); }
};

TEST_F(FieldTest, ASwitchTogglesAFieldOnEachOfItsChanges)
{
    StartLevel(R"(object Switch s Position=10,0.5,0
object Field f Position=-5,1,0 Dimensions=2,2,2 ToggleTrigger=s StartActive=1)");
    auto& field = Get<Field>("f");
    // The field starts on, so three blasts leave it off, on and off: the switch going back counts
    // as a change just as much as its first one.
    for (bool on : {false, true, false}) {
        Blast(10.0f, 1.0f);
        EXPECT_EQ(field.IsOn(), on);
    }
}

TEST_F(FieldTest, ABlueFieldAddsFiftyToTheDrainRateOnceWhileTheHeroIsInside)
{
    StartLevel("object Field blue Position=5,1,0 Dimensions=4,4,2 StartActive=1 Colour=0");
    auto& blue = Get<Field>("blue");
    struct Step {
        float x;
        // Used for the choice to toggle and for the failure text. Both words send the same
        // message, so their order has to match the state the field is in.
        const char* toggle; // "off", "on" or null
        float drain;
    };
    // The field spans x 3 to 7. Moving from 5 to 5.5 stays inside and must leave the rate at 50,
    // not 100; leaving or switching off takes the 50 back, and switching on around the hero adds
    // it again.
    const Step steps[] = {{5.0f, nullptr, 50.0f}, {5.5f, nullptr, 50.0f}, {0.0f, nullptr, 0.0f},
                          {5.0f, nullptr, 50.0f}, {5.0f, "off", 0.0f},    {5.0f, "on", 50.0f}};
    for (const Step& step : steps) {
        PutHero(step.x);
        if (step.toggle != nullptr)
            blue.ReceiveMessage(Field::kToggleMessage);
        Frame(2);
        EXPECT_FLOAT_EQ(DrainRate(), step.drain) << "at " << step.x << (step.toggle ? step.toggle : "");
    }
}

TEST_F(FieldTest, ARedFieldGivesItsOwnCountdown)
{
    struct Case {
        const char* properties;
        float timer;
    };
    // With both properties given, ExplosionTimer wins over ExpTimer: 3 and 2 give 3.
    for (const Case& c :
         {Case{"ExplosionTimer=3", 3.0f}, Case{"ExpTimer=2", 2.0f}, Case{"ExplosionTimer=3 ExpTimer=2", 3.0f}}) {
        StartLevel(std::string("object Field red Position=5,1,0 Dimensions=4,4,2 StartActive=1 Colour=1 ") +
                   c.properties);
        PutHero(5.0f);
        Frame();
        EXPECT_TRUE(Frozen()) << c.properties;
        // The countdown is already running when it is read, so the tolerance has to cover the
        // frame that has passed, about 0.017 seconds.
        EXPECT_NEAR(Hero().GetExplosionTimer(), c.timer, 0.05f) << c.properties;
        TearDown();
    }
}

TEST_F(FieldTest, OnlyTheRedFieldHoldingTheGaugeReleasesIt)
{
    // Field a spans x 2 to 6 and b spans 5 to 9, so they overlap between 5 and 6. At 5.5 the hero
    // is in both and the gauge passes from b to a, the one entered last.
    StartLevel(R"(object Field a Position=4,1,0 Dimensions=4,4,2 StartActive=1 Colour=1 ExplosionTimer=3
object Field b Position=7,1,0 Dimensions=4,4,2 StartActive=1 Colour=1 ExplosionTimer=3)");
    struct Step {
        float x;
        const char* holder; // null: none
    };
    // b only; both, a entered last; a only: b, not holding, left; none.
    for (const Step& step : {Step{8.0f, "b"}, Step{5.5f, "a"}, Step{3.0f, "a"}, Step{0.0f, nullptr}}) {
        PutHero(step.x);
        Frame();
        EXPECT_EQ(Holder(), step.holder != nullptr ? &Get<Field>(step.holder) : nullptr) << "at " << step.x;
        EXPECT_EQ(Frozen(), step.holder != nullptr) << "at " << step.x;
    }
}

TEST_F(FieldTest, WithoutAHeroFieldsDoNothing)
{
    StartLevel(R"(object Field blue Position=5,1,0 Dimensions=4,4,2 StartActive=1
object Field red Position=5,1,0 Dimensions=4,4,2 StartActive=1 Colour=1)");
    PutHero(5.0f);
    Frame();
    // The hero is destroyed while he stands in both fields, so they lose him without his ever
    // walking out.
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Frame(2);
    ASSERT_EQ(GetPlayerCharacter(), nullptr);
    for (const char* name : {"blue", "red"}) {
        auto& field = Get<Field>(name);
        // Two toggles run both switching off and switching on without a hero, and leave the field
        // on as it started.
        field.ReceiveMessage(Field::kToggleMessage);
        field.ReceiveMessage(Field::kToggleMessage);
        Frame();
        field.SetActive(0);
        EXPECT_TRUE(field.IsOn()) << name;
    }
}

TEST_F(FieldTest, ALaserIsPassableAtOnceAndItsBeamFlickersOutOverASecond)
{
    StartTestLevel(Level(R"(object Switch s Position=-10,0.5,0
object LaserField laser Position=5,1.5,0 Dimensions=0.5,3,2 IsActive=1 PowerSource=s)"),
                   {LaserField::kHumSound, LaserField::kPowerDownSound});
    auto& laser = Get<LaserField>("laser");
    PutHero(3.0f);
    // A second of full stick to the right would carry the hero past x 5 if nothing stood there.
    Play({{60, 0, 1.0f}});
    EXPECT_LT(Hero().GetPosition().x, 5.0f) << "the laser bars the way";
    EXPECT_TRUE(Plays(LaserField::kHumSound));
    EXPECT_TRUE(laser.IsBeamVisible());

    Blast(-10.0f, 1.0f);
    EXPECT_FALSE(HasBody(laser));
    EXPECT_FALSE(Plays(LaserField::kHumSound));
    EXPECT_TRUE(Plays(LaserField::kPowerDownSound));
    EXPECT_TRUE(laser.IsOn()) << "on until the beam is out";
    // The beam flips about every 0.1 s for a second while the hero walks through.
    int flips = 0;
    // Seventy frames outlast the one-second flicker. The stick is let go after 40, when the hero
    // should already be through.
    for (int frame = 0; frame < 70; ++frame) {
        const bool visible = laser.IsBeamVisible();
        Pad().Set(0, frame < 40 ? 1.0f : 0.0f);
        Frame();
        flips += laser.IsBeamVisible() != visible ? 1 : 0;
    }
    // A range and not an exact count, because the flips come only about every 0.1 seconds and need
    // not fall evenly on the frames.
    EXPECT_GE(flips, 7);
    EXPECT_LE(flips, 9);
    EXPECT_GT(Hero().GetPosition().x, 6.0f);
    Frame(60);
    EXPECT_FALSE(laser.IsOn());
    EXPECT_FALSE(laser.IsBeamVisible());
    EXPECT_FALSE(Plays(LaserField::kHumSound));
}

TEST_F(FieldTest, ALaserRecordedOffStartsOpenDarkAndSilentAndPowersUpOnAToggle)
{
    StartTestLevel(Level("object LaserField laser Position=5,1.5,0 Dimensions=0.5,3,2 IsActive=0"),
                   {LaserField::kHumSound});
    auto& laser = Get<LaserField>("laser");
    Frame(10);
    EXPECT_FALSE(laser.IsOn());
    EXPECT_FALSE(HasBody(laser));
    EXPECT_FALSE(laser.IsBeamVisible());
    EXPECT_FALSE(Plays(LaserField::kHumSound));

    laser.ReceiveMessage(LaserField::kToggleMessage);
    // The body is back within the message itself, before an update has run; the hum needs the next
    // frame, and the beam is checked once the power-up has had over a second.
    EXPECT_TRUE(HasBody(laser));
    Frame();
    EXPECT_TRUE(Plays(LaserField::kHumSound));
    Frame(70);
    EXPECT_TRUE(laser.IsOn());
    EXPECT_TRUE(laser.IsBeamVisible());
}

TEST_F(FieldTest, APowerBoxTogglesOnceAndNeverAgain)
{
    StartLevel(R"(object PowerBox box Position=10,0.5,0 Health=1000
object LaserField laser Position=5,1.5,0 Dimensions=0.5,3,2 IsActive=1 PowerSource=box
object Field field Position=-5,1,0 Dimensions=2,2,2 ToggleTrigger=box StartActive=1)");
    auto& laser = Get<LaserField>("laser");
    auto& field = Get<Field>("field");
    // The first blast is the one that counts: it switches both listeners off at once, although the
    // box's health of 1000 keeps the blast from simply breaking it.
    Blast(10.0f, 1.0f);
    EXPECT_FALSE(HasBody(laser));
    EXPECT_FALSE(field.IsOn());
    // Blasts while it powers down and after it has gone change nothing.
    for (int i = 0; i < 4; ++i) {
        Blast(10.0f, 1.0f);
        Frame(60);
    }
    EXPECT_EQ(Find<PowerBox>("box"), nullptr);
    EXPECT_FALSE(laser.IsOn());
    EXPECT_FALSE(HasBody(laser));
    EXPECT_FALSE(field.IsOn());
}

TEST_F(FieldTest, TheHeroSlidesDownAGateButNotDownALaser)
{
    struct Case {
        const char* wall;
        bool slides;
    };
    // Both walls have the same place and size, with the near face at x 7.5, so only their kind can
    // make the difference.
    for (const Case& c : {Case{"object Gate wall Position=8,5,0 CollisionWDH=1,10,2", true},
                          Case{"object LaserField wall Position=8,5,0 Dimensions=1,10,2 IsActive=1", false}}) {
        StartLevel(c.wall);
        PutHero(6.0f);
        // Gives the hero time to settle on the floor, so that the jump that follows starts from
        // the ground.
        Frame(30);
        Play({{30, kPadA, 1.0f}});
        Pad().Set(0, 1.0f);
        bool slid = false;
        // Stops at the first slide, as the state may pass again before the loop is over. Against
        // the laser it runs through all 120 frames to show that none comes.
        for (int i = 0; i < 120 && !slid; ++i) {
            Frame();
            slid = Hero().IsInState("WallSlide");
        }
        EXPECT_EQ(slid, c.slides) << c.wall;
        // Asks the falling state's own surface test as well, so that a hero who merely missed the
        // wall cannot pass for one who was refused the slide.
        EXPECT_EQ(CCStateFalling::IsWallSlideSurface(Get<Actor>("wall").GetPhysicsObject()), c.slides) << c.wall;
        TearDown();
    }
}

TEST_F(FieldTest, RecordReferencesToObjectsThatAreNoTriggersAreLeftOutAndLoggedOnce)
{
    StartLevel(R"(object Switch s Position=10,0.5,0
object Gate gate Position=5,1,0 OpenTrigger=test_spawn CloseTrigger=s CloseTriggerOnActivate=1 IsOpen=1
object Field field Position=-5,1,0 Dimensions=2,2,2 ToggleTrigger=test_spawn StartActive=1
object LaserField laser Position=-8,1.5,0 Dimensions=0.5,3,2 IsActive=1 PowerSource=test_spawn)");
    // Two frames, so that a reference looked up again in each update would show up as a second
    // line in the log.
    Frame(2);
    for (const char* property : {"gate: OpenTrigger", "field: ToggleTrigger", "laser: PowerSource"}) {
        int lines = 0;
        for (const std::string& line : app->mLines)
            lines += line.find(std::string(property) + " names test_spawn") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1) << property;
    }
    // A field whose trigger reference is left out keeps the state it was recorded with, here on.
    EXPECT_TRUE(Get<Field>("field").IsOn());
    EXPECT_TRUE(Get<LaserField>("laser").IsOn());
    // The reference that names a trigger still works.
    Blast(10.0f, 1.0f);
    // The gate starts open and its OpenTrigger was refused, so finding it closed shows that
    // CloseTrigger was still connected to the switch.
    EXPECT_FALSE(Get<Gate>("gate").IsOpen());
}

} // namespace
} // namespace hxTest
