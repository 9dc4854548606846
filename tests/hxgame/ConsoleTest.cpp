/*
 * Runs the console without a display, from a keyboard that is fed one list of pressed keys per
 * frame. A poll and an update turn these keys into characters on the edit line; Enter moves that
 * line to the history and passes it, without its prompt and split into tokens, to every handler.
 * Print and ExecuteCommand reach the history without any keys. Handlers also hear of keys taken,
 * once per frame. Columns count from the prompt in column 0, so the first typed character sits in
 * column 1.
 */
#include "ConsoleTestSupport.h"
#include "RecordingApp.h"
#include "tests/hxcore/input/FakeInputSources.h"

#include "hxcore/input/KeyboardDevice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace hxTest {
namespace {

using hxGame::Console;
using Keys = std::vector<std::uint8_t>;

// The code a handler is expected to receive, worked out with no modifier set.
int32_t Code(std::uint8_t virtualKey)
{
    return static_cast<int32_t>(VirtualKeyToKeyCode(virtualKey, VirtualKeyStates{}));
}

// A console on a keyboard that reads from a table of frames, with one recording handler.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : mKeyboard(mKeys)
    {
        // No device, font or effect: the text handling works without them.
        mConsole.Initialise(nullptr, 0, &mKeyboard, nullptr, nullptr);
        mConsole.AddHandler(&mHandler);
    }

    // One frame: these keys down, a poll, an update.
    void Frame(const Keys& down)
    {
        // One list is added for each poll, which keeps the two in step. The update passes no time,
        // so nothing that depends on the clock moves.
        mKeys.frames.push_back(down);
        mKeyboard.Poll();
        mConsole.Update(0.0f);
    }
    // The key pressed and released while the held keys stay down.
    void Tap(std::uint8_t key, Keys held = {})
    {
        // The key needs a frame without it before it can count as pressed again; otherwise "aa"
        // would be one long press.
        Keys down = held;
        down.push_back(key);
        Frame(down);
        Frame(held);
    }
    // Lower-case letters, digits and spaces (their virtual keys are their upper-case codes).
    void Type(const std::string& text)
    {
        for (char c : text)
            Tap(static_cast<std::uint8_t>(std::toupper(c)));
    }
    std::string EditLine() const { return Shown(mConsole.GetEditLine()); }

    RecordingApp mApp;
    // Declared before mKeyboard, which is constructed from it: members are built in the order they
    // are declared.
    FakeKeySource mKeys;
    KeyboardDevice mKeyboard;
    Console mConsole;
    RecordingHandler mHandler;
};

TEST_F(ConsoleTest, ATypedCommandGoesToEveryHandlerOnEnter)
{
    RecordingHandler second(1);
    mConsole.AddHandler(&second);
    Type("objmgr list");
    EXPECT_EQ(EditLine(), ">objmgr list");
    // The prompt and eleven characters fill columns 0 to 11, so the cursor waits at 12.
    EXPECT_EQ(mConsole.GetCursor(), 12u);
    EXPECT_TRUE(mHandler.mCommands.empty());

    Tap(VK_RETURN);
    // The history keeps the prompt; the handlers below get the command without it.
    EXPECT_EQ(History(mConsole), (std::vector<std::string>{">objmgr list"}));
    for (const RecordingHandler* handler : {&mHandler, &second}) {
        ASSERT_EQ(handler->mCommands.size(), 1u);
        EXPECT_EQ(handler->mCommands[0].first, "objmgr list");
        EXPECT_EQ(handler->mCommands[0].second, (hxGame::ConsoleTokens{"objmgr", "list"}));
    }
    EXPECT_EQ(EditLine(), ">");
    EXPECT_EQ(mConsole.GetCursor(), 1u);
    // One key report per frame that took a key: eleven characters and Enter.
    ASSERT_EQ(mHandler.mKeys.size(), 12u);
    EXPECT_EQ(mHandler.mKeys.front(), Code('O'));
    EXPECT_EQ(mHandler.mKeys.back(), Code(VK_RETURN));
}

TEST_F(ConsoleTest, CharactersFollowShiftAndCapsLock)
{
    struct Case {
        Keys held;
        std::uint8_t key;
        bool capsLock;
        char expected;
    };
    // Shift and Caps Lock together still give a capital, they do not cancel out. Caps Lock leaves
    // digits alone, and Shift leaves the number pad alone.
    const Case cases[] = {
        {{}, 'A', false, 'a'},
        {{VK_SHIFT}, 'A', false, 'A'},
        {{}, 'A', true, 'A'},
        {{VK_SHIFT}, 'A', true, 'A'},
        {{}, '3', true, '3'},
        {{VK_SHIFT}, '2', false, '"'},
        {{VK_SHIFT}, '3', false, '%'},
        {{VK_SHIFT}, '0', false, ')'},
        {{}, static_cast<std::uint8_t>(VK_NUMPAD0 + 7), false, '7'},
        {{VK_SHIFT}, static_cast<std::uint8_t>(VK_NUMPAD0 + 7), false, '7'},
        {{}, VK_DECIMAL, false, '.'},
        {{}, VK_OEM_3, false, '\''},
        {{VK_SHIFT}, VK_OEM_3, false, '@'},
        {{}, VK_OEM_7, false, '#'},
        {{VK_SHIFT}, VK_OEM_7, false, '~'},
        {{VK_SHIFT}, VK_OEM_1, false, ':'},
        {{VK_SHIFT}, VK_OEM_PLUS, false, '+'},
        {{VK_SHIFT}, VK_OEM_5, false, '|'},
    };
    bool capsLock = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.expected));
        // Caps Lock flips at each press, so it is tapped only when the case wants the other state.
        if (capsLock != c.capsLock) {
            Tap(VK_CAPITAL);
            capsLock = c.capsLock;
        }
        // Printing clears the edit line, so that each case finds its character in column 1.
        mConsole.Print("next");
        Tap(c.key, c.held);
        EXPECT_EQ(mConsole.GetEditLine()[1], c.expected);
        EXPECT_EQ(mConsole.GetCursor(), 2u);
    }
}

TEST_F(ConsoleTest, KeysOfOneFrameAreAllTakenInTableOrder)
{
    // The order of the list does not matter: the console goes through its own key table, number
    // pad first, then letters, then digits. All four characters arrive, but only the last one
    // taken, '1', is reported.
    Frame({'1', 'B', VK_NUMPAD0 + 2, 'A'});
    EXPECT_EQ(EditLine(), ">2ab1");
    EXPECT_EQ(mHandler.mKeys, (std::vector<int32_t>{Code('1')}));
}

TEST_F(ConsoleTest, BackspaceAndDeleteRemoveTheCharacterBeforeTheCursor)
{
    Type("abc");
    Tap(VK_BACK);
    EXPECT_EQ(EditLine(), ">ab");
    EXPECT_EQ(mConsole.GetCursor(), 3u);
    // Delete works like Backspace here. The cursor is at the end of the text, and the 'b' before
    // it goes.
    Tap(VK_DELETE);
    EXPECT_EQ(EditLine(), ">a");
    EXPECT_EQ(mHandler.mKeys.back(), Code(VK_DELETE));
    Type("z");
    EXPECT_EQ(EditLine(), ">az");

    // Two characters and three presses: the third finds only the prompt, which cannot be removed.
    for (int i = 0; i < 3; ++i)
        Tap(VK_BACK);
    EXPECT_EQ(EditLine(), ">");
    EXPECT_EQ(mConsole.GetCursor(), 1u);
    EXPECT_EQ(mHandler.mKeys.back(), Code(VK_BACK)); // taken even with nothing to remove
    // The line ends where the last removal left it.
    EXPECT_EQ(mConsole.PlaceCursorAtEnd(), 2u);
    EXPECT_EQ(mConsole.GetCursor(), 2u);
}

TEST_F(ConsoleTest, PlaceCursorAtEndFindsNoEndOnAFreshLine)
{
    Type("ab");
    // When no end is found, the line length comes back as the answer and the cursor stays where it
    // was.
    EXPECT_EQ(mConsole.PlaceCursorAtEnd(), Console::kLineLength);
    EXPECT_EQ(mConsole.GetCursor(), 3u);
}

TEST_F(ConsoleTest, TypingStopsAdvancingAtTheLastColumn)
{
    // These letters fill the columns up to the one before the last, which leaves the cursor on the
    // last.
    Type(std::string(Console::kLastColumn - 1, 'a'));
    EXPECT_EQ(mConsole.GetCursor(), Console::kLastColumn);
    // Both letters go to the last column: 'b' is written there, and 'c' replaces it because the
    // cursor could not move on.
    Type("bc");
    EXPECT_EQ(mConsole.GetCursor(), Console::kLastColumn);
    const std::string line = mConsole.GetEditLine();
    ASSERT_EQ(line.size(), Console::kLineLength);
    EXPECT_EQ(line.back(), 'c');
    EXPECT_EQ(line[Console::kLastColumn - 1], 'a');

    // The cursor stays on the last character typed: one Backspace takes that one alone.
    const std::string typed = EditLine();
    // The first Backspace clears the last column under the cursor, which stays. The second finds
    // that column empty, steps back and removes an 'a'.
    Tap(VK_BACK);
    EXPECT_EQ(EditLine(), typed.substr(0, typed.size() - 1));
    EXPECT_EQ(mConsole.GetCursor(), Console::kLastColumn);
    Tap(VK_BACK);
    EXPECT_EQ(EditLine(), typed.substr(0, typed.size() - 2));
    EXPECT_EQ(mConsole.GetCursor(), Console::kLastColumn - 1);
}

TEST_F(ConsoleTest, CtrlOrShiftWithUpAndDownChangeTheVisibleLines)
{
    EXPECT_EQ(mConsole.GetNumVisibleLines(), 2u);
    // With a modifier held, one press goes straight to the limit, 20 or 1, and not by one line at
    // a time.
    Tap(VK_DOWN, {VK_CONTROL});
    EXPECT_EQ(mConsole.GetNumVisibleLines(), 20u);
    Tap(VK_UP, {VK_SHIFT});
    EXPECT_EQ(mConsole.GetNumVisibleLines(), 1u);
    EXPECT_EQ(mHandler.mKeys, (std::vector<int32_t>{Code(VK_DOWN), Code(VK_UP)}));
    // Without a modifier the arrow does nothing and is not reported either, so the handler still
    // has two keys.
    Tap(VK_DOWN);
    EXPECT_EQ(mConsole.GetNumVisibleLines(), 1u);
    EXPECT_EQ(mHandler.mKeys.size(), 2u);
}

TEST_F(ConsoleTest, AnEmptyEnterOnlyCommitsThePrompt)
{
    Tap(VK_RETURN);
    // Spaces alone make no token, so Enter has no command to pass on.
    Type("  ");
    Tap(VK_RETURN);
    EXPECT_EQ(History(mConsole), (std::vector<std::string>{">", ">"}));
    EXPECT_TRUE(mHandler.mCommands.empty());
}

TEST_F(ConsoleTest, AHiddenConsoleTakesNoKeys)
{
    // A hidden console does not keep the keys for later and does not report them to its handlers.
    mConsole.SetShown(0);
    Type("a");
    Tap(VK_RETURN);
    EXPECT_EQ(EditLine(), ">");
    EXPECT_EQ(mConsole.GetLineCount(), 0u);
    EXPECT_TRUE(mHandler.mKeys.empty());
}

TEST_F(ConsoleTest, OutputLongerThanALineIsSplit)
{
    struct Case {
        size_t length;
        std::vector<size_t> lines;
    };
    // 300 characters split into 128 + 128 + 44. Exactly 128 fill one line with no empty one after
    // it, and an empty text still takes a line.
    for (const Case& c : {Case{130, {128, 2}}, Case{128, {128}}, Case{300, {128, 128, 44}}, Case{0, {0}}}) {
        SCOPED_TRACE(c.length);
        std::string text;
        // The alphabet does not fit evenly into 128, so the second line starts with 'y' and not
        // 'a'. Pieces that were swapped or repeated would show in the joined text.
        for (size_t i = 0; i < c.length; ++i)
            text += static_cast<char>('a' + i % 26);
        Console console;
        // This console was never initialised; a reset is enough to print on it.
        console.Reset();
        console.Print("%s", text.c_str());
        const std::vector<std::string> lines = History(console);
        ASSERT_EQ(lines.size(), c.lines.size());
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), c.lines[i]);
            joined += lines[i];
        }
        EXPECT_EQ(joined, text);
        EXPECT_EQ(Shown(console.GetEditLine()), ">");
    }
}

TEST_F(ConsoleTest, PrintingDiscardsAHalfTypedLine)
{
    Type("ab");
    mConsole.Print("answer %d", 42);
    // The typed "ab" is dropped, not committed: the history holds the printed line alone.
    EXPECT_EQ(History(mConsole), (std::vector<std::string>{"answer 42"}));
    EXPECT_EQ(EditLine(), ">");
    EXPECT_EQ(mConsole.GetCursor(), 1u);
}

TEST_F(ConsoleTest, TheHistoryKeepsTheLastTwentyLines)
{
    for (int i = 0; i < 25; ++i)
        mConsole.Print("line %d", i);
    const std::vector<std::string> lines = History(mConsole);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "line 5");
    EXPECT_EQ(lines.back(), "line 24");
    EXPECT_EQ(mConsole.GetLine(20), nullptr);
}

TEST_F(ConsoleTest, VisibleLinesStayBetweenOneAndTwenty)
{
    struct Case {
        uint32_t asked, shown;
    };
    // A number outside the range is moved to the nearer limit: 0 becomes 1 and 50 becomes 20.
    for (const Case& c : {Case{0, 1}, Case{50, 20}, Case{7, 7}}) {
        mConsole.SetNumVisibleLines(c.asked);
        EXPECT_EQ(mConsole.GetNumVisibleLines(), c.shown) << c.asked;
    }
    // These two go by one line, 7 to 8, and stop at the limits.
    mConsole.ShowMoreLines();
    EXPECT_EQ(mConsole.GetNumVisibleLines(), 8u);
    mConsole.SetNumVisibleLines(1);
    mConsole.ShowFewerLines();
    EXPECT_EQ(mConsole.GetNumVisibleLines(), 1u);
    mConsole.SetNumVisibleLines(20);
    mConsole.ShowMoreLines();
    EXPECT_EQ(mConsole.GetNumVisibleLines(), 20u);
}

TEST_F(ConsoleTest, ExecuteCommandPrintsAndSkipsTheFirstCharacter)
{
    RecordingHandler second(1);
    mConsole.AddHandler(&second);
    // The first character stands where the prompt would be and is skipped whatever it is, so
    // callers must put one there. The handler's line loses its trailing spaces but keeps the two
    // in the middle, while the tokens are free of them.
    mConsole.ExecuteCommand(">%s  %d  ", "go", 5);
    EXPECT_EQ(History(mConsole), (std::vector<std::string>{">go  5"}));
    for (const RecordingHandler* handler : {&mHandler, &second}) {
        ASSERT_EQ(handler->mCommands.size(), 1u);
        EXPECT_EQ(handler->mCommands[0].first, "go  5");
        EXPECT_EQ(handler->mCommands[0].second, (hxGame::ConsoleTokens{"go", "5"}));
    }
}

TEST_F(ConsoleTest, HandlersAreRemovedOneOccurrenceAtATime)
{
    // The fixture has already added this handler, so it is now listed twice. One removal leaves
    // one entry, and the command arrives once.
    mConsole.AddHandler(&mHandler);
    mConsole.RemoveHandler(&mHandler);
    mConsole.ExecuteCommand(">a");
    EXPECT_EQ(mHandler.mCommands.size(), 1u);
    mConsole.ClearHandlers();
    mConsole.ExecuteCommand(">b");
    EXPECT_EQ(mHandler.mCommands.size(), 1u);
}

// Records, then takes itself off the console.
class LeavingHandler : public RecordingHandler {
public:
    int32_t HandleCommand(Console* console, const char* line, const hxGame::ConsoleTokens& tokens) override
    {
        // Leaving comes before recording, so the list changes while the console is still walking
        // through it.
        console->RemoveHandler(this);
        return RecordingHandler::HandleCommand(console, line, tokens);
    }
    int32_t HandleKey(Console* console, int32_t key) override
    {
        console->RemoveHandler(this);
        return RecordingHandler::HandleKey(console, key);
    }
};

TEST_F(ConsoleTest, AHandlerThatRemovesItselfLeavesTheNextOneItsCall)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        size_t (*calls)(const RecordingHandler&);
    };
    const Case cases[] = {
        {"command", [this] { mConsole.ExecuteCommand(">go"); },
         [](const RecordingHandler& h) { return h.mCommands.size(); }},
        {"key", [this] { Tap('A'); }, [](const RecordingHandler& h) { return h.mKeys.size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeavingHandler leaving;
        RecordingHandler after;
        // This also drops the fixture's handler and those of the round before, whose objects are
        // gone by now.
        mConsole.ClearHandlers();
        mConsole.AddHandler(&leaving);
        mConsole.AddHandler(&after);
        c.act();
        // The leaving handler stands first. Once it is gone the next one moves into its place, and
        // a walk that simply stepped on would skip it and leave its count at 0.
        EXPECT_EQ(c.calls(leaving), 1u);
        EXPECT_EQ(c.calls(after), 1u);
        c.act();
        EXPECT_EQ(c.calls(leaving), 1u) << "removed";
        EXPECT_EQ(c.calls(after), 2u);
    }
    // The last round's handler has gone out of scope, so the console must not keep its pointer.
    mConsole.ClearHandlers();
}

TEST_F(ConsoleTest, ResetEmptiesTheConsoleAndDropsHandlers)
{
    Type("ab");
    mConsole.Print("x");
    mConsole.SetNumVisibleLines(9);
    mConsole.SetShown(0);
    // Each setting above differs from its default, so the checks can tell a reset value from an
    // untouched one.
    mConsole.Reset();
    EXPECT_EQ(mConsole.GetLineCount(), 0u);
    EXPECT_EQ(mConsole.GetNumVisibleLines(), 2u);
    EXPECT_EQ(mConsole.IsShown(), 1);
    // The command still runs with no handler left to receive it.
    mConsole.ExecuteCommand(">a");
    EXPECT_TRUE(mHandler.mCommands.empty());
}

} // namespace
} // namespace hxTest
