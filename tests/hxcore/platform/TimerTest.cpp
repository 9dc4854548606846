#include "hxcore/platform/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using TimerPtr = std::unique_ptr<Timer, void (*)(Timer*)>;

TEST(Timer, DeltaRestartsEachCallWhileElapsedKeepsCounting)
{
    TimerPtr timer(Timer::Create(), Timer::Destroy);
    ASSERT_NE(timer, nullptr);
    uint64_t deltas = 0;
    for (int i = 0; i < 5; ++i) {
        volatile unsigned spin = 0;
        for (int j = 0; j < 200000; ++j)
            spin = spin + static_cast<unsigned>(j);
        deltas += timer->GetDeltaMicroseconds();
    }
    // Each delta covers only its own interval, so together they never exceed the elapsed time.
    EXPECT_GE(timer->GetElapsedMicroseconds(), deltas);
}

TEST(Timer, ResetStartsBothCountsAgain)
{
    TimerPtr timer(Timer::Create(), Timer::Destroy);
    ASSERT_NE(timer, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t before = timer->GetElapsedMicroseconds();
    EXPECT_GE(before, 50000u);
    timer->Reset();
    EXPECT_LT(timer->GetDeltaMicroseconds(), before);
    EXPECT_LT(timer->GetElapsedMicroseconds(), before);
    Timer::Destroy(nullptr); // ignored, as delete of null is
}

} // namespace
