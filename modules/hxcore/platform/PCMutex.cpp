#include "hxcore/platform/PCMutex.h"

void PCMutex::Lock()
{
    mSection.lock();
    ++mLockCount;
}

int PCMutex::Unlock()
{
    // Unlocking a mutex this thread does not hold would be undefined; an unheld count stays put.
    if (mLockCount <= 0)
        return 0;
    const int left = --mLockCount;
    mSection.unlock();
    return left;
}

bool PCMutex::IsLocked() const { return mLockCount > 0; }
