#pragma once

#include <cstdint>

// A high-resolution interval timer; all results are whole microseconds.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void Reset() = 0;
    // Time since construction or the last Reset.
    virtual uint64_t GetElapsedMicroseconds() = 0;
    // Time since the previous call (or construction/Reset); restarts the interval.
    virtual uint64_t GetDeltaMicroseconds() = 0;

    // A new started timer, or null when it cannot be allocated.
    static Timer* Create();
    static void Destroy(Timer* timer);
};
