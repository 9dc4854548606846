// The command line of a run: switches, values and what is refused.
#include "RunOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Parse(std::vector<const char*> arguments, RunOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "vexaroon");
    return options.Parse(static_cast<int>(arguments.size()), arguments.data(), error);
}

TEST(RunOptions, ReadsEverySwitchOfAHeadlessRun)
{
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"-headless", "-testrun", "-harness", "-duration", "2", "-fixeddt", "0.015625", "-results", "out",
                       "-frames", "120", "-level", "squall_03", "-noautosave", "-windowed", "-w", "800", "-analytics",
                       "https://example.invalid/post"},
                      options, error))
        << error;
    EXPECT_TRUE(options.headless && options.testRun && options.harness && options.noAutoSave);
    EXPECT_EQ(options.duration, 2.0f);
    EXPECT_EQ(options.fixedDt, 0.015625f);
    EXPECT_EQ(options.resultsDir, "out");
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.levelName, "squall_03");
}

TEST(RunOptions, RefusesUnknownSwitchesAndBadValues)
{
    const std::string longName(64, 'a');
    const std::vector<std::vector<const char*>> refused = {
        {"-fast"},
        {"-duration"},
        {"-duration", "soon"},
        {"-duration", "-1"},
        {"-fixeddt", "nan"},
        {"-fixeddt", "inf"},
        {"-frames", "0"},
        {"-frames", "12x"},
        {"-w", "wide"},
        {"-level", longName.c_str()},
        {"-level", ""},
        {"-analytics", "ftp://example.invalid"},
        {"-results", ""},
    };
    for (const auto& arguments : refused) {
        RunOptions options;
        std::string error;
        EXPECT_FALSE(Parse(arguments, options, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunOptions, LevelNamesUpToSixtyThreeCharactersAreKept)
{
    const std::string name(63, 'a');
    RunOptions options;
    std::string error;
    EXPECT_TRUE(Parse({"-level", name.c_str()}, options, error));
    EXPECT_EQ(options.levelName, name);
}

} // namespace
