#include "hxcore/memory/PC/PCMemoryHandler.h"
#include "library/LibraryBlocks.h"
#include "platform/heap/FixedHeap.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

// This program alone (with the game) runs its global operators on the engine heaps.
class HeapRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef HX_SYSTEM_ALLOCATOR
        GTEST_SKIP() << "built with the system allocator";
#endif
    }
};

namespace {
struct alignas(64) Wide {
    char bytes[64];
};
} // namespace

TEST_F(HeapRouting, EveryFormOfNewLandsInTheMainHeap)
{
    const hxHeap::FixedHeap* main = PCMemoryHandler::GetHeapSpace(0);
    ASSERT_NE(main, nullptr); // created by the first allocation of the program
    const std::size_t free = PCMemoryHandler::GetFreeBytes(0);

    auto single = std::make_unique<char>('x');
    auto array = std::make_unique<int[]>(100);
    auto wide = std::make_unique<Wide[]>(3);
    std::unique_ptr<char[]> empty(new (std::nothrow) char[0]);
    for (const void* p : {static_cast<const void*>(single.get()), static_cast<const void*>(array.get()),
                          static_cast<const void*>(wide.get()), static_cast<const void*>(empty.get())}) {
        EXPECT_EQ(PCMemoryHandler::FindHeap(p), main);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
    EXPECT_LT(PCMemoryHandler::GetFreeBytes(0), free);
    single.reset();
    array.reset();
    wide.reset();
    empty.reset();
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), free);
}

TEST_F(HeapRouting, PlainNewThrowsAndNothrowNewReturnsNull)
{
    const std::size_t tooBig = PCMemoryHandler::kMainHeapBytes;
    // Direct operator calls: a new-expression whose result is unused may be optimised away.
    testing::internal::CaptureStdout();
    void* nothrowResult = ::operator new[](tooBig, std::nothrow);
    bool threw = false;
    try {
        ::operator delete(::operator new(tooBig));
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nothrowResult, nullptr);
    EXPECT_TRUE(threw);
    EXPECT_NE(out.find("Out of Memory. Attempted to allocate 268435456"), std::string::npos) << out;
}

// A shared library's blocks come from the system allocator, so what the GL driver keeps until exit is no
// leak of the game's; either side frees the other's blocks.
TEST_F(HeapRouting, SharedLibrariesKeepTheSystemAllocator)
{
    char* made = new char[16];
    const std::size_t free = PCMemoryHandler::GetFreeBytes(0);
    char* kept = LibraryCopy("driver state");
    EXPECT_STREQ(kept, "driver state");
    EXPECT_FALSE(PCMemoryHandler::InHeaps(kept));
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), free);
    testing::internal::CaptureStdout(); // a block freed by the wrong allocator is refused with a line
    const std::size_t freeBeforeRelease = PCMemoryHandler::GetFreeBytes(0);
    delete[] kept;
    LibraryRelease(made);
    const std::size_t freeAfterRelease = PCMemoryHandler::GetFreeBytes(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_GT(freeAfterRelease, freeBeforeRelease);
}
