// The hero on floors of one box of any length: it stands, runs and lands as on a short one.
#include "states/HeroStatesFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hxTest {
namespace {

class LongFloorTest : public HeroStatesTest {
protected:
    // What a scripted walk and jump show of the floor under the hero.
    struct Walk {
        float restY = 0.0f;   // standing after the fall from the spawn point
        float runX = 0.0f;    // after the run
        float runLowY = 0.0f; // the lowest centre while running
        float stopX = 0.0f;   // standing again after letting go
        float apexY = 0.0f;   // the top of the jump
        int airFrames = 0;    // from the jump until the hero stands again
        float landedY = 0.0f; // standing after the landing
    };

    // A level whose floor is one box of the given length, its top at y 0 and its centre at x 0;
    // the hero falls from a metre above the floor near its left end.
    static std::string FloorLevel(float length)
    {
        return "level test pak=test\nroom test_room pak=test_room\n"
               "object PlayerSpawnPoint test_spawn Position=-4,1,0\ncollision test_room.col\nbox 0 -1 " +
               std::to_string(length) + " 2\n";
    }

    Walk WalkOn(float length)
    {
        TearDown();
        StartTestLevel(FloorLevel(length));
        RunOptions options = app->GetRunOptions();
        options.fixedDt = kFrameTime;
        app->SetRunOptions(options);
        Walk walk;
        if (GetPlayerCharacter() == nullptr) {
            ADD_FAILURE() << "no hero on the floor of " << length;
            return walk;
        }
        Settle();
        walk.restY = Y();
        walk.runLowY = Y();
        Pad().Set(0, 1.0f);
        for (int i = 0; i < 36; ++i) {
            Frame();
            walk.runLowY = std::min(walk.runLowY, Y());
        }
        walk.runX = X();
        Pad().Set(0);
        Settle();
        walk.stopX = X();
        walk.apexY = Apex({{10, kPadA}}, 0);
        for (; walk.airFrames < 240 && State() != "Idle"; ++walk.airFrames) {
            Frame();
            walk.apexY = std::max(walk.apexY, Y());
        }
        Frame(30);
        walk.landedY = Y();
        return walk;
    }
};

TEST_F(LongFloorTest, TheHeroStandsRunsAndLandsOnALongFloorAsOnAShortOne)
{
    constexpr float kTolerance = 0.005f;
    const Walk shortFloor = WalkOn(10.0f);
    EXPECT_NEAR(shortFloor.restY, kStandingY, PlayerCharacter::kSkin);
    // The run stays on the short floor.
    EXPECT_GT(shortFloor.runX, -1.0f);
    EXPECT_LT(shortFloor.stopX, 5.0f - PlayerCharacter::kWidth);
    EXPECT_GT(shortFloor.apexY, shortFloor.restY + 1.0f);
    for (float length : {100.0f, 600.0f, 2000.0f}) {
        const Walk walk = WalkOn(length);
        EXPECT_NEAR(walk.restY, shortFloor.restY, kTolerance) << length;
        EXPECT_NEAR(walk.runX, shortFloor.runX, kTolerance) << length;
        EXPECT_NEAR(walk.runLowY, shortFloor.runLowY, kTolerance) << length;
        EXPECT_NEAR(walk.stopX, shortFloor.stopX, kTolerance) << length;
        EXPECT_NEAR(walk.apexY, shortFloor.apexY, kTolerance) << length;
        EXPECT_EQ(walk.airFrames, shortFloor.airFrames) << length;
        EXPECT_NEAR(walk.landedY, shortFloor.landedY, kTolerance) << length;
    }
}

} // namespace
} // namespace hxTest
