/*
 * Checks that the application singleton is set just while an application object lives, and that
 * printed text reaches that object with its arguments filled in.
 */
#include "RecordingApp.h"

#include <gtest/gtest.h>

TEST(Application, SingletonFollowsTheLiveObjectAndLogsThroughIt)
{
    EXPECT_EQ(hxCore::Application::GetInstance(), nullptr);
    {
        hxTest::RecordingApp app;
        EXPECT_EQ(hxCore::Application::GetInstance(), &app);
        EXPECT_EQ(app.mFixedTimeStep, 0);
        hxCore::Print("ERROR!  %s %d\n", "bad", 7);
        EXPECT_TRUE(app.Logged("ERROR!  bad 7"));
    }
    EXPECT_EQ(hxCore::Application::GetInstance(), nullptr);
}
