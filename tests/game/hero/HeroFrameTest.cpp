// The hero's frame on the test level: what runs, in which order and when it is skipped.
#include "HeroFixture.h"

namespace hxTest {
namespace {

class HeroFrameTest : public HeroFixture {};

TEST_F(HeroFrameTest, TheHeroLandsOnTheFloorAndWalks)
{
    EXPECT_TRUE(Hero().IsOnGround());
    EXPECT_STREQ(Hero().GetStateName(), "Idle");
    EXPECT_NEAR(Hero().GetPosition().y, PlayerCharacter::kStandingHeight * 0.5f, PlayerCharacter::kSkin);
    const float x = Hero().GetPosition().x;
    Play({{30, 0, 1.0f}});
    EXPECT_GT(Hero().GetPosition().x, x + 1.0f);
    EXPECT_EQ(Hero().GetFacing(), 1);
}

} // namespace
} // namespace hxTest
