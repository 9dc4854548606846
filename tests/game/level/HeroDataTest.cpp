// The hero on the demo data the build compiles: its figure, animations and test level.
#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "hxrender/Model/Model.h"

#include <filesystem>

namespace hxTest {
namespace {

// The test level, the game's types and the hero's pack and effect, copied from the demo data below a
// scratch folder (the game's file devices take roots below the working folder).
class HeroDataTest : public GameFixture {
protected:
    void SetUp() override
    {
        for (const char* file :
             {"test.inf", "test.pak", "test_room.pak", "vexaroon.omt", "vexaroon.pak", "effect/character.kfx"}) {
            std::filesystem::create_directories((std::filesystem::path(mData.Name()) / file).parent_path());
            std::filesystem::copy_file(std::filesystem::path(HX_DEMO_DATA) / file,
                                       std::filesystem::path(mData.Name()) / file);
        }
        RunOptions options = Headless();
        options.testRun = true;
        mPadInput = true;
        StartGame(options, {}, mData.Name());
        Frame();
    }

    ScratchDir mData;
};

TEST_F(HeroDataTest, TheHeroRunsOnItsSkinnedFigure)
{
    ASSERT_STREQ(CurrentState(), "LevelState");
    PlayerCharacter* hero = GetPlayerCharacter();
    ASSERT_NE(hero, nullptr);
    // "Vr_Head" is the fifth joint of the figure.
    EXPECT_EQ(hero->GetHeadJoint(), 4);
    EXPECT_NEAR(hero->GetAnimationDuration(5), 0.4f, 1e-4f); // "vrn_run"
    EXPECT_FLOAT_EQ(hero->GetAnimationDuration(13), 0.0f);   // "vrn_jump_pose", one frame

    // Left from the spawn point, where nothing is in the way for a while.
    Frame(30);
    const float start = hero->GetPosition().x;
    Pad().Set(0, -1.0f);
    Frame(30);
    EXPECT_LT(hero->GetPosition().x, start - 1.0f);
    EXPECT_TRUE(hero->IsAnimationPlaying(4) || hero->IsAnimationPlaying(5) || hero->IsAnimationPlaying(6))
        << hero->GetCurrentAnimation();
    ASSERT_NE(hero->GetModel(), nullptr);
    EXPECT_EQ(hero->GetModel()->GetBoneCount(), 13u);
}

} // namespace
} // namespace hxTest
