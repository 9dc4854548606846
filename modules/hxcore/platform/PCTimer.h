#pragma once

#include "hxcore/platform/Timer.h"

// Timer on the monotonic clock, so wall-clock changes never give negative or huge intervals.
class PCTimer : public Timer {
public:
    PCTimer();

    void Reset() override;
    uint64_t GetElapsedMicroseconds() override;
    uint64_t GetDeltaMicroseconds() override;

private:
    int64_t mStartCount = 0; // nanoseconds
    int64_t mLastCount = 0;
};
