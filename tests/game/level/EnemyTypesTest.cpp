// The demo data's types of the enemies that patrol a platform, compiled into the test level.
#include "GameFixture.h"

#include "Characters/AI/AICharacterGrunt.h"
#include "Characters/AI/AICharacterRhino.h"

#include <fstream>
#include <sstream>

namespace hxTest {
namespace {

class EnemyTypesTest : public GameFixture {};

TEST_F(EnemyTypesTest, TheTypesMakeAMiteAndRhinosThatPatrol)
{
    std::ifstream in(HX_LEVEL_SOURCES "/types.lvl");
    std::ostringstream types;
    types << in.rdbuf();
    StartTestLevel(std::string(kTestLevel) + types.str() +
                   "object mite m Position=12,0.5,0\n"
                   "object rhino r Position=14,0.5,0\n"
                   "object rhino_blue b Position=16,0.6,0\n");
    Frame(30);
    AICharacterGrunt* mite = Find<AICharacterGrunt>("m");
    ASSERT_NE(mite, nullptr);
    EXPECT_STREQ(mite->GetStateName(), "Patrolling");
    EXPECT_GT(mite->GetHealth(), 0.0f);
    for (const char* name : {"r", "b"}) {
        AICharacterRhino* rhino = Find<AICharacterRhino>(name);
        ASSERT_NE(rhino, nullptr) << name;
        EXPECT_STREQ(rhino->GetStateName(), "Patrolling") << name;
        EXPECT_GT(rhino->GetHealth(), 0.0f) << name;
    }
    EXPECT_GT(Find<AICharacterRhino>("b")->GetScale().x, 1.0f) << "the blue one calls out in its own voice";
}

} // namespace
} // namespace hxTest
