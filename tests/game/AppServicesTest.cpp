// The application's small services: time text, level records, input focus and screen projection.
#include "GameFixture.h"
#include "hxcore/Hash.h"
#include "hxdisplay/Display/DisplayConfig.h"
#include "hxrender/Camera/OrbitCamera.h"

#include <string>
#include <vector>

namespace {

TEST(FormatTime, MinutesSecondsAndMilliseconds)
{
    // Minutes are padded with spaces to three characters, seconds and milliseconds with zeros:
    // 125.5 s is 2 minutes, 5 seconds and 500 ms. The fractions used here are exact in a float, so
    // rounding can't shift the last digit.
    EXPECT_STREQ(FormatTime(125.5f), "  2:05:500");
    EXPECT_STREQ(FormatTime(0.0f), "  0:00:000");
    EXPECT_STREQ(FormatTime(3599.25f), " 59:59:250");
}

class AppServicesTest : public hxTest::GameFixture {};

TEST_F(AppServicesTest, DisplaySettingsComeFromTheCommandLine)
{
    // A size of zero counts as not given, so "-w 0" still yields 1024. In the last row "-level"
    // consumes the first "-w" as its value, and the later "-w 800" is the one that sets the width.
    const struct {
        std::vector<const char*> arguments;
        std::uint32_t windowed, width, height;
    } cases[] = {
        {{}, 0, 1024, 768}, // headless has no desktop to measure
        {{"-windowed", "-w", "800", "-h", "600"}, 1, 800, 600},
        {{"-windowed", "-w", "0"}, 1, 1024, 768},
        {{"-h", "0"}, 0, 1024, 768},
        // Values that look like switches are taken by the switch before them.
        {{"-level", "-windowed"}, 0, 1024, 768},
        {{"-level", "-w", "-h", "600", "-w", "800"}, 0, 800, 600},
    };
    for (const auto& c : cases) {
        RunOptions options = Headless();
        // Stands in the program name's place, as in main's argument array; StartGame gets the
        // arguments without it.
        std::vector<const char*> line = {"vexaroon"};
        line.insert(line.end(), c.arguments.begin(), c.arguments.end());
        std::string error;
        ASSERT_TRUE(options.Parse(static_cast<int>(line.size()), line.data(), error)) << error;
        StartGame(options, c.arguments);
        const DisplayConfig& config = *app->GetDisplayConfig();
        EXPECT_EQ(config.IsWindowed(), c.windowed);
        EXPECT_EQ(config.GetWidth(), c.width);
        EXPECT_EQ(config.GetHeight(), c.height);
        EXPECT_EQ(config.GetVSync(), 1u);
        // Ends this case's game so that the next starts afresh. The framework calls TearDown again
        // after the body, so it must bear a second call.
        TearDown();
    }
}

TEST_F(AppServicesTest, LevelCompletionIsReadOnlyForTheTwelveLevels)
{
    StartGame();
    LevelRecord done;
    done.completed = 1;
    app->GetLevelProgress()->SetRecord(11, done);
    EXPECT_EQ(app->IsLevelCompleted(11), 1);
    // Valid indices run from 0 to 11; -1 and 12 are the nearest values on either side.
    for (const std::int32_t outside : {-1, 12, 15})
        EXPECT_EQ(app->IsLevelCompleted(outside), 0) << outside;
}

TEST_F(AppServicesTest, StartingALevelTakesTheSettingsWorldAndLevel)
{
    StartGame();
    LevelProgress& progress = *app->GetLevelProgress();
    EXPECT_EQ(progress.GetWorld(), GameSettings::kNoWorld) << "before any level";
    EXPECT_EQ(progress.GetLevel(), GameSettings::kLevelNone);
    // Each world has four levels and the level index runs on across worlds: "duziz_02" is 1 * 4 +
    // 1 = 5 and "Squall_04" is 2 * 4 + 3 = 11. "test" follows a real level to show that the old
    // world and level are cleared, and "rodar_03" shows that a valid name works again afterwards.
    const struct {
        const char* name;
        std::int32_t world, level;
    } cases[] = {
        {"duziz_02", 1, 5},   {"rodar_01", 0, 0},
        {"Squall_04", 2, 11}, {"test", GameSettings::kNoWorld, GameSettings::kLevelNone},
        {"rodar_03", 0, 2},
    };
    for (const auto& c : cases) {
        app->GetGameSettings()->SetLevelFromName(c.name);
        progress.BeginLevel();
        EXPECT_EQ(progress.GetWorld(), c.world) << c.name;
        EXPECT_EQ(progress.GetLevel(), c.level) << c.name;
    }
    EXPECT_TRUE(Logged("Warning: Using invalid level id.")) << "the level of no world";
}

TEST_F(AppServicesTest, DebugMenuFocusReadsAsEight)
{
    StartGame();
    // The focus is set by the hash of a name but read back as a small constant. Ordinary focus
    // values, as below, come back unchanged.
    app->SetInputFocus(CRC32String("VarDirectoryFocus"));
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusDebugMenu);
    app->SetInputFocus(VexaroonApp::kFocusMenus);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusMenus);
}

TEST_F(AppServicesTest, TheCameraTargetProjectsToTheScreenCentre)
{
    StartGame();
    app->GetGameCamera()->SetTarget(10.0f, -4.0f, 0.0f);
    const ScreenPosition centre = app->WorldToScreen(Vector3(10.0f, -4.0f, 0.0f));
    // The expected point is the middle of a 1280 by 720 space, not of the 1024 by 768 display that
    // the settings test gets without switches.
    EXPECT_NEAR(centre.x, 640.0f, 0.01f);
    EXPECT_NEAR(centre.y, 360.0f, 0.01f);
    EXPECT_EQ(centre.depth, 0.0f);
    const ScreenPosition right = app->WorldToScreen(Vector3(20.0f, -4.0f, 0.0f));
    EXPECT_GT(right.x, 640.0f) << "x grows to the right";
}

TEST_F(AppServicesTest, ChoosingALevelSetsTheOpeningMovieUntilTheFirstLevelIsDone)
{
    StartGame();
    app->GetGameSettings()->SetCurrentLevel(0, 0);
    EXPECT_EQ(app->GetPendingCutscene(), 1);
    // Cleared by hand, so that the zero at the end shows the second choice of the level requested
    // no movie.
    app->SetPendingCutscene(0);
    LevelRecord done;
    done.completed = 1;
    app->GetLevelProgress()->SetRecord(0, done);
    app->GetGameSettings()->SetCurrentLevel(0, 0);
    EXPECT_EQ(app->GetPendingCutscene(), 0);
}

} // namespace
