/*
 * Exercises the heap table behind the allocator: the main heap under ids 0 and 1, and the custom
 * heaps 2 and 3, which are configured first and carved out of another heap when first needed. Bad
 * requests are answered with null, zero or false, plus a stdout message, a log line or a dialog
 * depending on the case. Heaps cannot be destroyed, so the tests that create one skip themselves
 * if an earlier test in the process already has. Run in separate processes, each of them gets its
 * turn.
 */
#include "hxcore/memory/PC/PCMemoryHandler.h"
#include "RecordingApp.h"
#include "RecordingDialog.h"
#include "platform/heap/FixedHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

TEST(PCMemoryHandler, HeapOneIsHeapZeroInEveryOperation)
{
    const std::size_t free = PCMemoryHandler::GetFreeBytes(1);
    EXPECT_EQ(PCMemoryHandler::GetHeapSpace(0), PCMemoryHandler::GetHeapSpace(1));
    EXPECT_EQ(PCMemoryHandler::GetHeapBase(1), PCMemoryHandler::GetHeapBase(0));
    EXPECT_EQ(PCMemoryHandler::GetTotalBytes(1), PCMemoryHandler::GetTotalBytes(0));
    EXPECT_GT(PCMemoryHandler::GetTotalBytes(0), PCMemoryHandler::kMainHeapBytes - 4096);

    void* block = PCMemoryHandler::Alloc(1000, 1, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(PCMemoryHandler::FindHeap(block), PCMemoryHandler::GetHeapSpace(0));
    // 1000 bytes and the 16-byte header make 1016, rounded up to the next multiple of 16. The
    // block came from id 1 and the loss shows under id 0. The 64-byte alignment costs nothing
    // extra, as any gap in front stays free.
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), free - 1024);
    PCMemoryHandler::Free(block);
    PCMemoryHandler::Free(nullptr);
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), free);
}

TEST(PCMemoryHandler, ExhaustionPrintsTheFreeBytesAndTheHeapStaysUsable)
{
    const std::size_t free = PCMemoryHandler::GetFreeBytes(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(PCMemoryHandler::Alloc(PCMemoryHandler::kMainHeapBytes, 0, 16), nullptr);
    // The message gives the free bytes as they stood before the request, which the failure leaves
    // unchanged.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Out of Memory. Attempted to allocate " +
                                                          std::to_string(PCMemoryHandler::kMainHeapBytes) + ", " +
                                                          std::to_string(free) + " bytes available\n");
    void* block = PCMemoryHandler::Alloc(16, 0, 16);
    EXPECT_NE(block, nullptr);
    PCMemoryHandler::Free(block);
}

TEST(PCMemoryHandler, FreeRefusesWithALogLineWhatTheHeapsNeverGave)
{
    hxTest::RecordingApp app;
    const std::size_t free = PCMemoryHandler::GetFreeBytes(0);
    // Another thread's block of the system allocator, one whose header names no heap, a stack buffer.
    void* system = std::malloc(64);
    // On a 64-bit build forged + 2 is 16 bytes in, so the first two words lie where a block's
    // header would be. The stack pointer is likewise set 16 bytes into its buffer, which keeps a
    // look at the header inside the array.
    alignas(16) std::uintptr_t forged[4] = {64 | 1, 0, 0, 0};
    alignas(16) unsigned char stack[64] = {};
    for (void* pointer : {system, static_cast<void*>(forged + 2), static_cast<void*>(stack + 16)}) {
        app.mLines.clear();
        PCMemoryHandler::Free(pointer);
        EXPECT_TRUE(app.Logged("ERROR!  Free of")) << app.All();
        EXPECT_EQ(PCMemoryHandler::FindHeap(pointer), nullptr);
    }
    // The handler refused this block, so it still belongs to malloc and has to be freed here.
    std::free(system);
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), free);
}

TEST(PCMemoryHandler, HeapIdsOutsideTheTableAreRefused)
{
    // The table holds ids 0 to 3, so 4 is the first one past its end.
    for (int id : {-1, 4, 99}) {
        EXPECT_EQ(PCMemoryHandler::Alloc(16, id, 16), nullptr);
        EXPECT_EQ(PCMemoryHandler::GetFreeBytes(id), 0u);
        EXPECT_EQ(PCMemoryHandler::GetHeapSpace(id), nullptr);
        EXPECT_FALSE(PCMemoryHandler::EnsureHeap(id));
    }
}

TEST(PCMemoryHandler, CustomHeapsRefuseBadSettingsAndCarveFromTheirSource)
{
    // Heaps live as long as the process: this needs both custom heaps still unmade.
    if (PCMemoryHandler::GetHeapSpace(2) || PCMemoryHandler::GetHeapSpace(3))
        GTEST_SKIP() << "a custom heap was made by an earlier test of this process";
    hxTest::RecordingDialog dialog;
    ASSERT_TRUE(PCMemoryHandler::EnsureHeap(0));
    // Unset size: refused after the check, and the heap stays unusable instead of half-made.
    EXPECT_EQ(PCMemoryHandler::Alloc(16, 3, 16), nullptr);
    ASSERT_EQ(dialog.mTexts.size(), 1u);
    EXPECT_NE(dialog.mTexts[0].find("Custom heap set to zero!"), std::string::npos);
    EXPECT_EQ(PCMemoryHandler::GetHeapSpace(3), nullptr);

    // Heap 2 is to be carved from heap 3, which does not exist yet. EnsureHeap reports this and
    // does not create the source on its own.
    PCMemoryHandler::SetCustomHeap(2, 64 * 1024, 3);
    EXPECT_FALSE(PCMemoryHandler::EnsureHeap(2));
    ASSERT_EQ(dialog.mTexts.size(), 2u);
    EXPECT_NE(dialog.mTexts[1].find("Custom heaps source heap isn't initialised!"), std::string::npos);

    const std::size_t mainFree = PCMemoryHandler::GetFreeBytes(0);
    PCMemoryHandler::SetCustomHeap(3, 1 << 20, 1);
    ASSERT_TRUE(PCMemoryHandler::EnsureHeap(3));
    // Heap 3 has to come first, as it is the source. Heap 2 now succeeds with the settings stored
    // before its failed attempt, so a refusal is not final.
    ASSERT_TRUE(PCMemoryHandler::EnsureHeap(2));
    EXPECT_EQ(dialog.mTexts.size(), 2u);
    // The main heap gives up 1 MiB and one 16-byte header. Heap 2 costs it nothing, because its
    // memory comes out of heap 3.
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), mainFree - (1 << 20) - 16);
    // A custom heap's memory is an ordinary block of its source, so looking up its base address
    // finds the source and not the heap itself.
    EXPECT_EQ(PCMemoryHandler::FindHeap(PCMemoryHandler::GetHeapBase(3)), PCMemoryHandler::GetHeapSpace(0));
    EXPECT_EQ(PCMemoryHandler::FindHeap(PCMemoryHandler::GetHeapBase(2)), PCMemoryHandler::GetHeapSpace(3));

    void* block = PCMemoryHandler::Alloc(1000, 2, 16);
    EXPECT_EQ(PCMemoryHandler::FindHeap(block), PCMemoryHandler::GetHeapSpace(2));
    // Both the heap's own bookkeeping and the live block come out of the 64 KiB.
    EXPECT_LT(PCMemoryHandler::GetLargestFreeBlock(2), 64u * 1024);
    PCMemoryHandler::Free(block);
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(2), PCMemoryHandler::GetTotalBytes(2));

    // Settings are fixed once the heap exists.
    const std::size_t total = PCMemoryHandler::GetTotalBytes(2);
    // Ignored, since the heap exists: a changed size would no longer match the memory already
    // carved out.
    PCMemoryHandler::SetCustomHeap(2, 1, 0);
    EXPECT_EQ(PCMemoryHandler::GetTotalBytes(2), total);
}

TEST(PCMemoryHandler, ThreadsRacingToTheFirstUseCreateACustomHeapOnce)
{
    if (PCMemoryHandler::GetHeapSpace(2))
        GTEST_SKIP() << "heap 2 was made by an earlier test of this process";
    PCMemoryHandler::EnsureHeap(0);
    const std::size_t mainFree = PCMemoryHandler::GetFreeBytes(0);
    // Merely stores the settings. The heap is created by whichever thread allocates from it first.
    PCMemoryHandler::SetCustomHeap(2, 256 * 1024, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i)
                PCMemoryHandler::Free(PCMemoryHandler::Alloc(static_cast<std::size_t>(i), 2, 16));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Exactly one carving of 256 KiB plus its header. Had two threads both created the heap, the
    // main heap would be down by twice that.
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), mainFree - 256 * 1024 - 16);
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(2), PCMemoryHandler::GetTotalBytes(2));
}
