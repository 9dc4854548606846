/*
 * Measures intervals as differences between nanosecond clock readings. Elapsed time and delta have
 * separate marks, so reading the delta leaves the elapsed time alone, while Reset moves both.
 */
#include "hxcore/platform/PCTimer.h"

#include <ctime>
#include <new>

namespace {

int64_t NowNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Rounds down: 1999 ns gives 1. Negative differences give 0 instead of a huge unsigned value.
uint64_t ToMicroseconds(int64_t nanoseconds) { return nanoseconds > 0 ? static_cast<uint64_t>(nanoseconds / 1000) : 0; }

} // namespace

Timer* Timer::Create() { return new (std::nothrow) PCTimer(); }

void Timer::Destroy(Timer* timer) { delete timer; }

PCTimer::PCTimer() { Reset(); }

void PCTimer::Reset()
{
    mStartCount = NowNanoseconds();
    mLastCount = mStartCount;
}

uint64_t PCTimer::GetElapsedMicroseconds() { return ToMicroseconds(NowNanoseconds() - mStartCount); }

uint64_t PCTimer::GetDeltaMicroseconds()
{
    const int64_t now = NowNanoseconds();
    const uint64_t delta = ToMicroseconds(now - mLastCount);
    // The mark moves to the same reading the delta used, so no time falls between calls. The part
    // below a microsecond is dropped, though, so summed deltas can trail the elapsed time.
    mLastCount = now;
    return delta;
}
