/*
 * Checks the process-wide argument list: lookup by whole text, access by index, and reading the
 * integer that follows a flag. The fixture installs one fixed array before each of its tests and
 * clears the list afterwards. That clearing matters because the last test uses no fixture and
 * expects to find the list empty.
 */
#include "hxcore/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// "-w" stands at index 2, before "abc", and again at index 9, before "640", so a lookup that took
// the later one would read 640 instead of 0.
const char* const kArguments[] = {"vexaroon", "-windowed", "-w",          "abc", "-h",  "  -720",
                                  "-LOG",     "-x",        "99999999999", "-w",  "640", "-last"};
const int kCount = static_cast<int>(std::size(kArguments));

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { CommandLine::GetInstance().Set(kCount, kArguments); }
    void TearDown() override { CommandLine::GetInstance().Set(0, nullptr); }
    CommandLine& line = CommandLine::GetInstance();
};

} // namespace

TEST_F(CommandLineTest, HasArgumentMatchesWholeTextCaseSensitively)
{
    EXPECT_TRUE(line.IsSet());
    EXPECT_EQ(line.GetCount(), kCount);
    EXPECT_TRUE(line.HasArgument("vexaroon"));
    EXPECT_TRUE(line.HasArgument("-windowed"));
    EXPECT_FALSE(line.HasArgument("-log"));
    EXPECT_FALSE(line.HasArgument("-window"));
    EXPECT_STREQ(line.GetArgument(1), "-windowed");
    // Valid indexes run from 0 to kCount - 1; one past the end and a negative index both answer
    // null.
    EXPECT_EQ(line.GetArgument(kCount), nullptr);
    EXPECT_EQ(line.GetArgument(-1), nullptr);
}

TEST_F(CommandLineTest, GetIntArgumentFollowsAtoiAndTheFirstFlag)
{
    struct Case {
        const char* flag;
        bool found;
        int value;
    };
    const Case cases[] = {
        {"-w", true, 0},         // first "-w" wins, and a non-number reads as 0
        {"-h", true, -720},      // leading blanks and sign
        {"-x", true, INT_MAX},   // out of range is clamped
        {"-last", false, 12345}, // last argument: no value, untouched
        {"-fullscreen", false, 12345},
    };
    for (const Case& c : cases) {
        // A recognisable preset: the rows with found == false expect it back, which shows that a
        // failed read leaves the caller's value alone.
        int value = 12345;
        EXPECT_EQ(line.GetIntArgument(c.flag, value), c.found) << c.flag;
        EXPECT_EQ(value, c.value) << c.flag;
    }
}

TEST(CommandLine, EmptyUntilSet)
{
    CommandLine& line = CommandLine::GetInstance();
    EXPECT_EQ(line.GetCount(), 0);
    EXPECT_FALSE(line.HasArgument("-log"));
    int value = 7;
    EXPECT_FALSE(line.GetIntArgument("-w", value));
    EXPECT_EQ(value, 7);
}
