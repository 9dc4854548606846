/*
 * Checks how the record of a level's pack and rooms is read from its bytes, and what is left after
 * a refusal. Good files come from the level writer through Info, and are either loaded by name
 * from the scratch folder or given straight to Parse. Bad ones are made by changing single bytes
 * or length words of a good one, so that each breaks one rule. A refused file must leave no rooms
 * and no pack name. One test also puts empty collision and geometry files through the resource
 * manager.
 */
#include "LevelFixture.h"

#include "Level/LevelInfo.h"
#include "hxcore/resource/ResourceManager.h"

#include <cstring>
#include <functional>

namespace hxTest {
namespace {

// Makes the bytes of a good file. The check is an EXPECT because ASSERT returns without a value
// and cannot be used in a function that returns one.
std::vector<uint8_t> Info(const std::vector<LevelWriter::RoomEntry>& rooms, const std::string& pak = "rodar_01")
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(LevelWriter::WriteInfo(pak, rooms, bytes, error)) << error;
    return bytes;
}

// Overwrites four bytes in place. Copying allows offsets that are not multiples of 4, such as 19,
// but the caller must see to it that all four bytes lie inside the vector.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

using LevelInfoTest = LevelFixture;

TEST_F(LevelInfoTest, ReadsThePakNameAndTheRoomsInFileOrder)
{
    mDir.Write("level.inf", Info({{"room_a", "pak_a"}, {"room_b", "pak_b"}}));
    LevelInfo info;
    ASSERT_TRUE(info.Load("level.inf"));
    EXPECT_STREQ(info.GetLevelPakName(), "rodar_01");
    ASSERT_EQ(info.GetRoomCount(), 2u);
    EXPECT_STREQ(info.GetRoomName(1), "room_b");
    EXPECT_STREQ(info.GetRoomPakName(0), "pak_a");
    // With two rooms, index 2 is the first one past the end, and gives null instead of a name.
    EXPECT_EQ(info.GetRoomName(2), nullptr);
    info.Unload();
    EXPECT_EQ(info.GetRoomCount(), 0u);
    EXPECT_EQ(info.GetLevelPakName(), nullptr);
}

TEST_F(LevelInfoTest, EntryPositionsComeFromTheLengthsNotTheTerminators)
{
    // Built by hand, as the fields here are longer than their text. The word at 8 is the room
    // count, 2, and the word at 12 the length of the pack name area, 8. The name "lv" ends after
    // three bytes, yet the first entry starts at 16 + 8 = 24. A reader that went on from the
    // terminator would take the filler for lengths.
    std::vector<uint8_t> bytes{'L', 'I', 'N', 'F', 0, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0};
    const char pakArea[8] = {'l', 'v', 0, 'x', 'x', 0, 0, 0};
    bytes.insert(bytes.end(), pakArea, pakArea + 8);
    for (const char* name : {"r1", "r2"}) {
        // An entry is two length words, then the room name field of 6 bytes and the pack name
        // field of 4, 18 bytes in all. The second entry therefore starts at 24 + 18 = 42, and its
        // pack name lies 14 bytes into it.
        const size_t at = bytes.size();
        bytes.resize(at + 8 + 6 + 4, 0);
        PutWord(bytes, at, 6); // name field padded past its terminator
        PutWord(bytes, at + 4, 4);
        std::memcpy(bytes.data() + at + 8, name, 2);
        std::memcpy(bytes.data() + at + 14, "p", 1);
    }
    LevelInfo info;
    ASSERT_TRUE(info.Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), "padded.inf"));
    EXPECT_STREQ(info.GetLevelPakName(), "lv");
    ASSERT_EQ(info.GetRoomCount(), 2u);
    EXPECT_STREQ(info.GetRoomName(1), "r2");
    EXPECT_STREQ(info.GetRoomPakName(1), "p");
}

TEST_F(LevelInfoTest, AFileWithNoRoomsStillNamesItsPak)
{
    mDir.Write("empty.inf", Info({}));
    LevelInfo info;
    ASSERT_TRUE(info.Load("empty.inf"));
    EXPECT_STREQ(info.GetLevelPakName(), "rodar_01");
    EXPECT_EQ(info.GetRoomCount(), 0u);
}

TEST_F(LevelInfoTest, AMissingFileLeavesAnEmptyRecord)
{
    LevelInfo info;
    EXPECT_FALSE(info.Load("absent.inf"));
    EXPECT_EQ(info.GetRoomCount(), 0u);
}

// An empty file is there but holds nothing: refused, unlike a missing one, with a line naming it.
TEST_F(LevelInfoTest, EmptyLevelFilesAreRefusedWithOneLineNamingThem)
{
    const auto resourceLoads = [](const char* type, const char* name) {
        ResourceManager& resources = ResourceManager::GetInstance();
        hxCore::Resource* resource = resources.Load(type, name);
        resources.Release(resource);
        return resource != nullptr;
    };
    const struct {
        const char* folder;
        const char* name;
        std::function<bool()> load;
    } cases[] = {
        {"", "level.inf", [] { return LevelInfo().Load("level.inf"); }},
        {"collision/", "room.col", [&] { return resourceLoads("collision", "room.col"); }},
        {"staticgeom/", "room.geo", [&] { return resourceLoads("staticgeom", "room.geo"); }},
    };
    for (const auto& c : cases) {
        mDir.Write(std::string(c.folder) + c.name, std::string());
        // Cleared before each load, so the count of one below is the lines of this load alone.
        mApp.mLines.clear();
        EXPECT_FALSE(c.load()) << c.name;
        ASSERT_EQ(mApp.mLines.size(), 1u) << c.name;
        EXPECT_TRUE(mApp.mLines[0].starts_with("ERROR!  ")) << mApp.mLines[0];
        EXPECT_NE(mApp.mLines[0].find(c.name), std::string::npos) << mApp.mLines[0];
    }
}

TEST_F(LevelInfoTest, MalformedFilesAreRefusedWhole)
{
    const std::vector<uint8_t> good = Info({{"room", "pak"}}, "lv");
    // Header 16 bytes, pak name "lv\0" at 16, entry at 19: lengths at 19 and 23, names at 27.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // The room name ends with its terminator at 31 and the whole file is 36 bytes. Two values are
    // chosen to overflow 32-bit sums: 0x40000000 rooms times 8 bytes of lengths wraps to 0, and a
    // name at 27 with length 0xFFFFFFF0 would seem to end at 11. Both would pass a bounds check
    // that let them wrap.
    const std::vector<Case> cases = {
        {"wrong magic", [](auto& b) { b[0] = 'X'; }},
        {"cut inside the header", [](auto& b) { b.resize(12); }},
        {"name area past the end", [](auto& b) { PutWord(b, 12, 1000); }},
        {"pak name unterminated", [](auto& b) { b[18] = 'x'; }},
        {"room count past the end", [](auto& b) { PutWord(b, 8, 0x40000000); }},
        {"one room too many", [](auto& b) { PutWord(b, 8, 2); }},
        {"room name length past the end", [](auto& b) { PutWord(b, 19, 0xFFFFFFF0); }},
        {"room name unterminated", [](auto& b) { b[31] = 'x'; }},
        {"file cut inside the names", [](auto& b) { b.pop_back(); }},
    };
    for (const Case& c : cases) {
        // Each case spoils its own copy, so the faults do not add up.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        LevelInfo info;
        mApp.mLines.clear();
        EXPECT_FALSE(info.Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), "bad.inf")) << c.what;
        EXPECT_EQ(info.GetRoomCount(), 0u) << c.what;
        EXPECT_EQ(info.GetLevelPakName(), nullptr) << c.what;
        EXPECT_TRUE(mApp.Logged("bad.inf")) << c.what;
    }
}

TEST_F(LevelInfoTest, NamesOverSixtyThreeCharactersAreRefused)
{
    // 63 characters is the longest name accepted, as the first Parse shows.
    const std::string longest(63, 'r');
    const std::vector<uint8_t> fits = Info({{longest, "pak"}});
    LevelInfo info;
    EXPECT_TRUE(info.Parse(fits.data(), static_cast<uint32_t>(fits.size()), "fits.inf"));

    std::vector<uint8_t> bytes = Info({{"room", "pak"}});
    // Grow the room name field to 65 bytes holding a 64-character name.
    const size_t nameAt = 16 + 9 + 8;
    // The name starts at 33, after the header of 16 bytes, "rodar_01" with its terminator and two
    // length words. The five bytes of "room" and its terminator make way for 64 characters and
    // theirs.
    bytes.erase(bytes.begin() + nameAt, bytes.begin() + nameAt + 5);
    const std::string tooLong(64, 'r');
    bytes.insert(bytes.begin() + nameAt, tooLong.c_str(), tooLong.c_str() + 65);
    // The length word has to follow the new field. Left at 5, it would make the file fail for a
    // missing terminator and not for the length of the name.
    PutWord(bytes, 16 + 9, 65);
    EXPECT_FALSE(info.Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), "long.inf"));
    // The writer refuses the same name, which is why the long file above is patched together from
    // a short one.
    std::string error;
    std::vector<uint8_t> unused;
    EXPECT_FALSE(LevelWriter::WriteInfo("lv", {{tooLong, "pak"}}, unused, error));
}

} // namespace
} // namespace hxTest
