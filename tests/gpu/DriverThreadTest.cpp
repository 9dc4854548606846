#include "GpuFixture.h"

#include <cstdlib>
#include <filesystem>

namespace hxTest {
namespace {

int RunningThreads()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

using DriverThreadTest = GpuFixture;

// The leak check at exit stops every thread still running; the test programs' environment (set where
// they are registered with CTest) keeps the GL driver on the calling thread, so there is none.
TEST_F(DriverThreadTest, DrawingLeavesNoDriverThreadRunning)
{
    if (std::getenv("LP_NUM_THREADS") == nullptr) {
        GTEST_SKIP() << "run outside CTest, without the test programs' environment";
    }
    const float red[4] = {1, 0, 0, 1};
    DrawQuad(-1, -1, 1, 1, red);
    EXPECT_EQ(Pixel(5, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(RunningThreads(), 1);
}

} // namespace
} // namespace hxTest
