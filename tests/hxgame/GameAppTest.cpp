#include "hxgame/GameApp.h"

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
    void UnregisterResourceHandlers() override { mSteps += "unhandlers"; }
};

} // namespace

TEST(GameApp, RunsItsStepsInOrderAndIsTheApplication)
{
    StepsApp app;
    EXPECT_EQ(hxCore::Application::GetInstance(), &app);
    EXPECT_EQ(app.mFixedTimeStep, 0);
    EXPECT_EQ(app.Initialise(), 7);
    EXPECT_EQ(app.Start(), 0);
    app.Shutdown();
    EXPECT_EQ(app.mSteps, "pre device handlers init shutdown undevice unhandlers");
    app.Print("the engine's own application prints nowhere %d\n", 1);
}
