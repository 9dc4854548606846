// The signals a run answers. Each case runs in a child process, whose handlers and received signals
// end with it.
#include "RunSignals.h"
#include "CaseName.h"
#include "GameFixture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's wait status; body answers its exit status.
int InChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = -1;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return status;
}

bool KilledBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

TEST(RunSignals, TheFirstStopSignalIsNotedAndTheSecondEndsTheProcessAtOnce)
{
    for (const int first : {SIGINT, SIGTERM}) {
        const int second = first == SIGINT ? SIGTERM : SIGINT;
        const int status = InChild([&] {
            RunSignals::Install();
            if (RunSignals::GetStopSignal() != 0)
                return 1;
            std::raise(first);
            if (RunSignals::GetStopSignal() != first)
                return 2;
            std::raise(second); // as in a frame that never ends
            return 3;
        });
        EXPECT_TRUE(KilledBy(status, second)) << "first " << first << ": status " << status;
    }
}

TEST(RunSignals, AClosedOutputAndTheFileSizeLimitEndNothing)
{
    const int status = InChild([] {
        RunSignals::Install();
        std::raise(SIGPIPE);
        std::raise(SIGXFSZ);
        return RunSignals::GetStopSignal();
    });
    EXPECT_TRUE(ExitedWith(status, 0)) << status;
}

struct StopCase {
    const char* name;
    bool testRun;
    int signal;
    bool results; // the results file is written
};

class StopSignalTest : public hxTest::GameFixture, public ::testing::WithParamInterface<StopCase> {};

// A stop signal ends the run at the next frame's start, as its duration would, and fails it.
TEST_P(StopSignalTest, AStoppedRunWritesWhatItHasAndFails)
{
    const StopCase& c = GetParam();
    hxTest::ScratchDir dir;
    const int status = InChild([&] {
        RunOptions options = Headless();
        options.testRun = c.testRun;
        options.resultsDir = dir.Name() + "/results";
        StartGame(options);
        RunSignals::Install();
        Frame(3);
        std::raise(c.signal);
        Frame();
        const bool stopped =
            mLastUpdate == 0 && Logged("Stopped by signal " + std::to_string(c.signal) + " after 3 frames");
        Frame();
        const bool once = mLastUpdate == 0 && !Logged("after 4 frames");
        return stopped && once ? app->GetExitStatus() : 1;
    });
    EXPECT_TRUE(ExitedWith(status, 128 + c.signal)) << status;
    EXPECT_EQ(std::filesystem::exists(dir.Name() + "/results/test_results.xml"), c.results);
}

INSTANTIATE_TEST_SUITE_P(Runs, StopSignalTest,
                         ::testing::Values(StopCase{"TestRunByTerm", true, SIGTERM, true},
                                           StopCase{"TestRunByInterrupt", true, SIGINT, true},
                                           StopCase{"FrontEndByTerm", false, SIGTERM, false}),
                         hxTest::CaseName());

} // namespace
