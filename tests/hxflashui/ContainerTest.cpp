// ".ffx" containers as "flashfx" resources, their entries, and the file the kit reads them through.
#include "FlashFixture.h"

#include "hxcore/resource/ResourceManager.h"
#include "hxflashui/Files/FUIContainerRegistry.h"
#include "hxflashui/Files/FlashFXFile.h"

#include <cstring>

namespace hxTest {
namespace {

using hxTools::FfxEntry;

class ContainerTest : public FlashFixture {
protected:
    // Null from the manager passes through the cast as null, so callers can test for a refusal. A
    // resource that did load carries a reference, which the caller gives back with Release or
    // hands to a registry.
    FlashFXResource* Load(const char* name)
    {
        return static_cast<FlashFXResource*>(ResourceManager::GetInstance().Load("flashfx", name));
    }
};

TEST_F(ContainerTest, EntriesAreFoundByNameWithCaseKeptAndTheFirstOfTwinsWins)
{
    WriteMovie("empty.ffx", "stage{}");
    // The twins differ in format and in size, so the checks below can tell which one was found: 3
    // bytes of format 0 is the first, 1 byte of format 1 the second.
    WriteMovie("menu.ffx", "stage{}", {{"menu_bg", 0, {1, 2, 3}}, {"menu_bg", 1, {9}}, {"Menu_icon", 1, {4, 5}}});
    FlashFXResource* empty = Load("empty.ffx");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetEntryCount(), 0u);
    EXPECT_EQ(empty->GetSize(), Movie("stage{}").size());
    EXPECT_EQ(std::memcmp(empty->GetData(), "HXLM", 4), 0) << "the movie data sits right after the header";

    FlashFXResource* menu = Load("menu.ffx");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetEntryCount(), 3u);
    const FlashFXResource::Entry bg = menu->FindEntry("menu_bg");
    ASSERT_NE(bg.data, nullptr);
    EXPECT_EQ(bg.size, 3u);
    EXPECT_EQ(bg.format, 0u);
    EXPECT_EQ(bg.data[2], 3);
    EXPECT_TRUE(bg.flag);
    // GetData points at the movie, which follows a 24-byte header and one 20-byte record for each
    // entry. With three entries the file therefore starts 84 bytes earlier, and alignment is
    // measured from there.
    const std::uint8_t* file = menu->GetData() - (24 + 3 * 20);
    EXPECT_EQ((bg.data - file) % 16, 0) << "entry data is 16-aligned";
    EXPECT_EQ(menu->FindEntry("Menu_bg").data, nullptr);
    EXPECT_EQ(menu->FindEntry("menu_icon").data, nullptr);
    EXPECT_NE(menu->FindEntry("Menu_icon").data, nullptr);
    EXPECT_EQ(menu->FindEntry(nullptr).data, nullptr);
    ResourceManager::GetInstance().Release(empty);
    ResourceManager::GetInstance().Release(menu);
}

TEST_F(ContainerTest, BadFilesAreRefusedAndNotKeptSoAFixedFileLoadsLater)
{
    const std::vector<std::uint8_t> good = hxTools::WriteFfx(Movie("stage{}"), {{"bad_a", 0, {1, 2, 3, 4}}});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Copies the good container and changes one byte, so each case fails for the single field it
    // names.
    auto at = [&](std::size_t offset, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    // A cut at 20 bytes ends inside the 24-byte header. Offset 24 + 19 is the last byte of the
    // first entry's 20-byte record, and 24 + 15 is four bytes before it.
    const Case cases[] = {
        {"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"entry count", at(16, 0xFF)},
        {"movie size", at(14, 0x7F)},
        {"entry offset", at(24 + 19, 0x80)},
        {"entry size", at(24 + 15, 0x80)},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 2)},
    };
    for (const Case& bad : cases) {
        // Each case reuses one file name. A refused load that stayed cached would then hide the
        // next file, including the good one written after the loop.
        WriteContainer("bad.ffx", bad.bytes);
        EXPECT_EQ(Load("bad.ffx"), nullptr) << bad.what;
    }
    EXPECT_TRUE(mApp.Logged("Movie container"));
    EXPECT_EQ(Load("absent.ffx"), nullptr);
    WriteContainer("bad.ffx", good);
    FlashFXResource* fixed = Load("bad.ffx");
    ASSERT_NE(fixed, nullptr) << "a refusal is not remembered";
    ResourceManager::GetInstance().Release(fixed);
}

TEST_F(ContainerTest, FileReadsAndSeeksStayInsideTheMovieData)
{
    WriteMovie("seek.ffx", "stage{}");
    FlashFXResource* resource = Load("seek.ffx");
    ASSERT_NE(resource, nullptr);
    hxFlashUI::FUIContainerRegistry registry;
    // The registry is declared first so that it outlives the file made over it. The test does not
    // release the resource itself.
    hxFlashUI::FlashFXFile file(registry, *resource); // the registry holds the reference now
    const std::int32_t size = file.GetLength();
    ASSERT_EQ(size, static_cast<std::int32_t>(resource->GetSize()));
    char buffer[64] = {};
    // Origin 0 counts from the start, 1 from the current position and 2 backwards from the end.
    // Results are clamped to 0 and size: Seek(-10, 2) aims at size + 10 and lands on size.
    EXPECT_EQ(file.Seek(10, 2), size - 10) << "from the end, backwards";
    EXPECT_EQ(file.Read(buffer, 64), 10);
    EXPECT_EQ(file.Read(buffer, 64), 0);
    EXPECT_EQ(file.Seek(-5, 0), 0);
    EXPECT_EQ(file.Seek(-50, 1), 0);
    EXPECT_EQ(file.Seek(size + 50, 0), size);
    EXPECT_EQ(file.Seek(-10, 2), size);
    file.Seek(4, 0);
    // Skip is relative and returns the new position: 4 - 100 is clamped to 0, and 1000 more stops
    // at the end.
    EXPECT_EQ(file.Skip(-100), 0);
    EXPECT_EQ(file.Skip(1000), size);
    EXPECT_EQ(file.GetBytesAvailable(), 0);
    EXPECT_EQ(file.Read(buffer, -3), 0);
    file.Seek(0, 0);
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(std::memcmp(buffer, "HXLM", 4), 0);
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsValid());
}

} // namespace
} // namespace hxTest
