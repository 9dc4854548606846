// Start-up, shut-down and the road through the states at boot and after a level.
#include "Analytics/PCAnalytics.h"
#include "CaseName.h"
#include "Characters/Player/PlayerCharacter.h"
#include "GameFixture.h"
#include "GameStates/FrontEndState.h"
#include "GameStates/SaveGameState.h"
#include "SaveGame/SaveGameManager.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxrender/Camera/OrbitCamera.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"
#include "platform/uikit/fake/FakeKit.h"

#include <string>
#include <vector>

namespace {

using hxTest::GameFixture;

class GameStartupTest : public GameFixture {
protected:
    // Lists the priorities in the order in which the renderer holds the viewports, so the tests
    // check the sorting as well as the set.
    std::vector<int> ViewportPriorities() const
    {
        std::vector<int> priorities;
        for (const ViewportBase* viewport : app->GetRenderer()->GetViewports())
            priorities.push_back(viewport->GetPriority());
        return priorities;
    }

    // The states entered, frame by frame, until the machine stays in one for a frame.
    std::vector<std::string> Road(int frames)
    {
        // Runs exactly the given number of frames and notes a state only when it differs from the
        // last one noted: two frames in one state count once, while a later return is listed
        // again.
        std::vector<std::string> road;
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (road.empty() || road.back() != CurrentState())
                road.emplace_back(CurrentState());
        }
        return road;
    }
};

TEST_F(GameStartupTest, StartUpMakesTheServicesAndShutDownReleasesThemAll)
{
    StartGame();
    ASSERT_NE(app->GetFlashPlayer(), nullptr);
    EXPECT_EQ(ViewportPriorities(), (std::vector<int>{0, 1, 2, 3, 6, 50}));
    EXPECT_EQ(app->GetSceneViewport()->GetCamera(), app->GetGameCamera());
    // Both draw through one camera, so a change to it affects the two alike.
    EXPECT_EQ(app->GetOverlayViewport()->GetCamera(), app->GetScreenViewport()->GetCamera());
    EXPECT_NE(hxGame::ObjectManager::GetInstance()->FindList("VexaroonApp::ExplodableObjects"), nullptr);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay);
    EXPECT_EQ(app->GetPhysicsWorld(), nullptr);
    EXPECT_EQ(app->GetCurrentState(), nullptr) << "the first state waits for the first update";

    // The front end is reached first so that shut-down has a physics world to release as well,
    // which did not exist right after the start.
    Frame(6); // into the front end, which makes a physics world and a new Flash UI
    EXPECT_NE(app->GetPhysicsWorld(), nullptr);
    // Called directly, so that the app object outlives its services and its getters can be seen to
    // return null.
    app->Shutdown();
    EXPECT_EQ(app->GetFlashPlayer(), nullptr);
    EXPECT_EQ(app->GetPhysicsWorld(), nullptr);
    EXPECT_EQ(app->GetRenderer(), nullptr);
    EXPECT_EQ(app->GetDisplayDevice(), nullptr);
    EXPECT_EQ(hxGame::ObjectManager::GetInstance(), nullptr);
    // Nothing stays subscribed: a message after shut-down reaches no freed object.
    MessageHub::GetInstance().Send(CRC32String("WindowLostFocus"), 0, 0);
    // The hub outlives the game, so a handler left behind would still be called here.
    MessageHub::GetInstance().Send(CRC32String("SaveGame:Event:AutoSave"), 0, 0);
    // Destroys the app after its explicit shut-down, so the destructor has to cope with services
    // already gone.
    app.reset();
}

TEST_F(GameStartupTest, ALevelNamedAtStartIsPlayedInItsWorld)
{
    // Levels are numbered across the worlds, so "duziz_02" is 5 and "Squall_04" is 11. The
    // cutscene is the one the level's end leads to, as nothing is completed yet.
    const struct {
        const char* name;
        bool testRun;
        std::int32_t world, level, cutscene;
    } cases[] = {
        {"duziz_02", false, 1, 5, 0},
        {"Squall_04", false, 2, 11, 4},
        {"rodar_01", false, 0, 0, 1},
        // A test run plays the test level whatever the name, which only picks the recording.
        {"rodar_01", true, GameSettings::kNoWorld, GameSettings::kLevelNone, 0},
    };
    for (const auto& c : cases) {
        RunOptions options = Headless();
        options.levelName = c.name;
        options.startInLevel = true;
        options.testRun = c.testRun;
        StartGame(options);
        const GameSettings& settings = *app->GetGameSettings();
        EXPECT_EQ(settings.GetCurrentWorld(), c.world) << c.name;
        EXPECT_EQ(settings.GetCurrentLevelIndex(), c.level) << c.name;
        // Unlike a bare SetLevelFromName, which writes the name in lower case, the start keeps the
        // capital of "Squall_04".
        EXPECT_STREQ(settings.GetCurrentLevelName(), c.name) << "the name as given";
        EXPECT_EQ(app->GetPendingCutscene(), c.cutscene) << c.name;
        // Ends this game so that the next case starts a new one. The framework calls TearDown
        // again after the last case, so it must tolerate having nothing left to end.
        TearDown();
    }
}

TEST_F(GameStartupTest, DestroyingTheFlashUiTwiceDoesNothingTheSecondTime)
{
    StartGame();
    app->DestroyFlashUI();
    app->DestroyFlashUI();
    // The Flash UI owns the viewports at 0, 3 and 6; those at 1, 2 and 50 stay.
    EXPECT_EQ(ViewportPriorities(), (std::vector<int>{1, 2, 50}));
    app->CreateFlashUI();
    // The new viewports return to their places by priority, not to the end of the list.
    EXPECT_EQ(ViewportPriorities(), (std::vector<int>{0, 1, 2, 3, 6, 50}));
}

// One boot: the save it finds, the operation made to fail, and what must come of it.
struct BootCase {
    const char* name;
    bool saveStored;
    std::uint32_t failingOp; // forced to fail; 0 for none
    std::vector<std::string> road;
    // Whether level 4 counts as completed once the boot is over.
    bool progressLoaded;
    int exitStatus;
    // Null when no message is checked.
    const char* logged;
};

class BootRoadTest : public GameStartupTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(BootRoadTest, BootGoesThroughTheSaveCheckToTheFrontEnd)
{
    const BootCase& c = GetParam();
    // The first state is entered only in the first update, so the stored save and the forced
    // failure can still be prepared after this call.
    StartGame();
    LevelRecord done;
    done.completed = 1;
    if (c.saveStored) {
        // A save from an earlier run with level 4 completed.
        app->GetLevelProgress()->SetRecord(4, done);
        // StoreFromGame takes the progress from the running game, which is why level 4 was marked
        // there first. The progress is then replaced with a new one; otherwise the level would
        // count as completed even if the boot loaded nothing.
        GameSaveData save;
        save.StoreFromGame();
        SaveGameManager::GetInstance().SetStoredSave(save);
        *app->GetLevelProgress() = LevelProgress();
    }
    if (c.failingOp)
        SaveGameManager::GetInstance().ForceResult(c.failingOp, 0);

    // More frames than the road needs, so an unwanted move on from the front end would show up as
    // well.
    EXPECT_EQ(Road(8), c.road);
    EXPECT_EQ(app->IsLevelCompleted(4), c.progressLoaded ? 1 : 0);
    EXPECT_EQ(app->GetExitStatus(), c.exitStatus);
    if (c.logged) {
        EXPECT_TRUE(Logged(c.logged));
    }
    EXPECT_EQ(app->GetFrontEndState()->GetEntryReason(), 1) << "the first entry used reason 0";
    if (c.saveStored) {
        // Whatever the boot met, the save of the earlier run is still there to load.
        *app->GetLevelProgress() = LevelProgress();
        // A boot that took a failed check or load for a missing save could have written new
        // progress over the old. Loading once more shows that it did not, and also that a forced
        // failure is used up by the operation it hits.
        app->RunSaveOperation(eSaveGameOp_AutoLoad, "FrontEndState");
        EXPECT_EQ(Road(3), (std::vector<std::string>{"SaveGameState", "FrontEndState"}));
        EXPECT_EQ(app->IsLevelCompleted(4), 1);
    }
}

// The cases below share this road: a failed save operation changes the progress, the exit status
// or the log, but never keeps the player from the front end.
const std::vector<std::string> kFullRoad = {"SaveGameState", "InitialLoadingState", "FrontEndState"};

// Only the failed save makes the exit status 1; a failed load or check is logged and leaves it 0.
INSTANTIATE_TEST_SUITE_P(Saves, BootRoadTest,
                         ::testing::Values(BootCase{"FirstStartWritesASave", false, 0, kFullRoad, false, 0, nullptr},
                                           BootCase{"ExistingSaveIsLoaded", true, 0, kFullRoad, true, 0, nullptr},
                                           BootCase{"FailedLoadStartsWithNewProgress", true, eSaveGameOp_AutoLoad,
                                                    kFullRoad, false, 0, "ERROR!  The autosave did not load"},
                                           BootCase{"FailedSaveGoesOnAndFailsTheRun", false, eSaveGameOp_AutoSave,
                                                    kFullRoad, false, 1, "ERROR!  The autosave failed"},
                                           BootCase{"FailedCheckKeepsTheSave", true, eSaveGameOp_CheckExistingSave,
                                                    kFullRoad, false, 0, "ERROR!  Could not check for a save"}),
                         hxTest::CaseName());

TEST_F(GameStartupTest, FrontEndFollowsOnTheLoadingStatesSecondFrame)
{
    RunOptions options = Headless();
    // Without autosave the boot leaves out SaveGameState, so the loading state is already the
    // first one.
    options.noAutoSave = true;
    StartGame(options);
    Frame();
    EXPECT_STREQ(CurrentState(), "InitialLoadingState");
    // The loading state asks for the front end no earlier than in its second frame, and the change
    // shows in the third.
    Frame();
    EXPECT_STREQ(CurrentState(), "InitialLoadingState");
    Frame();
    EXPECT_STREQ(CurrentState(), "FrontEndState");
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusMenus);
    // With autosave off the boot must not write a save either.
    EXPECT_FALSE(SaveGameManager::GetInstance().HasStoredSave());
}

// A test run starts in the level; a plain run given "-level" goes there as a choice in the front end
// would, through the loading screen (this level has no opening movie).
class StartLevelTest : public GameStartupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartLevelTest, StartsOnTheWayToTheNamedLevel)
{
    std::vector<const char*> argv = {"vexaroon", "-level", "squall_03"};
    if (GetParam())
        argv.push_back("-testrun");
    // Filled by the real command line parser, not by Headless(), so the test covers the way from
    // the arguments to the state. Headless mode is set afterwards, as it is not among the
    // arguments.
    RunOptions options;
    std::string error;
    ASSERT_TRUE(options.Parse(static_cast<int>(argv.size()), argv.data(), error)) << error;
    options.headless = true;
    StartGame(options);
    Frame();
    EXPECT_STREQ(CurrentState(), GetParam() ? "LevelState" : "LevelLoadState");
    EXPECT_STREQ(app->GetCurrentLevelName(), "squall_03");
}

// Names the two runs by their parameter, which would otherwise appear as plain numbers.
INSTANTIATE_TEST_SUITE_P(Runs, StartLevelTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "TestRun" : "PlainRun";
});

// One level end: the pending cutscene, whether autosave is on, and where the game must go.
struct LevelCompleteCase {
    const char* name;
    std::int32_t pending;
    bool autoSave;
    // The reason stored for the next visit to the front end, even when a cutscene comes first.
    std::int32_t entryReason;
    const char* target;
};

class LevelCompleteTest : public GameStartupTest, public ::testing::WithParamInterface<LevelCompleteCase> {};

TEST_P(LevelCompleteTest, LevelCompleteGoesToItsTargetThroughTheAutosave)
{
    const LevelCompleteCase& c = GetParam();
    RunOptions options = Headless();
    options.noAutoSave = !c.autoSave;
    options.testRun = true;
    StartGame(options);
    // Enters the level state, so that completing the level starts from where it would in play.
    Frame();
    app->SetPendingCutscene(c.pending);
    app->OnLevelComplete();
    // The reason is set by OnLevelComplete itself, before a frame has changed the state.
    EXPECT_EQ(app->GetFrontEndState()->GetEntryReason(), c.entryReason);
    Frame();
    if (c.autoSave) {
        EXPECT_STREQ(CurrentState(), "SaveGameState");
        EXPECT_EQ(app->GetSaveGameState()->GetOperation(), static_cast<std::uint32_t>(eSaveGameOp_AutoSave));
        // The save takes one frame of its own, so the target is reached a frame later than without
        // autosave.
        Frame();
    }
    EXPECT_STREQ(CurrentState(), c.target);
    // Holds in both directions: with autosave off, nothing else on the way may write a save.
    EXPECT_EQ(SaveGameManager::GetInstance().HasStoredSave(), c.autoSave);
}

// Cutscenes 2, 3 and 4 go through CutsceneState with reasons 3, 4 and 6. With 0, 1 or 6 pending
// the front end follows directly, with reason 6 for the first two and 7 for the last. Autosave
// adds a stop but changes neither target nor reason.
INSTANTIATE_TEST_SUITE_P(PendingCutscenes, LevelCompleteTest,
                         ::testing::Values(LevelCompleteCase{"Pending0Autosave", 0, true, 6, "FrontEndState"},
                                           LevelCompleteCase{"Pending0NoAutosave", 0, false, 6, "FrontEndState"},
                                           LevelCompleteCase{"Pending1Autosave", 1, true, 6, "FrontEndState"},
                                           LevelCompleteCase{"Pending2Autosave", 2, true, 3, "CutsceneState"},
                                           LevelCompleteCase{"Pending2NoAutosave", 2, false, 3, "CutsceneState"},
                                           LevelCompleteCase{"Pending3Autosave", 3, true, 4, "CutsceneState"},
                                           LevelCompleteCase{"Pending4NoAutosave", 4, false, 6, "CutsceneState"},
                                           LevelCompleteCase{"Pending6Autosave", 6, true, 7, "FrontEndState"},
                                           LevelCompleteCase{"Pending6NoAutosave", 6, false, 7, "FrontEndState"}),
                         hxTest::CaseName());

TEST_F(GameStartupTest, OnlyTheWayToTheFrontEndSendsTheAnalyticsQueue)
{
    RunOptions options = Headless();
    options.noAutoSave = true;
    options.testRun = true;
    StartGame(options);
    Frame();
    // Declared outside the lambda because the message carries only its address, as an integer; the
    // event must stay alive through both posts.
    AnalyticsEvent event{"1", "level-complete", "", "", "", ""};
    const auto post = [&] {
        MessageHub::GetInstance().Send(CRC32String("AnalyticsPost"), reinterpret_cast<std::uintptr_t>(&event), 0);
    };
    post();
    app->SetPendingCutscene(2);
    app->OnLevelComplete();
    // Checked before the next frame, so the decision to hold the queue is seen in OnLevelComplete
    // itself.
    EXPECT_EQ(app->GetAnalytics()->GetQueuedCount(), 1u) << "towards a cutscene the queue waits";
    Frame();
    // The cutscene of the second world returns to the front end once its movie has ended.
    auto& kit = static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit());
    // Stands in for the movie calling the game at its end. An assertion, since without that call
    // the state would never change and the checks below would mean nothing.
    ASSERT_TRUE(kit.CallOut("pc_cutscene2.ffx", "CutsceneFinished"));
    Frame();
    EXPECT_STREQ(CurrentState(), "FrontEndState");
    // The queue went out on the way from the cutscene, with no further call from the test.
    EXPECT_EQ(app->GetAnalytics()->GetQueuedCount(), 0u);

    post();
    app->OnLevelComplete();
    // This time the front end comes next, so the queue is sent within OnLevelComplete, without
    // waiting for a frame.
    EXPECT_EQ(app->GetAnalytics()->GetQueuedCount(), 0u);
}

// Fixture games play a fixed frame, so the frame cap never waits for the clock: in the front end and
// in a level, and at a frame time a test picks.
TEST_F(GameStartupTest, FixtureFramesNeverWaitForTheClock)
{
    StartGame();
    Frame(6);
    EXPECT_STREQ(CurrentState(), "FrontEndState");
    EXPECT_EQ(app->GetFrameCapSleeps(), 0);
    // Each of the three games is ended before the next starts, so the sleep count read below
    // belongs to the new game alone.
    TearDown();

    StartTestLevel();
    Frame(5);
    // A player character proves that a real level is running, not the empty one of a plain test
    // run.
    EXPECT_NE(GetPlayerCharacter(), nullptr);
    EXPECT_EQ(app->GetFrameCapSleeps(), 0);
    TearDown();

    RunOptions options = Headless();
    // Twice the usual frame time, to show that the cap follows the fixed step and not one built-in
    // rate.
    options.fixedDt = 1.0f / 30.0f;
    StartGame(options);
    Frame(6);
    EXPECT_EQ(app->GetFrameCapSleeps(), 0);
}

TEST_F(GameStartupTest, ReturnStateKeepsAtMostSixtyThreeCharacters)
{
    StartGame();
    const std::string exact(63, 'a');
    // The name needs no matching state, because no frame follows that would go there; the return
    // state can be read at once.
    app->RunSaveOperation(eSaveGameOp_AutoSave, exact.c_str());
    EXPECT_EQ(app->GetSaveGameState()->GetReturnState(), exact);
    // At 65 characters the name is cut to its first 63, dropping "bc". Level names of this length
    // are refused in the settings, but here the operation goes ahead with the shortened text.
    app->RunSaveOperation(eSaveGameOp_AutoSave, (exact + "bc").c_str());
    EXPECT_EQ(app->GetSaveGameState()->GetReturnState(), exact);
}

TEST_F(GameStartupTest, HelpIsTheOnlyConsoleCommand)
{
    StartGame();
    // The command word is passed both as the name and as the first argument. The result 0 means
    // that the game did not take the command.
    EXPECT_EQ(app->HandleCommand(nullptr, "objmgr", {"objmgr"}), 0);
}

} // namespace
