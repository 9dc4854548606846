// The demo data's types of the enemies that patrol a platform and of the boss, compiled into the
// test level.
#include "GameFixture.h"

#include "Characters/AI/AICharacterGrunt.h"
#include "Characters/AI/AICharacterGulpatron.h"
#include "Characters/AI/AICharacterRhino.h"
#include "Objects/MapObjects/PickUp.h"

#include <fstream>
#include <sstream>
#include <string>

namespace hxTest {
namespace {

class EnemyTypesTest : public GameFixture {};

TEST_F(EnemyTypesTest, TheTypesMakeAMiteAndRhinosThatPatrol)
{
    // The type list is read whole and joined to the test level's text, so the types under test are
    // the ones in the data and not copies of them.
    std::ifstream in(HX_LEVEL_SOURCES "/types.lvl");
    std::ostringstream types;
    types << in.rdbuf();
    StartTestLevel(std::string(kTestLevel) + types.str() +
                   "object mite m Position=12,0.5,0\n"
                   "object rhino r Position=14,0.5,0\n"
                   "object rhino_blue b Position=16,0.6,0\n");
    // Thirty frames let the enemies get going before their state is looked at.
    Frame(30);
    AICharacterGrunt* mite = Find<AICharacterGrunt>("m");
    ASSERT_NE(mite, nullptr);
    EXPECT_STREQ(mite->GetStateName(), "Patrolling");
    EXPECT_GT(mite->GetHealth(), 0.0f);
    // Both rhinos are the same class and differ only by the type they were made from, so one loop
    // serves for both.
    for (const char* name : {"r", "b"}) {
        AICharacterRhino* rhino = Find<AICharacterRhino>(name);
        ASSERT_NE(rhino, nullptr) << name;
        EXPECT_STREQ(rhino->GetStateName(), "Patrolling") << name;
        EXPECT_GT(rhino->GetHealth(), 0.0f) << name;
    }
    // Only the scale is checked here, not the sound: it must be above 1, so a blue rhino of plain
    // size fails.
    EXPECT_GT(Find<AICharacterRhino>("b")->GetScale().x, 1.0f) << "the blue one calls out in its own voice";
}

TEST_F(EnemyTypesTest, TheBossComesWithItsBladeAndEachAbilityPickUpGivesItsAbility)
{
    // Ties a type name in the data to the kind of pick-up that its object must report.
    struct Drop {
        const char* type;
        std::int32_t kind;
    };
    const Drop drops[] = {{"PickUpDoubleJump", PickUp::kEnableDoubleJump},
                          {"PickUpAimMode", PickUp::kEnableAimMode},
                          {"PickUpBoost", PickUp::kEnableBoost},
                          {"PickUpDash", PickUp::kEnableEvasiveDash},
                          {"PickUp3HitCombo", PickUp::kEnableThreeHitCombo},
                          {"PickUpExplosionShield", PickUp::kEnableExplosionShield}};
    std::string objects = "object gulpatron boss Position=12,2.5,0\n";
    // The position is stepped before it is written, so the six pick-ups stand at x = -14, -12 and
    // so on up to -4, in the order of the table.
    float x = -16.0f;
    for (const Drop& drop : drops)
        objects += std::string("object ") + drop.type + " " + drop.type + "_1 Position=" + std::to_string(x += 2.0f) +
                   ",8,0\n";
    std::ifstream in(HX_LEVEL_SOURCES "/types.lvl");
    std::ostringstream types;
    types << in.rdbuf();
    StartTestLevel(std::string(kTestLevel) + types.str() + objects);
    Frame();
    ASSERT_NE(Find<AICharacterGulpatron>("boss"), nullptr);
    // The object line above asks only for the boss. The blade is looked for under the boss's own
    // name with "_blade" added, so renaming the boss in the text means renaming it here too.
    EXPECT_NE(Find<Actor>("boss_blade"), nullptr);
    for (const Drop& drop : drops) {
        // The name is put together just as in the object line, type plus "_1", so the two must
        // change together.
        const PickUp* pickUp = Find<PickUp>((std::string(drop.type) + "_1").c_str());
        ASSERT_NE(pickUp, nullptr) << drop.type;
        EXPECT_EQ(pickUp->GetKind(), drop.kind) << drop.type;
    }
}

} // namespace
} // namespace hxTest
