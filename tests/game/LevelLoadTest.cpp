// The loading screen, the story movies' road and the end of a test run.
#include "CaseName.h"
#include "GameFixture.h"
#include "GameStates/BootStates.h"
#include "ScratchDir.h"
#include "UI/VexaroonFlashPlayer.h"
#include "platform/uikit/fake/FakeKit.h"
#include "tools/stringtable/StringTableWriter.h"

#include <set>
#include <string>

namespace {

class LevelLoadTest : public hxTest::GameFixture {
protected:
    void StartInLevel(RunOptions options = Headless())
    {
        options.testRun = true;
        StartGame(options);
        Frame();
    }
    hxUiKit::FakeKit& Kit() { return static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit()); }
    LevelLoadState& Loading() { return *static_cast<LevelLoadState*>(app->GetCurrentState()); }
};

TEST_F(LevelLoadTest, LoadingScreenShowsAHelpPageAndWaitsForItsMovie)
{
    StartInLevel();
    std::set<int> pages;
    for (int load = 0; load < 40; ++load) {
        app->ChangeState("LevelLoadState");
        Frame(3);
        ASSERT_STREQ(CurrentState(), "LevelLoadState");
        const int page = Loading().GetHelpPage();
        ASSERT_GE(page, 0);
        ASSERT_LT(page, LevelLoadState::kHelpPageCount);
        pages.insert(page);
        ASSERT_TRUE(Kit().CallOut("loading_01.ffx", "Loading_Finished"));
        Frame();
        ASSERT_STREQ(CurrentState(), "LevelState");
    }
    EXPECT_GT(pages.size(), 1u) << "a page is chosen anew on every load";
    EXPECT_EQ(Kit().GetPlayingCount(), 0u);
    EXPECT_EQ(Kit().GetLoadedCount(), 0u);
}

TEST_F(LevelLoadTest, LoadingTextIsTheLoadingTitleAndTheHelpPage)
{
    // An English table with the title and a text for each help page.
    hxTools::StringTableWriter table;
    table.AddUTF8("cSTRING_LOADING", "Loading");
    for (int page = 0; page < LevelLoadState::kHelpPageCount; ++page)
        table.AddUTF8(LevelLoadState::kHelpPages[page], ("Help" + std::to_string(page)).c_str());
    hxTest::ScratchDir data;
    data.Write("strings/english.str", table.Build());
    RunOptions options = Headless();
    options.testRun = true;
    StartGame(options, {}, data.Name());
    Frame();

    for (int load = 0; load < 3; ++load) {
        Kit().ClearCalls();
        app->ChangeState("LevelLoadState");
        Frame();
        const std::string expected =
            "Invoke loading_01.ffx SetLoadingText \"Loading\" \"Help" + std::to_string(Loading().GetHelpPage()) + "\"";
        EXPECT_TRUE(Kit().WasCalled(expected)) << expected;
        app->ChangeState("LevelState");
        Frame();
    }
}

TEST_F(LevelLoadTest, AMissingLoadingMovieDoesNotHoldTheLoad)
{
    StartInLevel();
    Kit().SetMissing("loading_01.ffx");
    app->ChangeState("LevelLoadState");
    Frame(2);
    EXPECT_STREQ(CurrentState(), "LevelState");
    EXPECT_TRUE(Logged("ERROR!  The loading movie loading_01.ffx did not load"));
}

TEST_F(LevelLoadTest, OpeningMovieLeadsToTheLoadingScreenOnce)
{
    StartInLevel();
    app->SetPendingCutscene(1);
    app->StartLevelLoad();
    Frame();
    EXPECT_STREQ(CurrentState(), "CutsceneState");
    EXPECT_EQ(app->GetFlashTimeBoost(), 0.009f);
    Frame();
    EXPECT_STREQ(CurrentState(), "LevelLoadState");
    EXPECT_EQ(app->GetPendingCutscene(), 0);
    EXPECT_EQ(app->GetFlashTimeBoost(), 0.0f);
}

TEST_F(LevelLoadTest, LaterStoryMoviesReturnToTheFrontEnd)
{
    StartInLevel();
    app->SetPendingCutscene(3);
    app->ChangeState("CutsceneState");
    Frame(2);
    EXPECT_STREQ(CurrentState(), "FrontEndState");
}

struct TestRunCase {
    const char* name;
    bool writable;
    int frames;  // the frame cap; 0 for none
    int updates; // until the loop ends
    int exitStatus;
};

class TestRunTest : public LevelLoadTest, public ::testing::WithParamInterface<TestRunCase> {};

TEST_P(TestRunTest, TestRunEndsAfterItsDurationWithItsResults)
{
    const TestRunCase& c = GetParam();
    hxTest::ScratchDir dir;
    RunOptions options = Headless();
    options.testRun = true;
    options.harness = true;
    options.duration = 0.51f;
    options.frames = c.frames;
    options.resultsDir = dir.Name() + "/results";
    if (!c.writable)
        dir.Write("results", std::string("a file where the folder should be"));
    StartGame(options);
    int updates = 0;
    do {
        Frame();
        ++updates;
    } while (mLastUpdate == 1 && updates < 100);
    EXPECT_EQ(updates, c.updates) << "the run ends on the first frame past its duration";
    EXPECT_EQ(app->GetExitStatus(), c.exitStatus);
    if (c.writable && c.exitStatus == 0) {
        EXPECT_EQ(dir.Read("results/test_results.xml"), "<ObjectList>\n</ObjectList>");
    }
}

INSTANTIATE_TEST_SUITE_P(Results, TestRunTest,
                         ::testing::Values(TestRunCase{"Written", true, 0, 31, 0},
                                           TestRunCase{"Unwritable", false, 0, 31, 1},
                                           TestRunCase{"CutShortByTheFrameCap", true, 10, 10, 1}),
                         hxTest::CaseName());

} // namespace
