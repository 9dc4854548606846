// The game's object types the hero makes, compiled from the demo data's own type list into the test level.
#include "GameFixture.h"
#include "GameTypes.h"

#include "Objects/Actor/Actor.h"
#include "Objects/Light/Light.h"

namespace hxTest {
namespace {

class HeroTypesTest : public GameFixture {};

TEST_F(HeroTypesTest, TheHerosBlastLightsTheRoomAndItsDashHasShockwaves)
{
    const std::string types = GameTypes();
    ASSERT_NE(types.find("PlayerVariablesBasic"), std::string::npos);
    StartTestLevel(kTestLevel + types);
    ASSERT_STREQ(CurrentState(), "LevelState");
    for (const char* prop : {"Evasive_Prop_L", "Evasive_Prop_R"})
        EXPECT_NE(Find<Actor>(prop), nullptr) << prop;

    Frame(30);
    Play({{1, kPadB}});
    Frame();
    EXPECT_NE(Find<Light>("PlayerObject_el"), nullptr);
}

} // namespace
} // namespace hxTest
