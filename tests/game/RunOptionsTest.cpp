// The command line of a run: switches, values and what is refused.
#include "RunOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Puts a program name in front, as main's arguments have one. The vector is a copy, so the
// caller's list stays as it was for later use in messages.
bool Parse(std::vector<const char*> arguments, RunOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "vexaroon");
    return options.Parse(static_cast<int>(arguments.size()), arguments.data(), error);
}

TEST(RunOptions, ReadsEverySwitchOfAHeadlessRun)
{
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"-headless", "-testrun", "-harness", "-record",    "-duration",
                       "2",         "-fixeddt", "0.015625", "-results",   "out",
                       "-frames",   "120",      "-level",   "squall_03",  "-noautosave",
                       "-windowed", "-w",       "800",      "-analytics", "https://example.invalid/post"},
                      options, error))
        << error;
    EXPECT_TRUE(options.headless && options.testRun && options.harness && options.record && options.noAutoSave);
    EXPECT_EQ(options.duration, 2.0f);
    EXPECT_EQ(options.fixedDt, 0.015625f);
    EXPECT_EQ(options.resultsDir, "out");
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.levelName, "squall_03");
    EXPECT_TRUE(options.windowed);
    EXPECT_EQ(options.width, 800);
    // A width alone leaves the height unset rather than zero.
    EXPECT_EQ(options.height, std::nullopt);
    EXPECT_FALSE(options.log);
}

TEST(RunOptions, RefusesUnknownSwitchesAndBadValues)
{
    // One character over the longest name allowed. It must outlive the table below, which holds
    // only a pointer to its text.
    const std::string longName(64, 'a');
    // Covers missing values, text that is no number, values out of range and switches that need
    // another. In the pair -w -h, the second is taken as the width's value and refused as no
    // number.
    const std::vector<std::vector<const char*>> refused = {
        {"-fast"},
        {"-duration"},
        {"-duration", "soon"},
        {"-duration", "-1"},
        {"-fixeddt", "nan"},
        {"-fixeddt", "inf"},
        {"-fixeddt", "1e-7"},
        {"-fixeddt", "1e13"},
        // Frames the hero skips: at 1/241 s and faster, over 0.5 s.
        {"-fixeddt", "0.004"},
        {"-fixeddt", "0.0041493775"},
        {"-fixeddt", "0.75"},
        {"-fixeddt", "1"},
        // The recorder records the harness run's input.
        {"-record"},
        {"-testrun", "-record"},
        {"-frames", "0"},
        {"-frames", "12x"},
        {"-w", "wide"},
        {"-h", "-5"},
        {"-w", "-h"},
        {"-level", longName.c_str()},
        {"-level", ""},
        {"-analytics", "ftp://example.invalid"},
        {"-results", ""},
    };
    for (const auto& arguments : refused) {
        // Fresh for each entry, so that neither an option nor an error text from an earlier
        // refusal can affect the next.
        RunOptions options;
        std::string error;
        EXPECT_FALSE(Parse(arguments, options, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunOptions, LevelNamesUpToSixtyThreeCharactersAreKept)
{
    // Exactly the longest name allowed; the refusal test above uses one character more.
    const std::string name(63, 'a');
    RunOptions options;
    std::string error;
    EXPECT_TRUE(Parse({"-level", name.c_str()}, options, error));
    EXPECT_EQ(options.levelName, name);
}

TEST(RunOptions, FixedStepsTheHeroPlaysAreKept)
{
    // The first is about 1/240 s, just above the refused 1/241 s, and 0.5 is itself allowed as the
    // upper limit.
    const struct {
        const char* text;
        float seconds;
    } cases[] = {{"0.0041667", 0.0041667f}, {"0.5", 0.5f}, {"0.015625", 0.015625f}};
    for (const auto& c : cases) {
        RunOptions options;
        std::string error;
        EXPECT_TRUE(Parse({"-fixeddt", c.text}, options, error)) << c.text << ": " << error;
        // Exact comparison holds only if the text is read to the same float as the literal,
        // without extra rounding.
        EXPECT_EQ(options.fixedDt, c.seconds) << c.text;
    }
}

TEST(RunOptions, AValueThatLooksLikeASwitchIsOnlyAValue)
{
    // A switch that takes a value uses up the next argument whatever it looks like. In the second
    // case -w becomes the user folder, so the width stays unset while -h still reads 480. In the
    // last, -w is given twice and the first value, 640, is kept. Where no level is named, the name
    // is "test".
    const struct {
        std::vector<const char*> arguments;
        bool log, windowed;
        std::optional<int> width, height;
        std::string resultsDir, userDir, levelName;
    } cases[] = {
        {{"-results", "-log"}, false, false, {}, {}, "-log", "", "test"},
        {{"-userdir", "-w", "-h", "480"}, false, false, {}, 480, "", "-w", "test"},
        {{"-level", "-windowed", "-log"}, true, false, {}, {}, "", "", "-windowed"},
        {{"-userdir", "-fullscreen", "-windowed", "-w", "640", "-w", "320"},
         false,
         true,
         640,
         {},
         "",
         "-fullscreen",
         "test"},
    };
    for (const auto& c : cases) {
        RunOptions options;
        std::string error;
        // Labels a failure with the first two arguments only, so every case needs at least two.
        const std::string line = c.arguments[0] + std::string(" ") + c.arguments[1];
        ASSERT_TRUE(Parse(c.arguments, options, error)) << line << ": " << error;
        EXPECT_EQ(options.log, c.log) << line;
        EXPECT_EQ(options.windowed, c.windowed) << line;
        EXPECT_EQ(options.width, c.width) << line;
        EXPECT_EQ(options.height, c.height) << line;
        EXPECT_EQ(options.resultsDir, c.resultsDir) << line;
        EXPECT_EQ(options.userDir, c.userDir) << line;
        EXPECT_EQ(options.levelName, c.levelName) << line;
    }
}

} // namespace
