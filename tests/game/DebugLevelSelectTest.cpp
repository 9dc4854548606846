// The debug level list: reading "levels.txt", moving through it, the shop and back.
#include "GameFixture.h"
#include "GameStates/DebugStates.h"
#include "GameStates/LevelList.h"
#include "ScratchDir.h"
#include "hxcore/filesystem/FileManager.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A run of line ends in either style, at the start, middle or end of the text, yields no empty
// entries; a lone "\r" separates too.
TEST(LevelList, SplitsAtAnyLineEndAndSkipsBlankLines)
{
    // At 70 characters this name passes the 63 that an entry keeps, and the expected "z" right
    // after it shows that the seven cut characters are dropped and do not become an entry of their
    // own.
    const std::string longName(70, 'x');
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\r\n\r\n", {}},
        {"one", {"one"}},
        {"squall_03\r\nx_02\r\n\r\nrodar_01", {"squall_03", "x_02", "rodar_01"}},
        {"\n\na\rb\n", {"a", "b"}},
        {longName + "\nz", {std::string(63, 'x'), "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLevelList(c.text.data(), c.text.size()), c.lines) << c.text;
}

class DebugLevelSelectTest : public hxTest::GameFixture {
protected:
    // The list as a levels.txt written the Windows way, without a final line end.
    void EnterList(const std::string& levels)
    {
        RunOptions options = Headless();
        options.testRun = true;
        StartGame(options);
        // The first frame takes the game into its opening state, so the change requested below
        // starts from a running game.
        Frame();
        // An empty argument leaves the file unwritten, so EnterList("") tests a missing list, not
        // an empty one.
        if (!levels.empty())
            dir.Write("levels.txt", levels);
        // The device root has to point at the scratch folder before the state reads its list.
        FileManager::GetInstance().SetDeviceRoot("host", dir.Name().c_str());
        app->ChangeState("DebugLevelSelect");
        Frame();
    }
    // The cast is unchecked, so call this only while DebugLevelSelect is the current state.
    DebugLevelSelectState& List() { return *static_cast<DebugLevelSelectState*>(app->GetCurrentState()); }
    void Press(std::uint32_t action)
    {
        Mapper().Press(action);
        Frame();
    }

    hxTest::ScratchDir dir;
};

TEST_F(DebugLevelSelectTest, ListsEveryNamedLevelThenTheShop)
{
    EnterList("squall_03\r\n\r\nx_02\r\nrodar_01");
    ASSERT_STREQ(CurrentState(), "DebugLevelSelect");
    EXPECT_EQ(List().GetEntries(), (Lines{"squall_03", "x_02", "rodar_01", "VEXAROON SHOP"}));
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusDebugList);
}

TEST_F(DebugLevelSelectTest, SelectionWrapsAtBothEnds)
{
    EnterList("a\r\nb");
    // Two levels and the shop give indices 0 to 2: up from 0 wraps to 2, and down from 2 wraps
    // back to 0.
    Press(kActionArrowUp);
    EXPECT_EQ(List().GetSelection(), 2u) << "up from the first entry selects the shop";
    Press(kActionArrowDown);
    EXPECT_EQ(List().GetSelection(), 0u);
    Press(kActionArrowDown);
    EXPECT_EQ(List().GetSelection(), 1u);
}

TEST_F(DebugLevelSelectTest, ConfirmingALevelLoadsIt)
{
    EnterList("a\r\nsquall_03");
    Press(kActionArrowDown);
    Press(1054);
    EXPECT_STREQ(CurrentState(), "LevelLoadState");
    EXPECT_STREQ(app->GetCurrentLevelName(), "squall_03");
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay);
}

TEST_F(DebugLevelSelectTest, TheShopReturnsToTheListWhenItCloses)
{
    EnterList("a");
    // With one level the shop sits at index 1, reached by wrapping upwards from 0.
    Press(kActionArrowUp);
    Press(1054);
    EXPECT_STREQ(CurrentState(), "ShopState");
    Frame(); // no shop screen to show: it has closed at once
    EXPECT_STREQ(CurrentState(), "DebugLevelSelect");
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusDebugList);
    EXPECT_EQ(List().GetEntries(), (Lines{"a", "VEXAROON SHOP"}));
}

TEST_F(DebugLevelSelectTest, WithoutALevelListTheFrontEndFollows)
{
    EnterList("");
    Frame();
    EXPECT_STREQ(CurrentState(), "FrontEndState");
}

TEST_F(DebugLevelSelectTest, APresetLevelFileSkipsTheList)
{
    // EnterList is not used here because the level file name must be set between the start and the
    // state change.
    RunOptions options = Headless();
    options.testRun = true;
    StartGame(options);
    Frame();
    app->GetGameSettings()->SetLevelFileName("rodar_02");
    app->ChangeState("DebugLevelSelect");
    Frame(2);
    EXPECT_STREQ(CurrentState(), "LevelLoadState");
    EXPECT_STREQ(app->GetCurrentLevelName(), "rodar_02");
}

} // namespace
