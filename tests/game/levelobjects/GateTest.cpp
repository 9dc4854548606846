// Gates opening and closing on trigger messages: their body, sounds, pose and particles.
#include "TriggerFixture.h"

#include "Objects/MapObjects/Gate.h"
#include "Objects/Triggers/Switch.h"
#include "hxphysics/IPhysicsObject.h"

#include <string>

namespace hxTest {
namespace {

// Builds small levels of gates from object records, opens or closes them by a switch, a recorded
// state or a direct message, and reads the outcome from outside the gate. A closed gate has its
// physics body in the world and an open one does not, so HasBody stands for "blocks the way"
// throughout. Sounds are looked up on the positional channels, animations in the gate's animator,
// and effect loading through the log.
class GateTest : public TriggerFixture {
protected:
    static bool HasBody(Actor& actor) { return actor.GetPhysicsObject()->IsInWorld(); }
    bool Plays(std::uint32_t sound) const { return PositionalSoundChannel(sound).first >= 0; }
    // Long enough for a tone to end.
    void Quiet() { Frame(12); }
};

TEST_F(GateTest, ASwitchOpensAndClosesTheGateAndRepeatsAreSilent)
{
    StartTestLevel(Level(R"(object Switch s Position=10,0.5,0
object Gate g Position=5,1,0 OpenTrigger=s OpenTriggerOnActivate=1 CloseTrigger=s CloseTriggerOnActivate=0)"),
                   {Gate::kOpenSound, Gate::kCloseSound});
    auto& gate = Get<Gate>("g");
    ASSERT_TRUE(HasBody(gate));
    struct Step {
        const char* what;
        bool open;
        int sound; // -1: none
    };
    // The first blast switches s on, which opens the gate (OpenTriggerOnActivate=1); the second
    // switches it off, which closes it (CloseTriggerOnActivate=0). Each direct message in between
    // asks for the state the gate is already in.
    const Step steps[] = {{"blast", true, Gate::kOpenSound},
                          {"Open", true, -1},
                          {"blast", false, Gate::kCloseSound},
                          {"Close", false, -1}};
    for (const Step& step : steps) {
        // Without this wait the tone of the previous step would still be on its channel and the
        // silent repeats would fail.
        Quiet();
        if (std::string(step.what) == "blast")
            Blast(10.0f, 1.0f);
        else
            gate.ReceiveMessage(CRC32String(step.what));
        EXPECT_EQ(gate.IsOpen(), step.open) << step.what;
        EXPECT_EQ(HasBody(gate), !step.open) << step.what;
        for (std::uint32_t sound : {Gate::kOpenSound, Gate::kCloseSound})
            EXPECT_EQ(Plays(sound), step.sound == static_cast<int>(sound)) << step.what << " " << sound;
    }
}

TEST_F(GateTest, AGateRecordedOpenStartsWithoutABodyAndComesBackPosedOpen)
{
    StartLevel(R"(object Gate open Position=5,1,0 IsOpen=1 OpenAnimName=gate_open
object Gate closed Position=8,1,0 OpenAnimName=gate_open)");
    EXPECT_FALSE(HasBody(Get<Gate>("open")));
    EXPECT_TRUE(HasBody(Get<Gate>("closed")));

    // With its animation there, the open gate shows the opening's end as its room comes back.
    mTestLevelDir->Write("anim/gate_open.ani", StillAnimation());
    // The closed gate goes through the same off and on as a control: only the recorded state may
    // decide which one gets posed.
    for (const char* name : {"open", "closed"}) {
        Get<Gate>(name).SetActive(0);
        Get<Gate>(name).SetActive(1);
    }
    Frame(3);
    auto& open = Get<Gate>("open");
    EXPECT_FALSE(HasBody(open));
    EXPECT_EQ(open.GetAnimator().GetCurrentAnimation(), 0);
    EXPECT_FLOAT_EQ(open.GetAnimator().GetAnimationTime(0), 1.0f);
    EXPECT_TRUE(HasBody(Get<Gate>("closed")));
    EXPECT_EQ(Get<Gate>("closed").GetAnimator().GetCurrentAnimation(), -1);
}

TEST_F(GateTest, EffectNamesAreUsedWholeAndAnInvisibleGateIsCollisionAlone)
{
    const std::string longName(63, 'p');
    StartTestLevel(Level("object Gate long Position=5,1,0 ParticleEffectOpen=" + longName +
                         "\nobject Gate unnamed Position=8,1,0 OpenAnimName=gate_open\n"
                         "object Gate hidden Position=11,1,0 Invisible=1 OpenAnimName=gate_open "
                         "ParticleEffectOpen=hidden_fx ParticleEffectClose=hidden_fx.dae"),
                   {Gate::kOpenSound});
    // Effects that do not load are logged by their whole file name; none is made for no name.
    EXPECT_TRUE(Logged("ParticleManager: " + longName + ".ptl could not be loaded"));
    EXPECT_FALSE(Logged("ParticleManager: .ptl"));
    // A load attempt would have logged the name, so its absence shows that the invisible gate asks
    // for neither effect.
    EXPECT_FALSE(Logged("hidden_fx"));
    auto& hidden = Get<Gate>("hidden");
    EXPECT_EQ(hidden.GetAnimator().GetAnimationCount(), 0);
    hidden.ReceiveMessage(Gate::kOpenMessage);
    EXPECT_FALSE(HasBody(hidden));
    EXPECT_TRUE(Plays(Gate::kOpenSound));
}

TEST_F(GateTest, OpeningWakesTheBodiesRestingWithinThreeUnits)
{
    // The gate's top is at y 3, under on_gate. on_floor is 4 units away along x alone, so it lies
    // outside the wake distance.
    StartLevel(R"(object Gate g Position=5,2.5,0 CollisionWDH=4,1,2
object Actor on_gate Position=5,3.5,0 PhysicsMode=1
object Actor on_floor Position=9,0.5,0 PhysicsMode=1)");
    // Four seconds let both bodies fall asleep; if they were still awake, the check after opening
    // would prove nothing.
    Frame(240);
    auto& onGate = Get<Actor>("on_gate");
    for (const char* name : {"on_gate", "on_floor"})
        ASSERT_FALSE(Get<Actor>(name).GetPhysicsObject()->IsActive()) << name << " should have come to rest";
    Get<Gate>("g").ReceiveMessage(Gate::kOpenMessage);
    EXPECT_TRUE(onGate.GetPhysicsObject()->IsActive());
    EXPECT_FALSE(Get<Actor>("on_floor").GetPhysicsObject()->IsActive());
    Frame(60);
    EXPECT_LT(onGate.GetPosition().y, 1.0f) << "it dropped to the floor";
}

} // namespace
} // namespace hxTest
