/*
 * Checks the allocation tracker through its record count and the text of its report, which the
 * RecordingApp collects line by line. MemTrack::Alloc takes a block from a PCMemoryHandler heap
 * and records its size, file and line; MemTrack::Free removes the record with the block. The
 * tracker's state is shared by the whole process, so the fixture enables it anew before each test
 * and clears and disables it afterwards.
 */
#include "hxcore/memory/MemTrack.h"
#include "RecordingApp.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

class MemTrackTest : public ::testing::Test {
protected:
    void SetUp() override { MemTrack::Enable(1); }
    void TearDown() override
    {
        MemTrack::Clear();
        MemTrack::Disable();
    }
    hxTest::RecordingApp app;
};

} // namespace

TEST_F(MemTrackTest, EmptyReportHasZeroesAndNoRecords)
{
    MemTrack::PrintReport();
    const std::vector<std::string> expected = {
        "-------------------- MemTrack Allocation Report ---------------------- \n",
        "Un-free'd Allocs: 0\n",
        "Un-free'd Size: 0k\n",
        "Tracker Overhead: 0k [0]\n",
        "--------------------------- End of Report ---------------------------- \n\n",
    };
    EXPECT_EQ(app.mLines, expected);
}

TEST_F(MemTrackTest, OnlyBlocksFreedBehindTheTrackersBackAreReported)
{
    void* freedTracked = MemTrack::Alloc(100, 0, 16, "src/a/Tracked.cpp", 10);
    void* freedUntracked = MemTrack::Alloc(3000, 1, 16, "C:\\game\\Leaky.cpp", 42);
    ASSERT_NE(freedTracked, nullptr);
    ASSERT_NE(freedUntracked, nullptr);
    EXPECT_EQ(MemTrack::GetRecordCount(), 2);
    MemTrack::Free(freedTracked);
    // Gives the block back without telling the tracker, so its record stays. From here on the
    // pointer serves only as a number to compare.
    PCMemoryHandler::Free(freedUntracked); // what the global delete does
    EXPECT_EQ(MemTrack::GetRecordCount(), 1);

    MemTrack::PrintReport();
    EXPECT_TRUE(app.Logged("Un-free'd Allocs: 1\n"));
    // 3000 / 1024 is 2.9, and the report drops the fraction.
    EXPECT_TRUE(app.Logged("Un-free'd Size: 2k\n"));
    // Record numbers run on through the process, so the line is matched around its number.
    char tail[200];
    std::snprintf(tail, sizeof(tail), ": Addr: 0x%lX  File: Leaky.cpp  Line: 42  Size: 3000\n",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(freedUntracked)));
    // Four heading lines, one record and the closing line; the record is therefore at index 4.
    ASSERT_EQ(app.mLines.size(), 6u) << app.All();
    const std::string& line = app.mLines[4];
    int number = -1;
    EXPECT_EQ(std::sscanf(line.c_str(), "   0  - %6d:", &number), 1) << line;
    EXPECT_GT(number, 0);
    EXPECT_EQ(line.substr(line.size() - std::strlen(tail)), tail);
}

TEST_F(MemTrackTest, EnableDisableAndClearKeepTheRecordNumberRunning)
{
    // The record number of the newest record, read back from the report.
    auto newestNumber = [this] {
        app.mLines.clear();
        MemTrack::PrintReport();
        int index = -1;
        int number = -1;
        std::sscanf(app.mLines.at(4).c_str(), "%d  - %d:", &index, &number);
        return number;
    };
    void* first = MemTrack::Alloc(16, 0, 16, "x.cpp", 1);
    const int firstNumber = newestNumber();
    MemTrack::Free(first);
    MemTrack::Disable();
    void* untracked = MemTrack::Alloc(16, 0, 16, "x.cpp", 2);
    EXPECT_EQ(MemTrack::GetRecordCount(), 0);
    MemTrack::Enable(0);
    void* kept = MemTrack::Alloc(16, 0, 16, "x.cpp", 3);
    // Enabling with 0 keeps the records there are, while enabling with 1 drops them; neither frees
    // the blocks.
    MemTrack::Enable(0);
    EXPECT_EQ(MemTrack::GetRecordCount(), 1);
    MemTrack::Enable(1);
    EXPECT_EQ(MemTrack::GetRecordCount(), 0);
    void* last = MemTrack::Alloc(16, 0, 16, "x.cpp", 4);
    // The untracked block used up no number, kept took the next one and last the one after.
    // Clearing the list did not start the count again.
    EXPECT_EQ(newestNumber(), firstNumber + 2);
    EXPECT_EQ(MemTrack::Alloc(PCMemoryHandler::kMainHeapBytes, 0, 16, "x.cpp", 5), nullptr);
    EXPECT_EQ(MemTrack::GetRecordCount(), 1); // a failed allocation leaves no record
    // untracked and kept have no record by now, yet MemTrack::Free must still return them to the
    // heap.
    for (void* p : {untracked, kept, last})
        MemTrack::Free(p);
}

TEST_F(MemTrackTest, ThreadsTrackingAtOnceKeepTheListWhole)
{
    const std::size_t free = PCMemoryHandler::GetFreeBytes(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            std::vector<void*> blocks;
            // Each thread frees just its own blocks, so the threads meet only in the tracker's
            // list and in the heap. A lost update to either would show in the two totals after the
            // joins.
            for (int i = 0; i < 300; ++i)
                blocks.push_back(MemTrack::Alloc(64, 0, 16, __FILE__, __LINE__));
            for (void* block : blocks)
                MemTrack::Free(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(MemTrack::GetRecordCount(), 0);
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), free);
}
