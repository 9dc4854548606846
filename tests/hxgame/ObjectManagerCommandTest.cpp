/*
 * Sends console commands to the object manager and checks the lines it prints and the value
 * HandleCommand returns. The fixture registers the manager as a handler and creates four objects
 * that differ in class, activity and name. Run executes a command and returns only the lines that
 * command added, while the other tests call the handler directly or read the whole history.
 */
#include "ConsoleTestSupport.h"
#include "ObjectsFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hxTest {
namespace {

using hxGame::Console;
using Lines = std::vector<std::string>;
using namespace hxSample;

// The object manager answering a console: objects of the sample family, some active.
class ObjectManagerCommandTest : public ObjectsTest {
protected:
    ObjectManagerCommandTest()
    {
        mConsole.Reset();
        mConsole.AddHandler(&Manager());
        Make<SampleBase>("Base")->SetActive(1);
        Make<SampleAllKinds>("Kinds");
        Make<SampleLeaf>("Leaf")->SetActive(1);
        Manager().CreateObject(SampleBase::sClassId, 77, 0); // no name
    }

    // The lines a command printed, sorted (the manager lists in map order).
    Lines Run(const char* command)
    {
        const uint32_t before = mConsole.GetLineCount();
        mConsole.ExecuteCommand(">%s", command);
        Lines printed = History(mConsole);
        // The extra 1 drops the echoed command: with 3 lines before, indexes 0 to 3 go. This needs
        // a console that still holds all its earlier lines.
        printed.erase(printed.begin(), printed.begin() + before + 1); // the earlier lines and the command
        std::sort(printed.begin(), printed.end());
        return printed;
    }

    Console mConsole;
};

TEST_F(ObjectManagerCommandTest, ListPrintsTheNamesOfTheChosenObjects)
{
    struct Case {
        const char* command;
        Lines names;
    };
    // The class filter takes in derived classes, so SampleAllKinds also lists Leaf. The object
    // without a name prints as ZERO LENGTH!.
    const Case cases[] = {
        {"objmgr list", {"Base", "Kinds", "Leaf", "ZERO LENGTH!"}},
        {"ObjMgr LIST SampleAllKinds", {"Kinds", "Leaf"}},
        {"objmgr list active", {"Base", "Leaf"}},
        {"objmgr list ACTIVE SampleAllKinds", {"Leaf"}},
        {"objmgr list sampleallkinds", {}}, // class names keep their case
        {"objmgr list NoSuchClass", {}},
        {"objmgr", {}},
        {"objmgr set", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.command), c.names) << c.command;
}

TEST_F(ObjectManagerCommandTest, AnswersOnlyItsOwnCommandAndHelp)
{
    struct Case {
        const char* line;
        hxGame::ConsoleTokens tokens;
        int32_t handled;
    };
    // The first word decides: an incomplete objmgr command still counts as handled, and an empty
    // token list must be accepted.
    const Case cases[] = {
        {"objmgr set", {"objmgr", "set"}, 1},
        {"objmgr", {"objmgr"}, 1},
        {"help", {"help"}, 1},
        {"other list", {"other", "list"}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Manager().HandleCommand(&mConsole, c.line, c.tokens), c.handled) << c.line;
}

TEST_F(ObjectManagerCommandTest, HelpPrintsTheUsage)
{
    mConsole.ExecuteCommand(">HELP");
    // Reset left the console empty, so the whole history is the echo and the help text.
    const Lines lines = History(mConsole);
    const Lines expected = {">HELP",
                            "Object Manager commands:",
                            "",
                            "ObjMgr List <ClassName> <Active>  - List objects",
                            "             ClassName\t- List object of this ClassName only (defaults to all)",
                            "             Active\t\t- List active objects (defaults to all)"};
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace hxTest
