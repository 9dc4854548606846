/*
 * Checks the figures Memory prints about the main heap and the allocation functions of
 * HeapAllocation. Expected values are built from the heap's state at the start of each test, since
 * earlier tests in the process may have left memory in use. Text goes to two places: reports and
 * leak lines reach the RecordingApp, while the out-of-memory message goes to stdout and has to be
 * captured.
 */
#include "RecordingApp.h"
#include "hxcore/memory/HeapAllocation.h"
#include "hxcore/memory/Memory.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <gtest/gtest.h>

#include <new>

TEST(Memory, ReportAndLeakLineFollowTheMainHeap)
{
    hxTest::RecordingApp app;
    // Custom heaps made by earlier tests of this process stay carved out of the main heap.
    const std::size_t total = Memory::GetTotalBytes(0);
    const std::size_t usedBefore = total - Memory::GetFreeBytes(0);
    Memory::PrintLeaks();
    EXPECT_EQ(app.mLines.empty(), usedBefore == 0);

    // The block's header takes 16 bytes, so asking for 16 less than 1 MiB raises the used bytes by
    // exactly 1 MiB.
    void* block = PCMemoryHandler::Alloc((1 << 20) - 16, 0, 16);
    const std::size_t used = usedBefore + (1 << 20);
    const std::string mb = std::to_string(used / 1048576.0);
    app.mLines.clear();
    Memory::PrintLeaks();
    EXPECT_EQ(app.mLines,
              std::vector<std::string>{"System memory leaked " + std::to_string(used) + " bytes (" + mb + " MB)\n"});

    // Bytes kept from before the run are not the run's leak; only what lies beyond them is.
    app.mLines.clear();
    Memory::PrintLeaks(1 << 20);
    // A baseline above the bytes in use must also print nothing. The sizes are unsigned, so a
    // plain subtraction would wrap round to a huge leak.
    Memory::PrintLeaks(std::size_t{2} << 20);
    EXPECT_TRUE(app.mLines.empty());
    // With the block alone in use, 1048576 - 1044480 leaves 4096 bytes, and 4096 / 1048576 is
    // 0.00390625, printed with six decimals.
    Memory::PrintLeaks((1 << 20) - 4096);
    EXPECT_EQ(app.mLines, std::vector<std::string>{"System memory leaked 4096 bytes (0.003906 MB)\n"});

    app.mLines.clear();
    Memory::PrintReport();
    ASSERT_EQ(app.mLines.size(), 6u);
    EXPECT_EQ(app.mLines[0], "--SYSMEM Report---------------------------------------------\n");
    EXPECT_EQ(app.mLines[1], "  Memory Free\t\t= " + std::to_string(total - used) + " bytes (" +
                                 std::to_string((total - used) / 1048576.0) + " MB)\n");
    EXPECT_EQ(app.mLines[2], "  Memory Used\t\t= " + std::to_string(used) + " bytes (" + mb + " MB)\n");
    EXPECT_EQ(app.mLines[4], "  Memory Total\t\t= " + std::to_string(total) + " bytes (" +
                                 std::to_string(total / 1048576.0) + " MB)\n");
    PCMemoryHandler::Free(block);
}

TEST(HeapAllocation, ThrowingAndNonThrowingFormsDifferOnlyInFailure)
{
    const std::size_t free = Memory::GetFreeBytes(0);
    // Requests for 0 bytes still get distinct addresses, and an alignment of 1 is raised to 16.
    void* a = HeapAllocation::New(0, 1);
    void* b = HeapAllocation::New(0, 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    void* wide = HeapAllocation::NewNoThrow(10, 128);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 128, 0u);

    testing::internal::CaptureStdout();
    // A request as large as the whole heap cannot fit beside its own header, so it fails whatever
    // else is allocated.
    EXPECT_EQ(HeapAllocation::NewNoThrow(PCMemoryHandler::kMainHeapBytes, 16), nullptr);
    EXPECT_THROW(HeapAllocation::New(PCMemoryHandler::kMainHeapBytes, 16), std::bad_alloc);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Out of Memory. Attempted to allocate 268435456, "), 0u);
    // Both forms print the message before they return null or throw; the newline in front marks
    // the second one.
    EXPECT_NE(out.find("\nOut of Memory. Attempted to allocate 268435456, "), std::string::npos);

    for (void* p : {a, b, wide})
        HeapAllocation::Delete(p);
    // The failed requests must not have cost any heap space either.
    EXPECT_EQ(Memory::GetFreeBytes(0), free);
}
