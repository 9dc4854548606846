// The cutscene player and the cutscene state: a story movie pauses the game and takes the input until
// it reports its end, its skip waits for the start button to be let go, and the opening movie leads on
// to the loading screen and the level.
#include "CaseName.h"
#include "Characters/Player/PlayerCharacter.h"
#include "GameFixture.h"
#include "GameStates/BootStates.h"
#include "ScratchDir.h"
#include "UI/CutscenePlayer.h"
#include "UI/VexaroonFlashPlayer.h"
#include "platform/uikit/fake/FakeKit.h"
#include "tools/level/LevelCompiler.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace hxTest {
namespace {

constexpr const char* kMovie = "pc_cutscene2.ffx";

class CutsceneTest : public GameFixture {
protected:
    // A player its test left alive goes with its movie, as its owner would let it go.
    void TearDown() override
    {
        if (app)
            Objects().DestroyObjectByName(CutscenePlayer::kObjectName);
        GameFixture::TearDown();
    }
    hxUiKit::FakeKit& Kit() { return static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit()); }
    CutscenePlayer* MakePlayer()
    {
        Objects().CreateObjectByName("CutscenePlayer", CutscenePlayer::kObjectName, 0);
        return Find<CutscenePlayer>(CutscenePlayer::kObjectName);
    }
    // The movie's call, and the game's answer as a bool (false when it answered nothing).
    bool Ask(const char* method)
    {
        hxUiKit::Value answer;
        EXPECT_TRUE(Kit().CallOut(kMovie, method, {}, &answer)) << method;
        return answer.type == hxUiKit::Value::Type::Boolean && answer.boolean;
    }
    // Copies movies of the demo data into a data folder.
    static void CopyBuiltMovies(const ScratchDir& data, std::initializer_list<const char*> movies)
    {
        for (const char* movie : movies) {
            std::ifstream built(std::string(HX_DEMO_DATA "/flashfx/") + movie, std::ios::binary);
            data.Write(std::string("flashfx/") + movie,
                       std::vector<std::uint8_t>(std::istreambuf_iterator<char>(built), {}));
        }
    }
    // Frames until the state changes (at most the limit); how many it took.
    int FramesInState(int limit)
    {
        const std::string state = CurrentState();
        int frames = 0;
        while (state == CurrentState() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(CutsceneTest, AMoviePausesTheGameAndTakesTheInputUntilItsPlayerIsDestroyed)
{
    StartTestLevel();
    CutscenePlayer* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsFinished()) << "nothing plays yet";
    const std::size_t playing = Kit().GetPlayingCount();
    player->Play(kMovie);
    EXPECT_EQ(app->IsPaused(), 1);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusCutscene);
    EXPECT_EQ(Kit().GetPlayingCount(), playing + 1);
    Frame(30);
    EXPECT_FALSE(player->IsFinished());

    Ask("CutsceneFinished");
    EXPECT_TRUE(player->IsFinished());
    Frame();
    EXPECT_EQ(app->IsPaused(), 1) << "the movie stays until its owner destroys the player";
    EXPECT_EQ(Kit().GetPlayingCount(), playing + 1);

    Objects().DestroyObjectByName(CutscenePlayer::kObjectName);
    EXPECT_EQ(app->IsPaused(), 0);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay);
    EXPECT_EQ(Kit().GetPlayingCount(), playing);
    EXPECT_FALSE(Kit().CallOut(kMovie, "GetConfirmPress")) << "the movie is gone";
}

// Pad A is both start and confirm; B is cancel.
TEST_F(CutsceneTest, ConfirmCountsOnlyOnceStartHasBeenLetGo)
{
    StartTestLevel();
    MakePlayer()->Play(kMovie);
    const struct {
        std::uint16_t buttons;
        const char* method;
        bool answer;
    } steps[] = {
        {kPadA, "GetConfirmPress", false}, // held from before the movie
        {kPadA, "GetStartPress", true},
        {kPadA, "GetConfirmPress", false},
        {kPadA, "GetStartPress", true},
        {kPadA, "GetConfirmPress", false}, // held throughout, start asked every frame
        {0, "GetConfirmPress", false},     // let go: the latch is set
        {kPadA, "GetConfirmPress", true},
        {kPadA, "GetConfirmPress", true},
        {kPadA, "GetStartPress", true}, // start asked again clears the latch
        {kPadA, "GetConfirmPress", false},
        {kPadB, "GetCancelPress", true},
        {kPadA, "GetConfirmPress", true}, // start was up at the last call
        {0, "GetCancelPress", false},
        {0, "GetStartPress", false},
    };
    int step = 0;
    for (const auto& s : steps) {
        Pad().Set(s.buttons);
        Frame(2); // two polls, so that a button down counts as held
        EXPECT_EQ(Ask(s.method), s.answer) << "step " << step << ": " << s.method;
        ++step;
    }
}

TEST_F(CutsceneTest, DestroyingAPlayerThatNeverPlayedChangesNeitherPauseNorFocus)
{
    StartTestLevel();
    app->SetPaused(1);
    app->SetInputFocus(VexaroonApp::kFocusMenus);
    ASSERT_NE(MakePlayer(), nullptr);
    Objects().DestroyObjectByName(CutscenePlayer::kObjectName);
    EXPECT_EQ(app->IsPaused(), 1);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusMenus);
}

TEST_F(CutsceneTest, AMovieThatDoesNotLoadIsSkippedWithoutPausingTheGame)
{
    StartTestLevel();
    Kit().SetMissing("pc_cutscene1.ffx");
    app->SetPendingCutscene(1);
    app->ChangeState("CutsceneState");
    Frame();
    ASSERT_STREQ(CurrentState(), "CutsceneState");
    EXPECT_TRUE(Logged("ERROR!  The cutscene movie pc_cutscene1.ffx did not load"));
    EXPECT_EQ(app->IsPaused(), 0);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay);
    Frame();
    EXPECT_STREQ(CurrentState(), "LevelLoadState") << "nothing waits for a movie that never plays";
    EXPECT_EQ(app->GetPendingCutscene(), 0);
    EXPECT_EQ(Kit().GetLoadedCount(), 1u) << "only the loading screen's movie";
}

TEST_F(CutsceneTest, WithoutAFlashUiThePlayerMakesOneFirst)
{
    StartTestLevel();
    app->DestroyFlashUI();
    CutscenePlayer* player = MakePlayer();
    player->Play(kMovie);
    ASSERT_NE(app->GetFlashPlayer(), nullptr);
    EXPECT_FALSE(player->IsFinished());
    EXPECT_TRUE(Kit().WasCalled(std::string("Load ") + kMovie));
}

// A plain run given the world's first level plays the opening movie, whose skip waits for the start
// press that began the run to be let go, then the loading screen, then the level.
TEST_F(CutsceneTest, TheFirstLevelNamedAtStartPlaysTheOpeningMovieThenTheLoadingScreen)
{
    ScratchDir data;
    std::string level = kTestLevel;
    level.replace(0, level.find('\n'), "level rodar_01 pak=rodar_01");
    LevelCompiler compiler;
    std::vector<LevelCompiler::OutputFile> files;
    std::string error;
    ASSERT_TRUE(compiler.Read(level, "rodar_01.lvl", error) && compiler.Build(files, error)) << error;
    for (const LevelCompiler::OutputFile& file : files)
        data.Write(file.name, file.bytes);
    CopyBuiltMovies(data, {"pc_cutscene1.ffx", "loading_01.ffx"});
    RunOptions options = Headless();
    options.levelName = "rodar_01";
    options.startInLevel = true;
    UseRealUiKit();
    mPadInput = true;
    StartGame(options, {}, data.Name());

    Pad().Set(kPadA); // still down from the start of the run
    Frame();
    ASSERT_STREQ(CurrentState(), "CutsceneState");
    ASSERT_FALSE(Logged("did not load"));
    EXPECT_EQ(app->IsPaused(), 1);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusCutscene);
    Frame(60);
    EXPECT_STREQ(CurrentState(), "CutsceneState") << "the held start press does not skip";
    Play({{4, 0}, {4, kPadA}});
    EXPECT_STREQ(CurrentState(), "LevelLoadState") << "a new press skips";
    EXPECT_EQ(app->GetPendingCutscene(), 0);
    EXPECT_EQ(app->IsPaused(), 0);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay);
    EXPECT_EQ(app->GetFlashTimeBoost(), 0.0f);

    FramesInState(200);
    EXPECT_STREQ(CurrentState(), "LevelState");
    EXPECT_NE(GetPlayerCharacter(), nullptr);
    EXPECT_EQ(Find<CutscenePlayer>(CutscenePlayer::kObjectName), nullptr);
}

struct StoryMovieCase {
    const char* name;
    std::int32_t cutscene;
};

class BuiltStoryMovieTest : public CutsceneTest, public ::testing::WithParamInterface<StoryMovieCase> {};

// Each built movie plays for a few seconds by itself and reports its end.
TEST_P(BuiltStoryMovieTest, EndsByItselfAfterAFewSeconds)
{
    const StoryMovieCase& c = GetParam();
    ScratchDir data;
    CopyBuiltMovies(data, {CutsceneState::GetMovieName(c.cutscene)});
    RunOptions options = Headless();
    options.testRun = true;
    UseRealUiKit();
    StartGame(options, {}, data.Name());
    Frame();
    app->SetPendingCutscene(c.cutscene);
    app->ChangeState("CutsceneState");
    Frame();
    ASSERT_STREQ(CurrentState(), "CutsceneState");
    ASSERT_FALSE(Logged("did not load"));
    const int frames = FramesInState(1000);
    EXPECT_GE(frames, 120) << "a few seconds";
    EXPECT_LE(frames, 300);
    EXPECT_STRNE(CurrentState(), "CutsceneState");
    EXPECT_EQ(app->GetPendingCutscene(), 0);
}

INSTANTIATE_TEST_SUITE_P(Movies, BuiltStoryMovieTest,
                         ::testing::Values(StoryMovieCase{"Opening", 1}, StoryMovieCase{"SecondWorld", 2},
                                           StoryMovieCase{"ThirdWorld", 3}, StoryMovieCase{"Final", 4}),
                         CaseName());

} // namespace
} // namespace hxTest
