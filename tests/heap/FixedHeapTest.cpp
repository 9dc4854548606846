/*
 * Exercises a heap that hands out memory from one block supplied by the caller. The tests
 * allocate, fill and free, then compare the heap's own statistics with those of the empty heap, so
 * lost bytes or chunks left unmerged show up at the end. Others offer pointers the heap must
 * refuse and expect its state to stay as it was. The fixture gives each of its tests a fresh heap
 * over a block of 1 MiB.
 */
#include "platform/heap/FixedHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

using hxHeap::FixedHeap;

namespace {

class FixedHeapTest : public ::testing::Test {
protected:
    static constexpr std::size_t kBlockBytes = 1 << 20;
    void SetUp() override
    {
        heap = FixedHeap::Create(block.data(), block.size());
        ASSERT_NE(heap, nullptr);
    }
    // The free total alone would not reveal a heap left in pieces; the largest block matches its
    // starting value only when the free chunks have merged again. A test must record emptyLargest
    // before its first allocation to use this.
    void ExpectEmpty() const
    {
        EXPECT_EQ(heap->GetFreeBytes(), heap->GetTotalBytes());
        EXPECT_EQ(heap->GetLargestFreeBlock(), emptyLargest);
    }

    // Storage of the heap, owned by the fixture. The heap pointer and whatever it allocates are
    // valid only as long as this vector is neither resized nor destroyed.
    std::vector<unsigned char> block = std::vector<unsigned char>(kBlockBytes);
    FixedHeap* heap = nullptr;
    // Stays 0 until a test records it; the tests that do not, compare free bytes with total bytes
    // directly.
    std::size_t emptyLargest = 0;
};

bool IsAligned(const void* pointer, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % alignment == 0;
}

} // namespace

TEST(FixedHeap, CreateRefusesMissingOrTinyBlocksAndToleratesMisalignment)
{
    std::vector<unsigned char> block(4096 + 3);
    EXPECT_EQ(FixedHeap::Create(nullptr, 4096), nullptr);
    EXPECT_EQ(FixedHeap::Create(block.data(), 64), nullptr);
    // Three bytes into the vector, so the start is odd whatever the vector's own alignment.
    // GetBase still reports the address as given, while the usable total may shrink.
    FixedHeap* heap = FixedHeap::Create(block.data() + 3, 4096);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->GetBase(), block.data() + 3);
    EXPECT_GT(heap->GetTotalBytes(), 2500u);
    EXPECT_LE(heap->GetTotalBytes(), 4096u);
    EXPECT_EQ(heap->GetFreeBytes(), heap->GetTotalBytes());
}

TEST_F(FixedHeapTest, EverySizeAndAlignmentGivesAlignedDistinctBlocksAndAllReturns)
{
    emptyLargest = heap->GetLargestFreeBlock();
    // Ten sizes by seven alignments make 70 blocks, about 540 KB of content, which fits the 1 MiB
    // block. The block numbers 0 to 69 also fit a byte, so each fill is unique.
    const std::size_t sizes[] = {0, 1, 15, 16, 17, 100, 1000, 1024, 5000, 70000};
    const std::size_t alignments[] = {1, 8, 16, 32, 64, 256, 4096};
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (std::size_t size : sizes) {
        for (std::size_t alignment : alignments) {
            auto* p = static_cast<unsigned char*>(heap->Allocate(size, alignment));
            ASSERT_NE(p, nullptr) << size << " @" << alignment;
            // Requests for 1 or 8 still come back aligned to 16.
            EXPECT_TRUE(IsAligned(p, std::max<std::size_t>(alignment, 16))) << size << " @" << alignment;
            EXPECT_TRUE(heap->Owns(p));
            std::memset(p, static_cast<int>(blocks.size()), size);
            blocks.emplace_back(p, size);
        }
    }
    // Every block still holds its own fill: no two overlap.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = 0; j < blocks[i].second; ++j)
            ASSERT_EQ(blocks[i].first[j], static_cast<unsigned char>(i));
    EXPECT_LT(heap->GetFreeBytes(), heap->GetTotalBytes());
    // Free in an order that merges with both neighbours.
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        EXPECT_TRUE(heap->Free(blocks[i].first));
    for (std::size_t i = 1; i < blocks.size(); i += 2)
        EXPECT_TRUE(heap->Free(blocks[i].first));
    ExpectEmpty();
}

TEST_F(FixedHeapTest, ExhaustionFailsCleanlyAndTheLargestBlockIsExact)
{
    emptyLargest = heap->GetLargestFreeBlock();
    EXPECT_EQ(heap->Allocate(emptyLargest + 1), nullptr);
    // Adding any overhead to this size would wrap round to a small number, so it must be refused
    // before such a sum is used.
    EXPECT_EQ(heap->Allocate(SIZE_MAX), nullptr);
    // SIZE_MAX / 2 + 1 is the top bit alone, a valid power of two, so it has to be refused for its
    // magnitude and not for its form.
    EXPECT_EQ(heap->Allocate(16, SIZE_MAX / 2 + 1), nullptr);
    EXPECT_EQ(heap->Allocate(16, 48), nullptr); // not a power of two
    void* all = heap->Allocate(emptyLargest);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(heap->GetFreeBytes(), 0u);
    EXPECT_EQ(heap->GetLargestFreeBlock(), 0u);
    // A request for zero bytes needs room of its own: it gets a block while there is space and
    // null when the heap is full.
    EXPECT_EQ(heap->Allocate(0), nullptr);
    EXPECT_TRUE(heap->Free(all));
    ExpectEmpty();

    std::vector<void*> blocks;
    while (void* p = heap->Allocate(1000))
        blocks.push_back(p);
    // 1 MiB holds at most 1048 blocks of 1000 bytes. More than 900 means that each costs less than
    // about 1165 bytes, overhead included.
    EXPECT_GT(blocks.size(), 900u);
    EXPECT_LT(heap->GetLargestFreeBlock(), 1000u);
    EXPECT_TRUE(heap->Free(blocks[blocks.size() / 2]));
    EXPECT_NE(heap->Allocate(1000), nullptr); // usable again after a release
}

TEST_F(FixedHeapTest, FreeTakesOnlyItsOwnLiveBlocksAndReadsNothingOutsideItself)
{
    std::vector<unsigned char> otherBlock(64 * 1024);
    FixedHeap* other = FixedHeap::Create(otherBlock.data(), otherBlock.size());
    ASSERT_NE(other, nullptr);
    void* mine = heap->Allocate(100);
    void* theirs = other->Allocate(100);
    EXPECT_TRUE(heap->Owns(mine));
    EXPECT_FALSE(heap->Owns(theirs));
    EXPECT_FALSE(heap->Free(theirs));
    EXPECT_TRUE(other->Free(theirs));
    EXPECT_EQ(other->GetFreeBytes(), other->GetTotalBytes());
    EXPECT_LT(heap->GetFreeBytes(), heap->GetTotalBytes());

    // A header that names no heap: decoding it would follow a wild pointer.
    alignas(16) std::uintptr_t forged[4] = {64 | 1, 0, 0, 0};
    std::unique_ptr<char[]> system(new char[64]);
    // With 8-byte words, forged + 2 lies 16 bytes in: it is aligned to 16 and has the forged 65
    // just where a header would be. The rest are null, a system block, a misaligned address inside
    // a live block, the heap itself and the end of its storage.
    const void* refused[] = {
        nullptr, forged + 2, system.get(), static_cast<char*>(mine) + 1, heap, block.data() + block.size()};
    for (const void* pointer : refused) {
        EXPECT_FALSE(heap->Owns(pointer)) << pointer;
        EXPECT_FALSE(heap->Free(const_cast<void*>(pointer))) << pointer;
    }
    EXPECT_TRUE(heap->Free(mine));
    EXPECT_FALSE(heap->Free(mine)); // double free
    // Equal totals also show that none of the refused calls changed the books.
    EXPECT_EQ(heap->GetFreeBytes(), heap->GetTotalBytes());

    // A block merged into its free neighbour cannot be freed twice either.
    void* a = heap->Allocate(100);
    void* b = heap->Allocate(100);
    EXPECT_TRUE(heap->Free(a));
    EXPECT_TRUE(heap->Free(b));
    EXPECT_FALSE(heap->Free(b));
    EXPECT_EQ(heap->GetFreeBytes(), heap->GetTotalBytes());
}

TEST_F(FixedHeapTest, AMergedBlockStaysRefusedOnceItsSpaceIsReused)
{
    // Words the new owner may leave where the merged block's header was: small, odd sizes that
    // look like a chunk in use (0x41 also claims a free chunk before it).
    for (std::uint64_t word : {std::uint64_t{0x43}, std::uint64_t{0x63}, std::uint64_t{0x41}}) {
        auto* a = static_cast<unsigned char*>(heap->Allocate(100));
        auto* b = static_cast<unsigned char*>(heap->Allocate(100));
        // Stays live while a and b are freed, so the heap is not simply empty again when their
        // space is reused.
        void* guard = heap->Allocate(100);
        ASSERT_TRUE(heap->Free(a));
        ASSERT_TRUE(heap->Free(b)); // merges into a
        auto* big = static_cast<unsigned char*>(heap->Allocate(200));
        // The write below relies on this: b - 16 lies inside the new block only if that block
        // starts at a.
        ASSERT_EQ(big, a) << word;
        // These bytes now belong to big's owner, who may write anything there, so the word found
        // in front of b cannot decide whether b is live.
        std::memcpy(b - 16, &word, sizeof word);

        EXPECT_FALSE(heap->Owns(b)) << word;
        EXPECT_FALSE(heap->Free(b)) << word;
        auto* next = static_cast<unsigned char*>(heap->Allocate(40));
        EXPECT_TRUE(next < big || next >= big + 200) << word; // never inside the live block
        EXPECT_TRUE(heap->Free(next));
        EXPECT_TRUE(heap->Free(big));
        EXPECT_TRUE(heap->Free(guard));
        EXPECT_EQ(heap->GetFreeBytes(), heap->GetTotalBytes()) << word;
    }
}

TEST_F(FixedHeapTest, RandomWorkloadKeepsContentsAndStatisticsConsistent)
{
    emptyLargest = heap->GetLargestFreeBlock();
    // A fixed seed gives the same sequence of numbers on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    // Maps each live block to its size and fill byte. Two live blocks at one address would
    // overwrite each other's entry, even at size 0.
    std::map<unsigned char*, std::pair<std::size_t, unsigned char>> live;
    for (int step = 0; step < 20000; ++step) {
        // Two steps in three allocate, so the heap fills up over the run and a null result is an
        // expected outcome, skipped below.
        if (live.empty() || random() % 3 != 0) {
            const std::size_t size = random() % 4 == 0 ? random() % 20000 : random() % 300;
            // Three times in four the alignment is 16; otherwise it is 16 shifted by 0 to 5, up to
            // 512.
            const std::size_t alignment = std::size_t{16} << (random() % 4 == 0 ? random() % 6 : 0);
            auto* p = static_cast<unsigned char*>(heap->Allocate(size, alignment));
            if (!p)
                continue;
            ASSERT_TRUE(IsAligned(p, alignment));
            // Keeps the low eight bits: step 300 fills with 44.
            const auto fill = static_cast<unsigned char>(step);
            std::memset(p, fill, size);
            live[p] = {size, fill};
        } else {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            for (std::size_t i = 0; i < it->second.first; ++i)
                ASSERT_EQ(it->first[i], it->second.second);
            ASSERT_TRUE(heap->Free(it->first));
            live.erase(it);
        }
        // The two are equal when all free space forms one chunk.
        ASSERT_LE(heap->GetLargestFreeBlock(), heap->GetFreeBytes());
    }
    for (auto& [p, info] : live)
        ASSERT_TRUE(heap->Free(p));
    ExpectEmpty();
}
