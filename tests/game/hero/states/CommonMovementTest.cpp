// The movement every state shares: steps, still bodies and landing on one-way platforms.
#include "HeroStatesFixture.h"

#include "Characters/Player/States/PlayerStates.h"

#include <string>

namespace hxTest {
namespace {

// Checks movement that does not depend on one particular state, partly by playing frames and
// partly by handing a move straight to the current state's ResolveMovement. StartOnFloor builds a
// fresh game for each case, so neither the hero nor its state may be kept from one case to the
// next.
class CommonMovementTest : public HeroStatesTest {
protected:
    PlayerCharacter::BasePlayerState& Current()
    {
        return *static_cast<PlayerCharacter::BasePlayerState*>(Hero().GetStateMachine().GetCurrentState());
    }
};

TEST_F(CommonMovementTest, WithInputOffTheHeroStaysPutWhateverItsSpeeds)
{
    StartOnFloor();
    const Vector3 before = Hero().GetPosition();
    Hero().SetInputEnabled(false);
    for (int i = 0; i < 10; ++i) {
        Hero().mHorizontalSpeed = 5.0f;
        Hero().mVerticalSpeed = 5.0f;
        Frame();
        EXPECT_FLOAT_EQ(Hero().GetVerticalSpeed(), 0.0f);
    }
    EXPECT_FLOAT_EQ(X(), before.x);
    EXPECT_FLOAT_EQ(Y(), before.y);
}

TEST_F(CommonMovementTest, WalkingClimbsLowStepsAndStopsAtHighOnes)
{
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case& c : {Case{0.05f, true}, Case{0.2f, false}}) {
        std::string level = kTestLevel;
        const std::string collision = "collision test_room.col\n";
        // The box is given by centre and size: centred at x 3 and 2 wide, its near face is at x 2,
        // and a centre at half its height rests it on the floor. A blocked hero's centre cannot
        // pass x 2.
        level.insert(level.find(collision) + collision.size(),
                     "box 3 " + std::to_string(c.height * 0.5f) + " 2 " + std::to_string(c.height) + "\n");
        StartOnFloor(level);
        Play({{90, 0, 1.0f}});
        EXPECT_EQ(X() > 2.0f, c.climbs) << c.height;
    }
}

TEST_F(CommonMovementTest, AHeroLandsOnAOneWayPlatformByItsCurrentBodysHeight)
{
    struct Case {
        int pose;
        float halfHeight;
    };
    for (const Case& c : {Case{PlayerCharacter::kPoseStanding, 0.75f}, Case{PlayerCharacter::kPoseCrouched, 0.425f}}) {
        StartOnFloor();
        ASSERT_EQ(State(), "Idle");
        Hero().SetBodyPose(c.pose);
        // The platform's top is at 3.25 and the feet start 0.2 above it. Crouched, the centre
        // starts at 3.875; measured with the standing 0.75, the feet would seem to be at 3.125,
        // already below the top, and the platform would not hold.
        const Vector3 from(4.0f, 3.25f + c.halfHeight + 0.2f, 0.0f);
        Vector3 to(4.0f, 2.5f, 0.0f);
        // The platform holds only feet above its top.
        Hero().SetPosition(from);
        EXPECT_TRUE(Current().ResolveMovement(from, to)) << c.pose;
        EXPECT_NEAR(to.y, 3.25f + c.halfHeight, 1e-3f) << c.pose;
    }
}

} // namespace
} // namespace hxTest
