// What one state leaves on the hero must not hamper the moves after it: turning, jumping, dashing.
#include "HeroStatesFixture.h"

#include "Characters/Player/States/DeathStates.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/VexaroonFlashPlayer.h"
#include "platform/uikit/fake/FakeKit.h"

#include <functional>

namespace hxTest {
namespace {

class StateCarryOverTest : public HeroStatesTest {
protected:
    // In the air, the stick pulled back turns the hero and a dash goes the new way.
    void TurnsAndDashesBackInTheAir()
    {
        Pad().Set(0, -1.0f);
        Frame(8);
        ASSERT_EQ(State(), "Falling");
        EXPECT_EQ(Hero().GetFacing(), -1);
        Play({{1, kPadY, -1.0f}});
        EXPECT_EQ(State(), "EvasiveDash");
        EXPECT_LT(Hero().GetHorizontalSpeed(), 0.0f);
    }

    // A tap of jump from the ground rises about 1.6.
    void JumpsFromTheGround()
    {
        ASSERT_TRUE(RunUntil("Idle", 240));
        Settle();
        const float ground = Y();
        EXPECT_GT(Apex({{1, kPadA}}, 40) - ground, 1.0f);
    }

    void DashesFromTheGround()
    {
        ASSERT_TRUE(State() == "Walking" || State() == "Idle") << State();
        Play({{1, kPadY}});
        EXPECT_EQ(State(), "EvasiveDash");
    }

    void WalksAndJumps()
    {
        const float x = X();
        Play({{60, 0, 1.0f}});
        EXPECT_GT(X() - x, 2.0f);
        JumpsFromTheGround();
    }
};

TEST_F(StateCarryOverTest, TheHeroStillTurnsJumpsAndDashesAfterEachTransition)
{
    struct Case {
        const char* name;
        std::function<void()> leadIn;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"slide off the ledge block into a fall",
         [this] {
             StartOnFloor(LevelAt(-7.5f, 4.0f));
             Progress().SetLevelEvasiveDash(1);
             Play({{5, kPadDPadDown}});
             Pad().Set(kPadDPadDown | kPadA);
             ASSERT_TRUE(RunUntil("Falling", 60));
         },
         [this] { TurnsAndDashesBackInTheAir(); }},
        {"double jump and dash on the same frame",
         [this] {
             StartOnFloor(LevelAt(-2.0f, 1.0f));
             Progress().SetLevelEvasiveDash(1);
             Progress().SetLevelDoubleJump(1);
             Play({{3, kPadA}, {5, 0}});
             ASSERT_EQ(State(), "Jumping");
             // As a mid-air blast leaves it.
             Hero().SetDoubleJumpAvailable(true);
             Play({{1, kPadA | kPadY}});
             ASSERT_EQ(State(), "EvasiveDash");
         },
         [this] { JumpsFromTheGround(); }},
        {"dash refused crouched under a low ceiling",
         [this] {
             // A ceiling 1.2 above the floor from x -0.5 to 2.5: room to crouch, not to stand.
             std::string level = LevelAt(-2.0f, 1.0f);
             const std::string collision = "collision test_room.col\n";
             level.insert(level.find(collision) + collision.size(), "box 1 1.45 3 0.5\n");
             StartOnFloor(level);
             Progress().SetLevelEvasiveDash(1);
             Play({{5, kPadDPadDown}, {3, kPadDPadDown | kPadA}});
             Pad().Set(kPadDPadDown);
             ASSERT_TRUE(RunUntil("Crouch", 120));
             ASSERT_LT(X(), 2.5f);
             Play({{1, kPadDPadDown | kPadY}, {1, kPadDPadDown}});
             ASSERT_EQ(State(), "Crouch");
             // A slide with down let go carries the hero out from under the ceiling, well within a cooldown.
             Play({{1, kPadA}});
             ASSERT_TRUE(RunUntil("Walking", 60));
             ASSERT_GT(X(), 2.5f);
         },
         [this] { DashesFromTheGround(); }},
        {"death while a detonation lifts the hero",
         [this] {
             StartOnFloor(LevelAt(-2.0f, 1.0f));
             // A checkpoint where the hero stands: the respawn needs no drop to the floor.
             Hero().SaveCheckpoint(Hero().GetPosition(), Hero().GetParent().GetId());
             WaitForFullGauge();
             Play({{1, kPadB}, {3, 0}});
             ASSERT_EQ(State(), "Jumping");
             ASSERT_GT(Hero().GetVerticalSpeed(), 0.0f);
             Hero().GetExplosionMeter()->SetCharge(-90.0f);
             Hero().TakeDamage(10.0f, PlayerCharacter::kDamageOther, Hero().GetPosition());
             Frame();
             ASSERT_EQ(State(), "DeathAir");
             for (int i = 0; i < 600 && !app->IsGamePaused(); ++i)
                 Frame();
             auto& kit = static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit());
             ASSERT_TRUE(kit.CallOut(CCDeathBase::kGameOverMovie, "End_Movie"));
             ASSERT_TRUE(RunUntil("Idle", 5));
             Frame(30);
         },
         [this] { WalksAndJumps(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.leadIn();
        c.check();
    }
}

} // namespace
} // namespace hxTest
