/*
 * Checks the reader of binary string tables against images built by the table writer. Good images
 * must answer every key through its hash bucket and chain; damaged ones must be refused with a log
 * line and leave the table unloaded. The damaged images start out valid and have one thing
 * changed, so each row reaches one particular check. Chain links are byte offsets, while a bucket
 * holds an entry index, and the two are handled differently when they are out of range: a bad link
 * refuses the table, a bad bucket index loses that bucket's keys.
 */
#include "CaseName.h"
#include "RecordingApp.h"

#include "hxcore/string/StringTable.h"
#include "tools/stringtable/StringTableWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using hxTools::StringTableWriter;

namespace {

// Turns a null answer into visible text, so that a failed lookup shows up as a mismatch instead of
// constructing a string from null.
std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : u"<null>"; }

int Size(const std::vector<uint8_t>& image) { return static_cast<int>(image.size()); }

// Copies bytes instead of casting the pointer, so the offset need not be aligned. The caller must
// keep at + 4 within the image.
void PutU32(std::vector<uint8_t>& image, size_t at, uint32_t value) { std::memcpy(&image[at], &value, 4); }

uint32_t GetU32(const std::vector<uint8_t>& image, size_t at)
{
    uint32_t value;
    std::memcpy(&value, &image[at], 4);
    return value;
}

} // namespace

TEST(StringTable, FollowsChainsAndAnswersMissingKeys)
{
    // Two buckets for seven keys: every chain holds several entries.
    StringTableWriter writer(2);
    const char* names[] = {"cStringGameTitle", "cSTRINGUTILBUTTONOK", "alpha", "beta", "gamma", "delta", "epsilon"};
    for (const char* name : names)
        ASSERT_TRUE(writer.AddUTF8(name, (std::string("text of ") + name).c_str()));
    const std::vector<uint8_t> image = writer.Build();

    StringTable table(image.data(), 0, Size(image));
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.GetEntryCount(), 7u);
    // With seven keys in two buckets, one chain holds at least four entries, so finding them all
    // means following links.
    for (const char* name : names) {
        const std::string expected = std::string("text of ") + name;
        EXPECT_EQ(Text(table.FindByName(name)), std::u16string(expected.begin(), expected.end())) << name;
    }
    EXPECT_EQ(table.FindByName("zeta"), nullptr);
    // Key names are hashed lower-cased.
    EXPECT_EQ(StringTable::HashKey("cStringGameTitle"), StringTable::HashKey("CSTRINGGAMETITLE"));
    EXPECT_EQ(Text(table.FindByName("CSTRINGGAMETITLE")), u"text of cStringGameTitle");
}

TEST(StringTable, EmptyBucketAndUnloadedTableAnswerNothing)
{
    StringTableWriter writer;
    writer.AddUTF8("only", "one");
    const std::vector<uint8_t> image = writer.Build();
    StringTable table;
    // A table with nothing loaded reports 151 buckets; after loading it reports the count from the
    // image, 761 by the writer's default.
    EXPECT_EQ(table.GetBucketCount(), 151u);
    EXPECT_EQ(table.FindByName("only"), nullptr);
    // 0xFFFFFFFF is the answer for "no entry", both without a table and for an empty bucket.
    EXPECT_EQ(table.GetBucketEntry(StringTable::HashKey("only")), 0xFFFFFFFFu);

    ASSERT_TRUE(table.LoadFromMemory(image.data(), 0, Size(image)));
    EXPECT_EQ(table.GetBucketCount(), 761u);
    const uint64_t other = StringTable::HashKey("other");
    // Makes sure the two keys fall into different buckets. If they shared one, the bucket would
    // not be empty and the next checks would test something else.
    ASSERT_NE(other % 761, StringTable::HashKey("only") % 761);
    EXPECT_EQ(table.GetBucketEntry(other), 0xFFFFFFFFu);
    EXPECT_EQ(table.Find(other), nullptr);
    EXPECT_EQ(Text(table.FindByName("only")), u"one");

    table.Unload();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindByName("only"), nullptr);
}

TEST(StringTable, SecondLoadIsRefusedAndKeepsTheFirst)
{
    hxTest::RecordingApp app;
    StringTableWriter first, second;
    first.AddUTF8("key", "first");
    second.AddUTF8("key", "second");
    const std::vector<uint8_t> a = first.Build(), b = second.Build();
    StringTable table(a.data(), 0, Size(a));
    // A loaded table has to be unloaded before it takes another image; the refusal is logged and
    // the first texts stay reachable.
    EXPECT_FALSE(table.LoadFromMemory(b.data(), 0, Size(b)));
    EXPECT_TRUE(app.Logged("ERROR!  Error Loading .STR"));
    EXPECT_EQ(Text(table.FindByName("key")), u"first");
}

// One damaged image: damage changes a valid image in place, and logged is a piece of the message
// that the refusal must write.
struct BadTable {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* logged;
};

// Links count from the start of the bucket table at byte 20. With four buckets, entry n has the
// link value 16 + 24 * n, so valid values run from 16 to 136.
class StringTableBadFile : public testing::TestWithParam<BadTable> {};

// Header 20 bytes, then 4 buckets (16 bytes), then entries of 24 bytes from byte 36.
constexpr size_t kBuckets = 20, kEntries = 36, kLinkOf0 = kEntries + 16, kTextOf0 = kEntries + 12;

TEST_P(StringTableBadFile, IsRefusedWithALogLine)
{
    // Six keys in four buckets force at least two of them to share one, so there is a chain link
    // for the link cases to damage.
    StringTableWriter writer(4);
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        writer.AddUTF8(name, name);
    std::vector<uint8_t> image = writer.Build();
    GetParam().damage(image);

    hxTest::RecordingApp app;
    StringTable table;
    EXPECT_FALSE(table.LoadFromMemory(image.data(), 0, Size(image)));
    EXPECT_FALSE(table.IsLoaded());
    // After a refusal even an undamaged key must not be found: nothing of the image is kept.
    EXPECT_EQ(table.FindByName("a"), nullptr);
    EXPECT_TRUE(app.Logged("ERROR!  ")) << app.All();
    EXPECT_TRUE(app.Logged(GetParam().logged)) << app.All();
}

// The first entry's chain, wherever its bucket is.
size_t FirstChained(const std::vector<uint8_t>& image)
{
    // Byte 4 of the header holds the entry count. A link of 0 ends a chain, so the first entry
    // with another value has a successor. The result is the byte position of that entry in the
    // image.
    for (uint32_t i = 0; i < GetU32(image, 4); ++i)
        if (GetU32(image, kEntries + i * 24 + 16) != 0)
            return kEntries + i * 24;
    // Reached only if no two keys share a bucket, which six keys in four buckets rule out.
    return 0;
}

// The link cases miss the valid values in different ways: 160 is one entry past the last, 8 lies
// inside the buckets, and 18 falls in the middle of an entry. The huge bucket count times 4 wraps
// to 0 in 32 bits, so the size check needs wider arithmetic. Cutting two bytes off the end removes
// the terminator of the last text.
const BadTable kBadTables[] = {
    {"Truncated", [](auto& image) { image.resize(12); }, "Not an .STR File"},
    {"Magic", [](auto& image) { image[0] = 'X'; }, "Not an .STR File"},
    {"Platform", [](auto& image) { image[17] = 2; }, ".STR not processed for this platform (string: 2, target: 1)"},
    {"Version", [](auto& image) { image[16] = 100; }, "Invalid .STR File Version"},
    {"NoBuckets", [](auto& image) { PutU32(image, 8, 0); }, ".STR has no buckets"},
    {"HugeEntryCount", [](auto& image) { PutU32(image, 4, 0xFFFFFFFF); }, ".STR tables run past the end"},
    {"HugeBucketCount", [](auto& image) { PutU32(image, 8, 0x40000000); }, ".STR tables run past the end"},
    {"LinkPastTable", [](auto& image) { PutU32(image, FirstChained(image) + 16, 16 + 6 * 24); },
     "links outside the entry table"},
    {"LinkIntoBuckets", [](auto& image) { PutU32(image, FirstChained(image) + 16, 8); },
     "links outside the entry table"},
    {"LinkMisaligned", [](auto& image) { PutU32(image, FirstChained(image) + 16, 16 + 2); }, "links outside"},
    {"LinkToItself",
     [](auto& image) {
         const size_t entry = FirstChained(image);
         // Turns the position in the image into a link value: the entry at byte 36 becomes 36 - 20
         // = 16 and points to itself.
         PutU32(image, entry + 16, static_cast<uint32_t>(entry - kBuckets));
     },
     "loops"},
    {"TextOffsetOdd", [](auto& image) { PutU32(image, kTextOf0, 1); }, "not terminated inside the file"},
    {"TextOffsetPastEnd", [](auto& image) { PutU32(image, kTextOf0, 4000); }, "not terminated inside the file"},
    {"LastTextUnterminated", [](auto& image) { image.resize(image.size() - 2); }, "not terminated inside the file"},
};

INSTANTIATE_TEST_SUITE_P(All, StringTableBadFile, testing::ValuesIn(kBadTables), hxTest::CaseName());

TEST(StringTable, ABucketPastTheEntriesLosesOnlyItsOwnKeys)
{
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    // With six entries the last index is 5, so 6 is the nearest index outside and 1000 one far
    // beyond.
    for (uint32_t first : {6u, 1000u}) {
        StringTableWriter writer(4);
        for (const char* name : names)
            writer.AddUTF8(name, name);
        std::vector<uint8_t> image = writer.Build();
        const uint64_t lostBucket = StringTable::HashKey("a") % 4;
        // Overwrites the bucket that "a" hashes to; its word lies at byte 20 + 4 * bucket.
        PutU32(image, kBuckets + 4 * lostBucket, first);

        hxTest::RecordingApp app;
        StringTable table;
        ASSERT_TRUE(table.LoadFromMemory(image.data(), 0, Size(image))) << app.All();
        for (const char* name : names) {
            // Other keys may share the bucket with "a" and are lost with it, so the expectation is
            // worked out for each key.
            const bool lost = StringTable::HashKey(name) % 4 == lostBucket;
            EXPECT_EQ(table.FindByName(name) == nullptr, lost) << name << " with first index " << first;
        }
    }
}

TEST(StringTable, TwoEntryLoopIsRefused)
{
    // One bucket: entry 0 -> entry 1 -> entry 0.
    StringTableWriter writer(1);
    writer.AddUTF8("x", "x");
    writer.AddUTF8("y", "y");
    std::vector<uint8_t> image = writer.Build();
    const size_t entries = 20 + 4;
    // Confirms the layout before damaging it: the first entry links to 4 bytes of bucket plus 24
    // bytes of entry = 28, the second entry.
    ASSERT_EQ(GetU32(image, entries + 16), 4u + 24u);
    // The second entry's link, at byte 24 + 24 + 16 = 64, now says 4, the first entry, which
    // closes the loop.
    PutU32(image, entries + 24 + 16, 4);
    hxTest::RecordingApp app;
    StringTable table;
    EXPECT_FALSE(table.LoadFromMemory(image.data(), 0, Size(image)));
    EXPECT_TRUE(app.Logged("ERROR!  .STR chain of bucket 0 loops"));
}

TEST(StringTable, BadSizeOrBlockIsRefused)
{
    hxTest::RecordingApp app;
    StringTableWriter writer;
    writer.AddUTF8("k", "v");
    std::vector<uint8_t> image = writer.Build();
    image.insert(image.begin(), 0); // one byte off the allocation's alignment
    StringTable table;
    // The table starts one byte into the vector because of the inserted byte. A negative size is
    // refused, and so is a null block with a plausible size.
    EXPECT_FALSE(table.LoadFromMemory(image.data() + 1, 0, -1));
    EXPECT_FALSE(table.LoadFromMemory(nullptr, 0, 100));
    // The size leaves out the inserted byte, so the image is complete and its odd address is the
    // reason for the refusal.
    EXPECT_FALSE(table.LoadFromMemory(image.data() + 1, 0, Size(image) - 1));
    EXPECT_TRUE(app.Logged("ERROR!  .STR image is not aligned"));
    EXPECT_FALSE(table.IsLoaded());
}
