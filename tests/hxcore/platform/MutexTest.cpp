#include "hxcore/platform/PCMutex.h"

#include <gtest/gtest.h>

#include <thread>

TEST(PCMutex, IsReentrantAndCountsItsLocks)
{
    PCMutex mutex;
    EXPECT_FALSE(mutex.IsLocked());
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.IsLocked());
    EXPECT_EQ(mutex.Unlock(), 1);
    EXPECT_TRUE(mutex.IsLocked());
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_FALSE(mutex.IsLocked());
    // An unbalanced unlock leaves the count at zero instead of releasing a lock it does not hold.
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_FALSE(mutex.IsLocked());
}

TEST(PCMutex, SerialisesThreads)
{
    PCMutex mutex;
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            MutexLock lock(mutex);
            ++counter;
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
    EXPECT_FALSE(mutex.IsLocked());
}
