#pragma once

#include "hxcore/platform/Mutex.h"

#include <atomic>
#include <mutex>

class PCMutex : public Mutex {
public:
    PCMutex() = default;
    PCMutex(const PCMutex&) = delete;
    PCMutex& operator=(const PCMutex&) = delete;

    void Lock() override;
    int Unlock() override;
    bool IsLocked() const override;

private:
    std::recursive_mutex mSection;
    // Atomic so IsLocked may be asked from a thread that does not hold the lock.
    std::atomic<int> mLockCount{0};
};
