// The loading screen, the story movies' road and the end of a test run.
#include "CaseName.h"
#include "GameFixture.h"
#include "GameStates/BootStates.h"
#include "Input/InputSample.h"
#include "ScratchDir.h"
#include "UI/VexaroonFlashPlayer.h"
#include "platform/uikit/fake/FakeKit.h"
#include "tools/stringtable/StringTableWriter.h"

#include <filesystem>
#include <set>
#include <string>

namespace {

// The parameterised suites below derive from this fixture too, so a change to a helper here
// reaches the movie, test run, replay and recording cases as well.
class LevelLoadTest : public hxTest::GameFixture {
protected:
    // Takes the options by value, so forcing testRun leaves the caller's copy alone. The extra
    // frame after StartGame is run before a test asks for its own state changes.
    void StartInLevel(RunOptions options = Headless())
    {
        options.testRun = true;
        StartGame(options);
        Frame();
    }
    // The cast is unchecked: call this only after StartGame has made the app, and only while its
    // player runs on the fake kit.
    hxUiKit::FakeKit& Kit() { return static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit()); }
    // Also an unchecked cast, valid only while LevelLoadState is the current state. That is why
    // the page is read after the state change has had its frame.
    LevelLoadState& Loading() { return *static_cast<LevelLoadState*>(app->GetCurrentState()); }
    // Frames until the game's update asks to stop (at most 100); how many it took.
    int RunToTheEnd()
    {
        // The frame that asks to stop is counted too, so a run that stops on its tenth frame
        // answers 10. At the cap of 100 mLastUpdate is still 1, which is how callers tell a run
        // that ended from one that was cut off here.
        int updates = 0;
        do {
            Frame();
            ++updates;
        } while (mLastUpdate == 1 && updates < 100);
        return updates;
    }
};

TEST_F(LevelLoadTest, LoadingScreenShowsAHelpPageAndWaitsForItsMovie)
{
    StartInLevel();
    // Holds the distinct pages seen over the forty loads. The check at the end needs two different
    // ones, not every page.
    std::set<int> pages;
    for (int load = 0; load < 40; ++load) {
        app->ChangeState("LevelLoadState");
        Frame(3);
        // Must stop the test on failure, because Loading() casts the current state without
        // checking it. Three frames without a call from the movie also show that the state waits.
        ASSERT_STREQ(CurrentState(), "LevelLoadState");
        const int page = Loading().GetHelpPage();
        ASSERT_GE(page, 0);
        ASSERT_LT(page, LevelLoadState::kHelpPageCount);
        pages.insert(page);
        // Plays the movie's part by making its finishing call; the next frame then moves on to the
        // level.
        ASSERT_TRUE(Kit().CallOut("loading_01.ffx", "Loading_Finished"));
        Frame();
        ASSERT_STREQ(CurrentState(), "LevelState");
    }
    EXPECT_GT(pages.size(), 1u) << "a page is chosen anew on every load";
    // Checked after forty loads, so a movie left playing or loaded by even one of them would show
    // here.
    EXPECT_EQ(Kit().GetPlayingCount(), 0u);
    EXPECT_EQ(Kit().GetLoadedCount(), 0u);
}

TEST_F(LevelLoadTest, LoadingTextIsTheLoadingTitleAndTheHelpPage)
{
    // An English table with the title and a text for each help page.
    hxTools::StringTableWriter table;
    table.AddUTF8("cSTRING_LOADING", "Loading");
    // Each page gets its own text, Help0, Help1 and so on, so the text sent to the movie tells
    // which page was chosen.
    for (int page = 0; page < LevelLoadState::kHelpPageCount; ++page)
        table.AddUTF8(LevelLoadState::kHelpPages[page], ("Help" + std::to_string(page)).c_str());
    hxTest::ScratchDir data;
    // The table has to be on disk before StartGame, which is given this folder's name below.
    data.Write("strings/english.str", table.Build());
    RunOptions options = Headless();
    options.testRun = true;
    StartGame(options, {}, data.Name());
    Frame();

    for (int load = 0; load < 3; ++load) {
        // Without this, the call recorded by an earlier load that chose the same page would
        // satisfy the check.
        Kit().ClearCalls();
        app->ChangeState("LevelLoadState");
        Frame();
        // Built after the frame because the page is known only once the state is entered. For page
        // 2 the call ends in "Loading" "Help2".
        const std::string expected =
            "Invoke loading_01.ffx SetLoadingText \"Loading\" \"Help" + std::to_string(Loading().GetHelpPage()) + "\"";
        EXPECT_TRUE(Kit().WasCalled(expected)) << expected;
        // Leaves the loading screen without the movie's finishing call, so that the next round
        // enters it afresh.
        app->ChangeState("LevelState");
        Frame();
    }
}

TEST_F(LevelLoadTest, AMissingLoadingMovieDoesNotHoldTheLoad)
{
    StartInLevel();
    // No finishing call is made in this test, as there is no movie to make it; the state has to
    // move on by itself within the two frames.
    Kit().SetMissing("loading_01.ffx");
    app->ChangeState("LevelLoadState");
    Frame(2);
    EXPECT_STREQ(CurrentState(), "LevelState");
    EXPECT_TRUE(Logged("ERROR!  The loading movie loading_01.ffx did not load"));
}

TEST_F(LevelLoadTest, OpeningMovieLeadsToTheLoadingScreenOnce)
{
    StartInLevel();
    // The pending number must be set before StartLevelLoad, as it is what sends the load through
    // the movie first.
    app->SetPendingCutscene(1);
    app->StartLevelLoad();
    Frame();
    EXPECT_STREQ(CurrentState(), "CutsceneState");
    // The boost is in force only around the movie: 0.009 while it plays and back to 0 once the
    // loading screen is reached.
    EXPECT_EQ(app->GetFlashTimeBoost(), 0.009f);
    ASSERT_TRUE(Kit().CallOut("pc_cutscene1.ffx", "CutsceneFinished"));
    Frame();
    EXPECT_STREQ(CurrentState(), "LevelLoadState");
    EXPECT_EQ(app->GetPendingCutscene(), 0);
    EXPECT_EQ(app->GetFlashTimeBoost(), 0.0f);
}

TEST_F(LevelLoadTest, LaterStoryMoviesReturnToTheFrontEnd)
{
    StartInLevel();
    // Enters the movie state directly instead of through StartLevelLoad, since this movie does not
    // lead into a level load.
    app->SetPendingCutscene(3);
    app->ChangeState("CutsceneState");
    Frame();
    ASSERT_TRUE(Kit().CallOut("pc_cutscene3.ffx", "CutsceneFinished"));
    Frame();
    EXPECT_STREQ(CurrentState(), "FrontEndState");
}

struct StoryMovieCase {
    const char* name;
    std::int32_t cutscene;
    const char* next; // where the game rests a few frames after the movie
};

class StoryMovieTest : public LevelLoadTest, public ::testing::WithParamInterface<StoryMovieCase> {};

TEST_P(StoryMovieTest, EveryStoryMovieLeadsOnAndIsPlayedOnce)
{
    const StoryMovieCase& c = GetParam();
    StartInLevel();
    app->SetPendingCutscene(c.cutscene);
    app->ChangeState("CutsceneState");
    Frame();
    EXPECT_STREQ(CurrentState(), "CutsceneState");
    // Four further frames without a call from the movie, so a state that left on its own after a
    // short time would be caught.
    Frame(4);
    EXPECT_STREQ(CurrentState(), "CutsceneState") << "the state waits for its movie";
    ASSERT_TRUE(Kit().CallOut(CutsceneState::GetMovieName(c.cutscene), "CutsceneFinished"));
    // Several frames rather than one, so that the state checked is where the game settles and not
    // one it passes through. The opening movie's case rests in LevelLoadState because nothing
    // makes the loading movie's finishing call.
    Frame(4);
    EXPECT_STREQ(CurrentState(), c.next);
    EXPECT_EQ(app->GetPendingCutscene(), 0);
    EXPECT_EQ(app->GetFlashTimeBoost(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Movies, StoryMovieTest,
                         ::testing::Values(StoryMovieCase{"Opening", 1, "LevelLoadState"},
                                           StoryMovieCase{"SecondWorld", 2, "FrontEndState"},
                                           StoryMovieCase{"ThirdWorld", 3, "FrontEndState"},
                                           StoryMovieCase{"Final", 4, "FrontEndState"}),
                         hxTest::CaseName());

struct TestRunCase {
    const char* name;
    bool harness; // a replay of the input recording, or the test run alone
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
    options.harness = c.harness;
    // Lies between two frame ends, so that small rounding errors in the summed time cannot move
    // the end to a neighbouring frame.
    options.duration = 0.51f;
    options.frames = c.frames;
    options.resultsDir = dir.Name() + "/results";
    // A plain file with the folder's name keeps the folder from being created, which makes the
    // results unwritable even for a privileged user.
    if (!c.writable)
        dir.Write("results", std::string("a file where the folder should be"));
    StartGame(options);
    EXPECT_EQ(RunToTheEnd(), c.updates) << "the run ends on the first frame past its duration";
    EXPECT_EQ(app->GetExitStatus(), c.exitStatus);
    // The content is compared only for runs that succeed; the list is empty but must still be a
    // complete document.
    if (c.writable && c.exitStatus == 0) {
        EXPECT_EQ(dir.Read("results/test_results.xml"), "<ObjectList>\n</ObjectList>");
    }
}

// The 31 updates fit a step of 1/60 s: 30 steps make 0.5 s, still short of 0.51, and 31 make about
// 0.517 s. The capped case stops at 10, before its duration, and so counts as failed.
INSTANTIATE_TEST_SUITE_P(Results, TestRunTest,
                         ::testing::Values(TestRunCase{"Written", true, true, 0, 31, 0},
                                           TestRunCase{"WrittenWithoutTheHarness", false, true, 0, 31, 0},
                                           TestRunCase{"Unwritable", true, false, 0, 31, 1},
                                           TestRunCase{"CutShortByTheFrameCap", true, true, 10, 10, 1}),
                         hxTest::CaseName());

TEST_F(LevelLoadTest, ATestRunWhoseResultsCannotReachTheDiskFails)
{
    // On Linux this device opens normally but fails each write for lack of space, so the error
    // comes only when data is written or flushed. Systems without it skip the test.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    hxTest::ScratchDir dir;
    std::filesystem::create_directories(dir.Name() + "/results");
    // The link has to carry the exact name of the results file, and its folder must exist first.
    std::filesystem::create_symlink("/dev/full", dir.Name() + "/results/test_results.xml");
    RunOptions options = Headless();
    options.testRun = true;
    options.harness = true;
    options.duration = 0.11f;
    options.resultsDir = dir.Name() + "/results";
    StartGame(options);
    RunToTheEnd();
    // Rules out the 100-frame cap of RunToTheEnd, so the exit status below belongs to a finished
    // run.
    EXPECT_EQ(mLastUpdate, 0) << "the run ended by its duration";
    EXPECT_EQ(app->GetExitStatus(), 1);
    EXPECT_TRUE(Logged("ERROR!  Cannot write the test results"));
}

struct ReplayCase {
    const char* name;
    const char* recording; // "" none, "frames", "empty" or "backwards"
    int exitStatus;
};

class ReplayRunTest : public LevelLoadTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayRunTest, AReplayRunWithoutItsRecordingFails)
{
    const ReplayCase& c = GetParam();
    const std::string recording = c.recording;
    hxTest::ScratchDir dir;
    DemFrame frame;
    // A time above zero, so that the default frame placed after it in the "backwards" case steps
    // back in time.
    frame.time = 0.05f;
    frame.sample.analog[0] = 1.0f;
    if (recording == "frames")
        dir.Write("replay.dem", WriteDemFrames({frame}));
    // An existing file with no frames is accepted, unlike a missing one, so the two need separate
    // cases.
    if (recording == "empty")
        dir.Write("replay.dem", std::string());
    if (recording == "backwards")
        dir.Write("replay.dem", WriteDemFrames({frame, DemFrame{}}));
    RunOptions options = Headless();
    options.testRun = true;
    options.harness = true;
    // The level name picks both files: replay.dem is read and replay_results.xml is written.
    options.levelName = "replay";
    options.duration = 0.11f;
    options.resultsDir = dir.Name() + "/results";
    mPadInput = true; // the game's own mappers, so the replay mapper loads the recording
    StartGame(options, {}, dir.Name());
    RunToTheEnd();
    EXPECT_EQ(mLastUpdate, 0) << "the run ended by its duration";
    EXPECT_EQ(app->GetExitStatus(), c.exitStatus);
    // Compares two truths: the error must be logged in the failing cases and must be absent in the
    // passing ones.
    EXPECT_EQ(Logged("ERROR!  The replay run has no usable input recording host:replay.dem"), c.exitStatus != 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Name() + "/results/replay_results.xml")) << "the results are kept";
}

INSTANTIATE_TEST_SUITE_P(Recordings, ReplayRunTest,
                         ::testing::Values(ReplayCase{"Loaded", "frames", 0}, ReplayCase{"Empty", "empty", 0},
                                           ReplayCase{"Missing", "", 1}, ReplayCase{"Refused", "backwards", 1}),
                         hxTest::CaseName());

// WindowClosed is the one end where no update asks to stop; the test simply goes on to shut-down
// after its three frames.
enum class RunEnd { FrameCap, Quit, WindowClosed, Duration };

struct RecordingCase {
    const char* name;
    RunEnd end;
    const char* blocker; // what stands where the recording goes: "" none, "folder" or "full disk"
    int exitStatus;
};

class RecordingRunTest : public LevelLoadTest, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(RecordingRunTest, ARecordingIsWrittenOnceHoweverTheRunEnds)
{
    const RecordingCase& c = GetParam();
    const std::string blocker = c.blocker;
    if (blocker == "full disk" && !std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    hxTest::ScratchDir dir;
    if (blocker == "folder")
        dir.Write("results", std::string("a file where the folder should be"));
    // Here the folder can be made and the file opened, so the failure comes at writing, later than
    // in the "folder" case.
    if (blocker == "full disk") {
        std::filesystem::create_directories(dir.Name() + "/results");
        std::filesystem::create_symlink("/dev/full", dir.Name() + "/results/harnessinput_test.xml");
    }
    RunOptions options = Headless();
    options.harness = true;
    options.record = true;
    // Sixty seconds keeps the duration from ending a run that is meant to end another way. The cap
    // of 5 leaves two frames to run after the first three.
    options.duration = c.end == RunEnd::Duration ? 0.11f : 60.0f;
    options.frames = c.end == RunEnd::FrameCap ? 5 : 0;
    options.resultsDir = dir.Name() + "/results";
    mPadInput = true; // the game's own mapper, which a recording run records from
    StartGame(options);
    Frame(3);
    if (c.end == RunEnd::Quit)
        app->RequestQuit();
    if (c.end != RunEnd::WindowClosed) {
        RunToTheEnd();
        EXPECT_EQ(mLastUpdate, 0) << "the run ended by itself";
    }
    const std::string recording = dir.Name() + "/results/harnessinput_test.xml";
    if (c.end == RunEnd::Duration && blocker.empty()) {
        // Written as the test run ends; shut-down does not write it again.
        EXPECT_EQ(dir.Read("results/harnessinput_test.xml"), "<InputList>\n</InputList>");
        // Removing the checked file makes a second write visible: if shut-down wrote again, the
        // file would be back.
        std::filesystem::remove(recording);
    }
    // The status is read after shut-down so that a recording that fails to be written there still
    // counts.
    app->Shutdown();
    EXPECT_EQ(app->GetExitStatus(), c.exitStatus);
    if (!blocker.empty()) {
        EXPECT_TRUE(Logged("ERROR!  Could not write the input recording"));
    } else if (c.end == RunEnd::Duration) {
        EXPECT_FALSE(std::filesystem::exists(recording));
    } else {
        EXPECT_EQ(dir.Read("results/harnessinput_test.xml"), "<InputList>\n</InputList>");
    }
    // Destroys the game while the scratch folder still exists; the folder is a local and goes at
    // the end of this body, before the fixture's members.
    app.reset();
}

INSTANTIATE_TEST_SUITE_P(Ends, RecordingRunTest,
                         ::testing::Values(RecordingCase{"FrameCap", RunEnd::FrameCap, "", 0},
                                           RecordingCase{"Quit", RunEnd::Quit, "", 0},
                                           RecordingCase{"WindowClosed", RunEnd::WindowClosed, "", 0},
                                           RecordingCase{"Duration", RunEnd::Duration, "", 0},
                                           RecordingCase{"FrameCapUnwritableFolder", RunEnd::FrameCap, "folder", 1},
                                           RecordingCase{"QuitOnAFullDisk", RunEnd::Quit, "full disk", 1},
                                           RecordingCase{"DurationOnAFullDisk", RunEnd::Duration, "full disk", 1}),
                         hxTest::CaseName());

} // namespace
