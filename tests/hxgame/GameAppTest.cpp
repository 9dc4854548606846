/*
 * Drives the application base class through two small subclasses. The first overrides the setup
 * and teardown hooks to show the order in which Initialise and Shutdown call them. The second
 * keeps the inherited Update and Render and overrides the hooks those call, so one frame can be
 * followed from PreUpdate to RenderOverlay. Both append a word per call to mSteps, so a missing,
 * repeated or moved call changes the compared string.
 */
#include "hxgame/GameApp.h"
#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StepsApp : public hxGame::GameApp {
public:
    int Update(float) override { return 1; }
    void Render() override {}
    std::string mSteps;

protected:
    void OnPreInitialise() override { mSteps += "pre "; }
    void CreateDevice() override { mSteps += "device "; }
    void RegisterResourceHandlers() override { mSteps += "handlers "; }
    int OnInitialise() override
    {
        mSteps += "init ";
        return 7;
    }
    void OnShutdown() override { mSteps += "shutdown "; }
    void DestroyDevice() override { mSteps += "undevice "; }
    // The last step carries no trailing space, and the expected string ends the same way.
    void UnregisterResourceHandlers() override { mSteps += "unhandlers"; }
};

} // namespace

TEST(GameApp, RunsItsStepsInOrderAndIsTheApplication)
{
    StepsApp app;
    EXPECT_EQ(hxCore::Application::GetInstance(), &app);
    EXPECT_EQ(app.mFixedTimeStep, 0);
    // The 7 is what OnInitialise returned, so Initialise has to pass that result on.
    EXPECT_EQ(app.Initialise(), 7);
    EXPECT_EQ(app.Start(), 0);
    app.Shutdown();
    EXPECT_EQ(app.mSteps, "pre device handlers init shutdown undevice unhandlers");
    app.Print("the engine's own application prints nowhere %d\n", 1);
}

namespace {

// The default frame over the null graphics layer; the loop ends when PostUpdate says so.
class DefaultFrameApp : public hxGame::GameApp {
public:
    int mPostUpdates = 0;
    int mEndAfter = 2;
    std::string mSteps;

protected:
    void CreateDevice() override
    {
        CreateSystemServices();
        mpDisplayConfig = new DisplayConfig();
        mpDisplayConfig->SetDefaults();
        CreateDisplayDevice(true);
        CreateRenderer();
        CreateInput();
    }
    int PreUpdate(float) override
    {
        mSteps += "pre ";
        return 0; // ignored
    }
    int PostUpdate(float) override
    {
        mSteps += "post ";
        // With mEndAfter at 2 the first call gives 1 < 2 and returns 1; the second gives 2 < 2 and
        // returns 0, which Update hands back.
        return ++mPostUpdates < mEndAfter ? 1 : 0;
    }
    void RenderScene() override { mSteps += "scene "; }
    void RenderOverlay() override { mSteps += "overlay "; }
};

} // namespace

TEST(GameApp, DefaultFrameStepsTheHooksAndEndsWhenPostUpdateSays)
{
    DefaultFrameApp app;
    app.Initialise();
    ASSERT_NE(app.GetDisplayDevice(), nullptr);
    ASSERT_NE(app.GetInputManager(), nullptr);
    EXPECT_EQ(app.GetScreenViewport()->GetPriority(), 2);
    EXPECT_EQ(app.GetSceneViewport()->GetPriority(), 1);
    EXPECT_EQ(app.Update(0.25f), 1);
    EXPECT_EQ(app.GetLastFrameTime(), 0.25f);
    // Compared as a difference, so frames counted before this point do not matter.
    const std::int32_t frames = app.GetDisplayDevice()->GetFrameCount();
    app.Render();
    EXPECT_EQ(app.GetDisplayDevice()->GetFrameCount(), frames + 1);
    EXPECT_EQ(app.Update(0.25f), 0);
    EXPECT_EQ(app.mSteps, "pre post scene overlay pre post ");
    app.Shutdown();
    EXPECT_EQ(app.GetDisplayDevice(), nullptr);
    EXPECT_EQ(app.GetRenderer(), nullptr);
    EXPECT_EQ(app.GetInputManager(), nullptr);
}
