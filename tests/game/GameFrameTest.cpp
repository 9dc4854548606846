// The frame: which services get game time and which real time, focus loss, menu repeat, hot keys
// and the end of the loop.
#include "GameFixture.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxcore/input/KeyCodes.h"
#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/IPhysicsWorld.h"
#include "hxphysics/PhysicsAction.h"
#include "platform/uikit/fake/FakeKit.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Who was stepped, in order, within a frame.
std::vector<std::string> gOrder;

// Keeps the dt of every update it gets.
class FrameProbe : public hxGame::Object {
    HX_CLASS(FrameProbe)
public:
    void Update(float seconds) override
    {
        times.push_back(seconds);
        gOrder.emplace_back("object");
    }
    std::vector<float> times;
};

} // namespace

// Makes the class known by name, which SetUp relies on when it creates the probe through
// CreateObjectByName.
HX_REGISTER_CLASS(FrameProbe, hxGame::Object, nullptr)

namespace {

class ProbeState : public VexaroonApp::AppState {
public:
    void Update(float dt) override
    {
        times.push_back(dt);
        gOrder.emplace_back("state");
        // Zero means never quit. The test for equality makes the request once, in the update that
        // brings the count to quitAt.
        if (quitAt > 0 && static_cast<int>(times.size()) == quitAt)
            mpOwner->RequestQuit();
    }
    void Enter() override {}
    void Exit() override {}
    std::vector<float> times;
    int quitAt = 0;
};

class ProbeAction : public hxPhysics::PhysicsAction {
public:
    void Update(float dt) override
    {
        // Sums the substeps, so a test can compare whole frame times without knowing how a frame
        // was divided.
        total += dt;
        gOrder.emplace_back("physics");
    }
    float total = 0.0f;
};

// The cast is unchecked and relies on the game under test running with the fake kit.
hxUiKit::FakeKit& Kit(VexaroonFlashPlayer& player) { return static_cast<hxUiKit::FakeKit&>(player.GetKit()); }

// The Flash player's advances of the probe movie, read back from the fake kit's record.
std::vector<float> Advances(VexaroonFlashPlayer& player)
{
    // A matching record is this prefix followed by the time step as text. The search with rfind at
    // position 0 accepts it only at the start of a call, and strtof reads what follows.
    const std::string prefix = "Advance probe.ffx ";
    std::vector<float> advances;
    for (const std::string& call : Kit(player).GetCalls())
        if (call.rfind(prefix, 0) == 0)
            advances.push_back(std::strtof(call.c_str() + prefix.size(), nullptr));
    return advances;
}

class GameFrameTest : public hxTest::GameFixture {
protected:
    void SetUp() override
    {
        RunOptions options = Headless();
        options.testRun = true;
        StartGame(options);
        Frame(); // into the (empty) level state
        app->CreatePhysicsWorld();
        app->GetPhysicsWorld()->SetRunning(1);
        // The action is a member of the fixture, so the world refers to it without owning it;
        // TearDown takes it out again.
        app->GetPhysicsWorld()->AddAction(&action);
        state = new ProbeState();
        app->AddState("ProbeState", state);
        app->ChangeState("ProbeState");
        // Enters the probe state. What this frame recorded is cleared below, so each test counts
        // from zero.
        Frame();
        state->times.clear();
        hxGame::ObjectManager& objects = *hxGame::ObjectManager::GetInstance();
        probe = static_cast<FrameProbe*>(objects.CreateObjectByName("FrameProbe", "Probe", 0).GetPointer());
        // The probe is switched on after the last frame of the set-up, so its list of times is
        // still empty when a test begins.
        probe->SetActive(1);
        objects.EnableUpdate(probe->GetId(), 1);
        VexaroonFlashPlayer& player = *app->GetFlashPlayer();
        movieDef = player.LoadMovie("probe.ffx");
        movie = player.CreateMovie(movieDef, nullptr, nullptr, false);
        // Forgets the calls made by loading and creating the movie, leaving only those of the
        // test's own frames.
        Kit(player).ClearCalls();
        action.total = 0.0f;
    }
    void TearDown() override
    {
        // The instance goes before its definition, and the action leaves the world before the base
        // class ends the game, since these calls all need a live app.
        app->GetFlashPlayer()->DestroyMovie(movie);
        app->GetFlashPlayer()->ReleaseMovie(movieDef);
        app->GetPhysicsWorld()->RemoveAction(&action);
        GameFixture::TearDown();
    }

    ProbeAction action;
    hxFlashUI::FUIMovieDef* movieDef = nullptr;
    hxFlashUI::FUIMovie* movie = nullptr;
    ProbeState* state = nullptr;
    FrameProbe* probe = nullptr;
};

constexpr float kDt = hxTest::GameFixture::kFrameTime;

TEST_F(GameFrameTest, GameTimeReachesObjectsStatesAndPhysicsAndRealTimeTheFlashPlayer)
{
    // The order list is global and already holds steps from the set-up and from earlier tests.
    gOrder.clear();
    Frame();
    // Objects move before physics steps (two substeps of 1/120 s); states switch after both.
    EXPECT_EQ(gOrder, (std::vector<std::string>{"object", "physics", "physics", "state"}));
    Frame();
    EXPECT_EQ(probe->times, (std::vector<float>{kDt, kDt}));
    EXPECT_EQ(state->times, (std::vector<float>{kDt, kDt}));
    // Four substeps were added up in floating point, hence a tolerance where the single steps
    // above are compared exactly.
    EXPECT_NEAR(action.total, 2 * kDt, 1e-5f);
    EXPECT_EQ(Advances(*app->GetFlashPlayer()).size(), 2u);
    EXPECT_NEAR(Advances(*app->GetFlashPlayer())[0], kDt, 1e-5f);
    EXPECT_EQ(app->GetLastFrameTime(), kDt);
}

TEST_F(GameFrameTest, PauseStopsGameTimeButNotTheMenus)
{
    app->SetPaused(1);
    Frame(2);
    // A paused game still updates objects and states, but with a step of zero; contrast lost
    // focus, where the updates do not come at all.
    EXPECT_EQ(probe->times, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(state->times, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(action.total, 0.0f);
    EXPECT_EQ(Advances(*app->GetFlashPlayer()).size(), 2u);
    // The two clocks part here: the real frame time goes on while the game's frame time drops to
    // zero.
    EXPECT_EQ(app->GetFrameTime(), kDt);
    EXPECT_EQ(app->GetGameFrameTime(), 0.0f);
}

TEST_F(GameFrameTest, FreezeTimerRunsOutInRealTimeAndReleasesTheGame)
{
    // At 1/60 s a frame, three frames make 0.05 s and pass the 0.04 s, so the first three updates
    // get zero and the fourth a full step.
    app->SetFreezeTime(0.04f); // two and a half frames
    Frame(4);
    EXPECT_EQ(probe->times, (std::vector<float>{0.0f, 0.0f, 0.0f, kDt}));
    EXPECT_EQ(app->IsGamePaused(), 0);
}

TEST_F(GameFrameTest, LostFocusMutesAndStopsEverythingButTheDrawing)
{
    // The message acts at once: already the first of the three frames below updates nothing.
    MessageHub::GetInstance().Send(CRC32String("WindowLostFocus"), 0, 0);
    const std::int32_t drawn = app->GetDisplayDevice()->GetFrameCount();
    Frame(3);
    EXPECT_TRUE(probe->times.empty());
    EXPECT_TRUE(state->times.empty());
    EXPECT_TRUE(Advances(*app->GetFlashPlayer()).empty());
    EXPECT_TRUE(hxAudio::AudioManager::GetInstance().GetMasterMute());
    EXPECT_EQ(app->GetDisplayDevice()->GetFrameCount(), drawn + 3);

    MessageHub::GetInstance().Send(CRC32String("WindowGotFocus"), 0, 0);
    Frame();
    // One update for one frame: the time spent without focus is not made up afterwards.
    EXPECT_EQ(probe->times.size(), 1u);
    EXPECT_FALSE(hxAudio::AudioManager::GetInstance().GetMasterMute());
}

TEST_F(GameFrameTest, HeldMenuStickPressesAtOnceThenEveryQuarterSecond)
{
    app->SetInputFocus(VexaroonApp::kFocusMenus);
    Mapper().SetValue(1026, -1.0f); // stick up
    std::vector<int> pressedFrames;
    for (int frame = 1; frame <= 60; ++frame) {
        Frame();
        if (app->IsMenuUpPressed())
            pressedFrames.push_back(frame);
        EXPECT_FALSE(app->IsMenuDownPressed());
    }
    // The loop covers one second. A press in frame 1 and one about every 15 frames after it fall
    // near 1, 16, 31 and 46; the next, near 61, is outside the loop.
    ASSERT_EQ(pressedFrames.size(), 4u);
    EXPECT_EQ(pressedFrames[0], 1);
    // The repeat time is summed from float steps, so it may run out a frame early or late.
    EXPECT_NEAR(pressedFrames[2] - pressedFrames[1], 15, 1);

    Mapper().SetValue(1026, 0.0f);
    Frame();
    EXPECT_FALSE(app->IsMenuUpPressed());
    Mapper().Press(1051);
    app->Update(kDt); // the press is seen in the frame it is made
    EXPECT_TRUE(app->IsMenuDownPressed());
}

TEST_F(GameFrameTest, AltEnterTogglesTheDisplayModeOnceEveryTwoSeconds)
{
    // Both keys stay down for the whole test, so the time limit alone keeps the mode from
    // switching every frame.
    app->mpKeys->held = {VK_LMENU, VK_RETURN};
    int toggles = 0;
    std::uint32_t windowed = app->GetDisplayConfig()->IsWindowed();
    for (int frame = 0; frame < 3 * 60; ++frame) {
        Frame();
        if (app->GetDisplayConfig()->IsWindowed() != windowed) {
            ++toggles;
            windowed = app->GetDisplayConfig()->IsWindowed();
        }
    }
    // In three seconds there is room for a switch at the start and one after two seconds; a third
    // would need four.
    EXPECT_EQ(toggles, 2);
}

TEST_F(GameFrameTest, QuitEndsTheLoopAfterTheFramesRender)
{
    // SetUp cleared the recorded times, so this counts only the updates of this test.
    state->quitAt = 2;
    Frame(2);
    // The frame in which the state asks to quit still completes and reports that the loop goes on;
    // the next one reports the end without updating or drawing.
    EXPECT_EQ(mLastUpdate, 1);
    const std::int32_t drawn = app->GetDisplayDevice()->GetFrameCount();
    Frame();
    EXPECT_EQ(mLastUpdate, 0);
    EXPECT_EQ(state->times.size(), 2u) << "nothing more is updated";
    EXPECT_EQ(app->GetDisplayDevice()->GetFrameCount(), drawn);
}

} // namespace
