#include "hxcore/platform/Timer.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Timer, DeltaRestartsEachCallWhileElapsedKeepsCounting)
{
    std::unique_ptr<Timer, void (*)(Timer*)> timer(Timer::Create(), Timer::Destroy);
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

    timer->Reset();
    const uint64_t afterReset = timer->GetDeltaMicroseconds();
    EXPECT_LE(afterReset, timer->GetElapsedMicroseconds());
}

TEST(Timer, DestroyIgnoresNull) { Timer::Destroy(nullptr); }
