// The states chosen by aiming or entered from outside: aim mode, hit, debug and end of level.
#include "HeroStatesFixture.h"

#include "Characters/Player/States/AimMode.h"

namespace hxTest {
namespace {

// Brings the hero into a special state, plays pad input against it and checks what that state lets
// through. Aiming is reached as a player would, by a key that stays in the keyboard's held set
// until it is taken out; the other states are forced with Enter, which switches at once whatever
// the hero was doing. A forced state is thus tested for how it behaves and is left, not for how it
// is chosen.
constexpr std::uint8_t kAimKey = 'A';

class ActionStatesTest : public HeroStatesTest {
protected:
    void HoldAim(bool held)
    {
        if (held)
            app->mpKeys->held.insert(kAimKey);
        else
            app->mpKeys->held.erase(kAimKey);
    }
    void Enter(const char* state) { Hero().GetStateMachine().ChangeStateNow(state); }
};

TEST_F(ActionStatesTest, AimingHoldsTheHeroAndReleasingReturnsToThePose)
{
    struct Case {
        std::uint16_t buttons;
        const char* after;
    };
    // Down stays held through the second row, so letting go of the aim finds the crouch still
    // wanted.
    for (const Case& c : {Case{0, "Idle"}, Case{kPadDPadDown, "Crouch"}}) {
        StartOnFloor();
        Progress().SetLevelAimMode(1);
        const float x = X();
        // Crouched, the aim starts from the crouch.
        HoldAim(true);
        Play({{4, c.buttons}});
        ASSERT_EQ(State(), "AimMode");
        Pad().Set(c.buttons, 1.0f);
        Frame(20);
        EXPECT_EQ(State(), "AimMode");
        EXPECT_NEAR(X(), x, 1e-3f);
        // The cast holds only while AimMode is the current state.
        const auto* aim = static_cast<const CCAimMode*>(Hero().GetStateMachine().GetCurrentState());
        EXPECT_GT(aim->GetAimPoint().x, x);
        HoldAim(false);
        Frame();
        EXPECT_EQ(State(), c.after);
    }
}

TEST_F(ActionStatesTest, InHitTheHeroCannotBeHurtAndStaysUntilMovedOn)
{
    // Hazards and enemies ask whether the hero is vulnerable before they hurt it.
    StartOnFloor();
    Enter("Hit");
    Play({{30, kPadA, 1.0f}});
    EXPECT_EQ(State(), "Hit");
    EXPECT_FALSE(Hero().IsVulnerable());
    Enter("Idle");
    EXPECT_TRUE(Hero().IsVulnerable());
}

TEST_F(ActionStatesTest, DebugFliesByTheStickWithoutGravityAndBackIsFalling)
{
    StartOnFloor();
    const Vector3 start = Hero().GetPosition() + Vector3(0.0f, 2.0f, 0.0f);
    Hero().SetPosition(start);
    Enter("Debug");
    Play({{30, 0, 1.0f}});
    // 30 frames at 10 units per second are 5 units.
    EXPECT_NEAR(X() - start.x, 30.0f * 10.0f / 60.0f, 0.05f);
    EXPECT_NEAR(Y(), start.y, 1e-3f);
    Play({{1, kPadBack}});
    EXPECT_EQ(State(), "Falling");
}

TEST_F(ActionStatesTest, AtTheEndOfTheLevelTheHeroStandsStill)
{
    StartOnFloor();
    Play({{20, 0, 1.0f}});
    Enter("EndLevel");
    // Read before any frame has run in EndLevel, so even a single frame of sliding on from the run
    // would show.
    const float x = X();
    Play({{20, kPadA, 1.0f}});
    EXPECT_EQ(State(), "EndLevel");
    EXPECT_FLOAT_EQ(X(), x);
}

} // namespace
} // namespace hxTest
