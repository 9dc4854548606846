// The order of the hero's frame: one state update, then two physics steps, none while time stands.
#include "HeroStatesFixture.h"

#include "Characters/Player/States/PlayerStates.h"

namespace hxTest {
namespace {

class StateOrderTest : public HeroStatesTest {};

TEST_F(StateOrderTest, AFrameRunsTwoPhysicsStepsOfGravity)
{
    StartTestLevel(LevelAt(0.0f, 12.0f));
    Frame(2);
    ASSERT_EQ(State(), "Falling");
    for (int i = 0; i < 5; ++i) {
        const float before = Hero().GetVerticalSpeed();
        Frame();
        EXPECT_NEAR(Hero().GetVerticalSpeed() - before, 2.0f * -33.75f / 120.0f, 1e-4f);
    }
}

TEST_F(StateOrderTest, AStateRequestedInTheUpdateMovesTheHeroThatFrame)
{
    StartOnFloor();
    Progress().SetLevelEvasiveDash(1);
    const float x = X();
    Play({{1, kPadY}});
    EXPECT_EQ(State(), "EvasiveDash");
    EXPECT_NEAR(X() - x, 16.875f / 60.0f, 1e-3f);
}

TEST_F(StateOrderTest, NothingMovesOrChangesInAHitStop)
{
    StartOnFloor();
    const Vector3 before = Hero().GetPosition();
    app->SetFreezeTime(0.3f);
    Play({{5, kPadA, 1.0f}});
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(X(), before.x);
    EXPECT_FLOAT_EQ(Y(), before.y);
}

TEST_F(StateOrderTest, TheLastRequestOfAFrameWinsAndDeathComesLast)
{
    StartOnFloor();
    // A jump pressed in the frame of a lethal hit: the death state wins.
    Pad().Set(kPadA);
    Hero().TakeDamage(1.0f, PlayerCharacter::kDamageAcid, Hero().GetPosition());
    Frame();
    EXPECT_EQ(State(), "DeathAcid");
}

} // namespace
} // namespace hxTest
