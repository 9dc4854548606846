// The game's loading screen through the real kit: the demo data's movie is shown, told its texts,
// and its own report ends the screen.
#include "GameFixture.h"
#include "GameStates/BootStates.h"
#include "ScratchDir.h"

#include <fstream>
#include <iterator>

namespace hxTest {
namespace {

class LoadingStateTest : public GameFixture {};

TEST_F(LoadingStateTest, TheLoadingMovieEndsTheLoadingScreenOnItsLastFrame)
{
    ScratchDir data;
    std::ifstream built(HX_DEMO_DATA "/flashfx/loading_01.ffx", std::ios::binary);
    data.Write("flashfx/loading_01.ffx", std::vector<std::uint8_t>(std::istreambuf_iterator<char>(built), {}));
    RunOptions options = Headless();
    options.testRun = true;
    UseRealUiKit();
    StartGame(options, {}, data.Name());
    Frame();
    app->ChangeState("LevelLoadState");
    Frame();
    ASSERT_STREQ(CurrentState(), "LevelLoadState");
    ASSERT_FALSE(Logged("did not load")) << "the movie played";
    Frame(116);
    EXPECT_STREQ(CurrentState(), "LevelLoadState");
    Frame(4);
    EXPECT_STREQ(CurrentState(), "LevelState") << "the movie reported the end of loading";
}

} // namespace
} // namespace hxTest
