/*
 * Builds small packs in memory with PackWriter and checks how PackFile opens, searches, streams,
 * loads and lists them. Most tests start from the same two-file image, in some cases damaged on
 * purpose, and hand its bytes to PackFile::Create, which either returns a pack or logs a reason
 * and returns null. A resident pack gives out pointers into that image, so the vector has to
 * outlive the pack. The last test covers the writer, which refuses files that the reader could not
 * find or hold.
 */
#include "CaseName.h"
#include "RecordingApp.h"

#include "hxcore/Hash.h"
#include "hxcore/filesystem/PackFile.h"
#include "tools/packfile/PackWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Builds the row ListContents prints for one entry: size, name id in hexadecimal, path. The id is
// computed from the text as given, so path must already be in normalised form.
std::string ListLine(uint32_t size, const char* path)
{
    char line[128];
    std::snprintf(line, sizeof line, " %8u  %8x  %s\n", size, CRC32String(path), path);
    return line;
}

// Entry 0 is "textures/a.tex" with 9 bytes and entry 1 "levels/b.inf" with 20. The first name is
// given in capitals and with a backslash to show that the writer normalises it; other tests rely
// on this order and these sizes.
std::vector<uint8_t> TwoFilePack(bool bigEndian)
{
    hxTools::PackWriter writer(bigEndian);
    EXPECT_TRUE(writer.Add("Textures\\A.TEX", Bytes("texture a")));
    EXPECT_TRUE(writer.Add("levels/b.inf", Bytes("0123456789abcdefghij")));
    return writer.Build();
}

// Packs read the same whichever byte order they were written in.
class PackFileOrders : public ::testing::TestWithParam<bool> {
protected:
    // Has to precede pack, whose initialiser reads these bytes and which is destroyed first.
    std::vector<uint8_t> image = TwoFilePack(GetParam());
    std::unique_ptr<PackFile> pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), 0, 0);
};

TEST_P(PackFileOrders, FindsEntriesByNormalisedPath)
{
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetEntryCount(), 2);
    EXPECT_EQ(pack->FindEntry("textures/a.tex"), 0);
    EXPECT_EQ(pack->FindEntry("levels/b.inf"), 1);
    EXPECT_EQ(pack->FindEntry("Textures/A.TEX"), -1); // devices see paths already normalised
    EXPECT_EQ(pack->GetFileSize("levels/b.inf"), 20);
    EXPECT_EQ(pack->GetFileSize("levels/c.inf"), -1);
    EXPECT_STREQ(pack->GetEntryName(1), "levels/b.inf");
    // Index 2 is one past the last entry and gives null instead of a name.
    EXPECT_EQ(pack->GetEntryName(2), nullptr);

    void* buffer = nullptr;
    ASSERT_TRUE(pack->LoadFile("textures/a.tex", &buffer, 0, 16, 0, 0, nullptr));
    EXPECT_EQ(std::memcmp(buffer, "texture a", 9), 0);
    EXPECT_EQ(pack->GetLoadedFileCount(), 1);
    EXPECT_STREQ(pack->GetLoadedName(0), "textures/a.tex");
    EXPECT_TRUE(pack->UnloadFile(buffer));
    EXPECT_EQ(pack->GetLoadedFileCount(), 0);
}

TEST_P(PackFileOrders, StreamsReadIndependentlyAndSeekWithinTheEntry)
{
    ASSERT_NE(pack, nullptr);
    // Just two distinct addresses: a stream is known by its handle's address, so the equal values
    // do not matter.
    const int first = 0, second = 0;
    ASSERT_TRUE(pack->OpenStream(&first, "levels/b.inf"));
    ASSERT_TRUE(pack->OpenStream(&second, "levels/b.inf"));
    char bytes[32] = {};
    uint32_t got = 0;
    EXPECT_EQ(pack->ReadStream(&first, bytes, 10, &got), 0);
    EXPECT_EQ(std::string(bytes, got), "0123456789");
    // The second stream starts at 0 although the first has already read 10 bytes of the same
    // entry.
    EXPECT_EQ(pack->ReadStream(&second, bytes, 4, &got), 0);
    EXPECT_EQ(std::string(bytes, got), "0123");
    // Asks for 32 with 10 left: the read stops at the end of the entry, not of the image, and
    // returns 1.
    EXPECT_EQ(pack->ReadStream(&first, bytes, 32, &got), 1);
    EXPECT_EQ(std::string(bytes, got), "abcdefghij");

    struct Seek {
        int32_t from, offset;
        int origin;
        int32_t expected;
    };
    // The entry has 20 bytes, and each row first goes to position 10. Origin 2 counts back from
    // the end, so 5 gives 15 and 99 is held at 0. The unknown origin 7 leaves the position at 10
    // and still counts as success.
    const Seek seeks[] = {{10, -100, 1, 0}, {10, 5, 1, 15}, {10, 50, 1, 20}, {10, -1, 0, 0}, {10, 50, 0, 20},
                          {10, 0, 2, 20},   {10, 5, 2, 15}, {10, 99, 2, 0},  {10, 3, 7, 10}};
    for (const Seek& s : seeks) {
        pack->SeekStream(&first, s.from, 0);
        EXPECT_TRUE(pack->SeekStream(&first, s.offset, s.origin));
        EXPECT_EQ(pack->TellStream(&first), s.expected) << s.offset << " from origin " << s.origin;
    }
    EXPECT_TRUE(pack->CloseStream(&first));
    EXPECT_TRUE(pack->CloseStream(&second));
    EXPECT_FALSE(pack->CloseStream(&second));

    // Set to 99 so the 0 below shows that a read on a closed stream stores its count.
    got = 99;
    EXPECT_EQ(pack->ReadStream(&first, bytes, 4, &got), 1);
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(pack->SeekStream(&first, 0, 0));
    // A pack cannot be written to, so creating a stream in it fails.
    EXPECT_FALSE(pack->CreateStream(&first, "levels/new.inf"));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PackFileOrders, ::testing::Bool(), hxTest::ByteOrderName());

TEST(PackFile, BigEndianWordsAreSwapped)
{
    const std::vector<uint8_t> image = TwoFilePack(true);
    // The byte-order mark is a single byte, which reads the same in both orders and can be
    // examined before any word is decoded.
    EXPECT_EQ(image[0], 1);
    // The entry count 2 in big-endian form; a little-endian pack would hold 2, 0, 0, 0 here.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 4, image.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 2}));
}

TEST(PackFile, CopyOutChecksTheCallersBuffer)
{
    std::vector<uint8_t> image = TwoFilePack(false);
    auto pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), PackFile::kCopyOut, 0);
    // One byte less than the 9 of "texture a", so the size check fails at its nearest miss.
    char small[8];
    void* buffer = small;
    EXPECT_FALSE(pack->LoadFile("textures/a.tex", &buffer, sizeof small, 16, 0, 0, nullptr));
    // A refused load must leave no record behind, or the count would be wrong for the loads that
    // follow.
    EXPECT_EQ(pack->GetLoadedFileCount(), 0);
    char large[9];
    buffer = large;
    ASSERT_TRUE(pack->LoadFile("textures/a.tex", &buffer, sizeof large, 16, 0, 0, nullptr));
    EXPECT_EQ(buffer, large);
    EXPECT_TRUE(pack->IsFileLoaded(large));
    EXPECT_TRUE(pack->UnloadFile(large));
}

TEST(PackFile, ResidentPackHandsOutItsOwnBytesOnTheSameHeap)
{
    hxTest::RecordingApp app;
    std::vector<uint8_t> image = TwoFilePack(false);
    auto pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), PackFile::kResident, 1);
    ASSERT_TRUE(pack->IsResident());

    void* inPlace = nullptr;
    ASSERT_TRUE(pack->LoadFile("levels/b.inf", &inPlace, 0, 16, 0, 0, nullptr)); // heap 1 is heap 0
    // The pointer lies inside the image itself, which proves that nothing was copied.
    EXPECT_GE(inPlace, static_cast<void*>(image.data()));
    EXPECT_LT(inPlace, static_cast<void*>(image.data() + image.size()));
    // The copying path logs a line, so an empty log confirms that the request was taken as being
    // for the pack's own heap.
    EXPECT_TRUE(app.mLines.empty());

    EXPECT_TRUE(pack->UnloadFile(inPlace));

    // The pack now belongs to heap 2 and the request below names heap 1. Since these differ, the
    // pack's own bytes cannot be handed out and a copy is made.
    auto custom = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), PackFile::kResident, 2);
    void* copy = nullptr;
    ASSERT_TRUE(custom->LoadFile("levels/b.inf", &copy, 0, 16, 1, 0, nullptr));
    EXPECT_NE(copy, inPlace);
    EXPECT_EQ(std::memcmp(copy, "0123456789abcdefghij", 20), 0);
    EXPECT_TRUE(app.Logged(
        "File levels/b.inf requested load to different memory type to resident packfile. Allocating memory."));
    EXPECT_TRUE(custom->UnloadFile(copy));
}

TEST(PackFile, EmptyPackOfTwelveBytes)
{
    // Four bytes of flags and padding, a count of 0, and a table offset of 12, which is exactly
    // the end of the image. An empty table may begin there.
    uint8_t image[12] = {0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0};
    auto pack = PackFile::Create(image, sizeof image, 0, 0);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->FindEntry("anything"), -1);
    EXPECT_EQ(pack->GetEntryName(0), nullptr);
}

TEST(PackFile, LastPathMayEndWithoutNul)
{
    std::vector<uint8_t> image = TwoFilePack(false);
    // Removes the terminator of the last path, so reading that name has to stop at the end of the
    // image.
    image.pop_back();
    auto pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), 0, 0);
    ASSERT_NE(pack, nullptr);
    EXPECT_STREQ(pack->GetEntryName(1), "levels/b.inf");

    // Created after the pack so that the log holds the listing alone and can be compared as a
    // whole.
    hxTest::RecordingApp app;
    pack->ListContents();
    // The totals are those of the two entries: 9 + 20 = 29 bytes.
    EXPECT_EQ(app.All(), "Listing contents..\n\n" + ListLine(9, "textures/a.tex") + ListLine(20, "levels/b.inf") +
                             "\n                     2 File(s)       29 byte(s)\n");
}

TEST(PackFile, AShortOrUnseparatedPathListIsServedWithTheNamesItHas)
{
    const std::vector<uint8_t> good = TwoFilePack(false);
    // Where the path list begins: the table offset from the header plus two entries. Two bytes of
    // the offset are enough for an image this small.
    const size_t list = (good[8] | good[9] << 8) + 2 * PackFile::kEntrySize;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* first;
        const char* second;
    };
    // Keeping 8 bytes of the list leaves "textures" and no second name. With the separators
    // replaced, both paths run together into one name and entry 1 has none.
    const Case cases[] = {
        {"no path list", [&](auto& image) { image.resize(list); }, nullptr, nullptr},
        {"cut in the first name", [&](auto& image) { image.resize(list + 8); }, "textures", nullptr},
        {"no separators", [&](auto& image) { std::replace(image.begin() + list, image.end(), '\0', '|'); },
         "textures/a.tex|levels/b.inf|", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = good;
        c.change(image);
        auto pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), 0, 0);
        ASSERT_NE(pack, nullptr);
        // Lookup goes by the name id stored in the entry, so it still works when the path list is
        // damaged or gone.
        EXPECT_EQ(pack->GetFileSize("levels/b.inf"), 20);
        const char* names[] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            if (names[i])
                EXPECT_STREQ(pack->GetEntryName(i), names[i]);
            else
                EXPECT_EQ(pack->GetEntryName(i), nullptr);
        }
        hxTest::RecordingApp app;
        pack->ListContents();
        EXPECT_TRUE(app.Logged("2 File(s)"));
    }
}

TEST(PackFile, BadImagesAreRefusedWithALogLine)
{
    const std::vector<uint8_t> good = TwoFilePack(false);
    const uint32_t table = good[8] | good[9] << 8;
    // Copies the value in the machine's own order, which matches this little-endian pack on a
    // little-endian machine. Using memcpy avoids any demand on the alignment of the position.
    const auto setWord = [](std::vector<uint8_t>& image, size_t at, uint32_t value) {
        std::memcpy(image.data() + at, &value, 4);
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* logged;
    };
    // Every row breaks one rule and leaves the rest of the image alone. A count of 1000 is within
    // the limit of 32767, but its table would not fit. The values near the top of 32 bits would
    // wrap to a small number if an offset and a length were simply added. Offset 4 would lay the
    // table over the header. In the table, byte 16 belongs to entry 1's data position and byte 8
    // to entry 0's size.
    const Case cases[] = {
        {"too short", [](auto& image) { image.resize(11); }, "no room for its header"},
        {"unknown flag", [](auto& image) { image[0] = 2; }, "unknown flags"},
        {"nonzero padding", [](auto& image) { image[3] = 1; }, "unknown flags"},
        {"too many entries", [&](auto& image) { setWord(image, 4, 40000); }, "more than 32767"},
        {"count past the end", [&](auto& image) { setWord(image, 4, 1000); }, "entry table at"},
        {"table past the end", [&](auto& image) { setWord(image, 8, 0xFFFFFFF0u); }, "entry table at"},
        {"table in the header", [&](auto& image) { setWord(image, 8, 4); }, "entry table at"},
        {"data past the end", [&](auto& image) { setWord(image, table + 16, 0xFFFFFFF0u); }, "entry 1"},
        {"size past the end", [&](auto& image) { setWord(image, table + 8, 0x7FFFFFFFu); }, "entry 0"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so a line logged for an earlier one cannot satisfy the
        // checks.
        hxTest::RecordingApp app;
        std::vector<uint8_t> image = good;
        c.spoil(image);
        EXPECT_EQ(PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), 0, 0), nullptr) << c.what;
        EXPECT_TRUE(app.Logged("ERROR!  Packfile")) << c.what;
        EXPECT_TRUE(app.Logged(c.logged)) << c.what << ": " << app.All();
    }
}

TEST(PackWriter, RefusesWhatTheReaderCouldNotServeAndSaysWhy)
{
    // Header, two one-byte files at 16-byte boundaries, their entries and paths: 93 bytes; no room for a third.
    constexpr uint64_t kRoomForTwo = 96;
    hxTools::PackWriter writer(false, kRoomForTwo);
    ASSERT_TRUE(writer.Add("a/b.txt", Bytes("x")));
    const struct {
        std::string path;
        size_t size;
        const char* error;
    } refused[] = {
        {"A\\B.TXT", 1, "path repeated"},
        {std::string(300, 'p'), 1, "path refused"},
        {"../up.txt", 1, "path refused"},
        // CRC32String("mjrvhliz.bin") == CRC32String("hvyfhkfm.bin"): the second could never be found.
        {"hvyfhkfm.bin", 1, "have the same name id"},
        {"big.bin", 1, "would outgrow"},
    };
    // Must be added before the loop: the name id clash needs this entry to exist, and the "would
    // outgrow" case needs the space it takes.
    ASSERT_TRUE(writer.Add("mjrvhliz.bin", Bytes("y")));
    for (const auto& r : refused) {
        // The refusals are tried one after another on the same writer, which has to remain usable
        // after each.
        EXPECT_FALSE(writer.Add(r.path, std::vector<uint8_t>(r.size, 'z'))) << r.path;
        EXPECT_NE(writer.GetError().find(r.error), std::string::npos) << r.path << ": " << writer.GetError();
    }
    const std::vector<uint8_t> image = writer.Build();
    EXPECT_LE(image.size(), kRoomForTwo);
    // Create takes a pointer to non-const bytes, hence the cast from the const image.
    auto pack = PackFile::Create(const_cast<uint8_t*>(image.data()), static_cast<uint32_t>(image.size()),
                                 PackFile::kCopyOut, 0);
    ASSERT_NE(pack, nullptr);
    // Still two entries, so none of the refused files left a trace in the finished pack.
    EXPECT_EQ(pack->GetEntryCount(), 2);
}

} // namespace
