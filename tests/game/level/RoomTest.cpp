#include "LevelFixture.h"

#include "Level/LevelInfo.h"
#include "Level/LevelRooms.h"
#include "Level/PakPair.h"
#include "Level/Static/StaticCollisionObject.h"
#include "Level/Static/StaticGeomObject.h"
#include "Objects/MapObjects/PlayerSpawnPoint.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "tools/packfile/PackWriter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace hxTest {
namespace {

// Three rooms "room_1" to "room_3" with pak names "pak_1" to "pak_3". Each room's object file holds
// a crate (a map object) and, in room 3, the player spawn point; its geometry file a collision object
// whose boxes sit loose under its pak name (needed at creation) and a geometry object whose ".geo"
// is only inside the room's own pack (needed while active).
class RoomTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        WriteEffect("default.kfx", PlainEffect());
        for (int i = 1; i <= 3; ++i)
            WriteRoom(i);
        std::vector<uint8_t> info;
        std::string error;
        ASSERT_TRUE(LevelWriter::WriteInfo("level", {{"room_1", "pak_1"}, {"room_2", "pak_2"}, {"room_3", "pak_3"}},
                                           info, error));
        mDir.Write("level.inf", info);
        ASSERT_TRUE(mInfo.Load("level.inf"));
    }

    void TearDown() override
    {
        mRooms.Destroy();
        Manager().PurgeDeadObjects();
        mInfo.Unload();
        LevelFixture::TearDown();
    }

    void WriteRoom(int i)
    {
        const std::string room = "room_" + std::to_string(i), pak = "pak_" + std::to_string(i);
        hxTools::RecordFileWriter objects;
        const std::string crate = "crate_" + std::to_string(i);
        objects.Add(MapObject::sClassId, hxTools::NameId(crate.c_str()),
                    hxTools::PropertyWriter().Text("NameString", crate.c_str(), 64).Vector("Position", 1, 2, 0));
        if (i == 3)
            objects.Add(PlayerSpawnPoint::sClassId, hxTools::NameId("spawn"),
                        hxTools::PropertyWriter().Text("NameString", "spawn", 64));
        mDir.Write(room + ".hxo", objects.Bytes());

        hxTools::RecordFileWriter geometry;
        geometry.Add(StaticCollisionObject::sClassId, hxTools::NameId((room + "_col").c_str()),
                     hxTools::PropertyWriter().Text("CollisionFilename", "static.col", 64));
        geometry.Add(StaticGeomObject::sClassId, hxTools::NameId((room + "_geo").c_str()),
                     hxTools::PropertyWriter().Text("GeomFilename", "static.geo", 64));
        mDir.Write(room + "_geom.hxo", geometry.Bytes()); // the file manager lower-cases paths

        std::vector<LevelWriter::Box> boxes(static_cast<size_t>(i), LevelWriter::Box{});
        mDir.Write(pak + "/collision/static.col", LevelWriter::WriteCollision(boxes));

        LevelWriter::Geometry mesh;
        mesh.materials = {{"default.kfx", {}}};
        mesh.meshes.resize(static_cast<size_t>(i));
        std::vector<uint8_t> geo;
        std::string error;
        ASSERT_TRUE(LevelWriter::WriteGeometry(mesh, geo, error)) << error;
        hxTools::PackWriter pack;
        pack.Add(pak + "/staticgeom/static.geo", geo);
        mDir.Write(room + ".pak", pack.Build());
    }

    Room* RoomAt(uint32_t i) { return mRooms.GetRoom(i).Get(); }
    StaticGeomObject* Geometry(int i)
    {
        const std::string name = "room_" + std::to_string(i) + "_geo";
        return static_cast<StaticGeomObject*>(Manager().FindObject(hxTools::NameId(name.c_str())).GetPointer());
    }
    static bool Mounted(const char* path) { return FileManager::GetInstance().FileExists(path, MakeDeviceId("pakf")); }

    LevelInfo mInfo;
    LevelRooms mRooms;
};

TEST_F(RoomTest, TheSpawnRoomAloneIsActiveWithItsPacksAndBodies)
{
    mRooms.Create(mInfo);
    ASSERT_EQ(mRooms.GetRoomCount(), 3u);
    EXPECT_STREQ(RoomAt(2)->GetPakName(), "pak_3");
    EXPECT_EQ(RoomAt(0)->GetObjectList()->GetSize(), 3u); // crate, collision, geometry
    const int32_t spawn = mRooms.FindSpawnRoomIndex();
    ASSERT_EQ(spawn, 2);
    mRooms.ChangeRoom(mRooms.GetRoom(static_cast<uint32_t>(spawn)));

    EXPECT_FALSE(RoomAt(0)->IsActive());
    EXPECT_FALSE(RoomAt(1)->IsActive());
    EXPECT_TRUE(RoomAt(2)->IsActive());
    EXPECT_EQ(RoomAt(0)->GetPakPair(), nullptr);
    ASSERT_NE(RoomAt(2)->GetPakPair(), nullptr);
    EXPECT_TRUE(Mounted("pak_3/staticgeom/static.geo"));
    EXPECT_EQ(mWorld.GetBodyCount(), 3);
    EXPECT_TRUE(mWorld.IsRunning());
    EXPECT_EQ(Geometry(3)->GetFragmentCount(), 3u);
    EXPECT_FALSE(Geometry(1)->IsBuilt());
    // Every map object of a room has the room as its parent.
    auto* crate = static_cast<MapObject*>(Manager().FindObject(hxTools::NameId("crate_2")).GetPointer());
    EXPECT_EQ(crate->GetParent().GetId(), RoomAt(1)->GetId());
}

TEST_F(RoomTest, ARoomChangeSwapsPacksBodiesGeometryAndEmptiesTheModelCache)
{
    mRooms.Create(mInfo);
    mRooms.ChangeRoom(mRooms.GetRoom(2));
    ModelCache::Get(mDevice.get(), "anything.mdl");
    ASSERT_EQ(ModelCache::GetCount(), 1u);

    mRooms.ChangeRoom(mRooms.GetRoom(0));
    EXPECT_EQ(ModelCache::GetCount(), 0u);
    EXPECT_FALSE(Mounted("pak_3/staticgeom/static.geo"));
    EXPECT_TRUE(Mounted("pak_1/staticgeom/static.geo"));
    EXPECT_EQ(mWorld.GetBodyCount(), 1);
    EXPECT_FALSE(Geometry(3)->IsBuilt());
    EXPECT_EQ(Geometry(1)->GetFragmentCount(), 1u);
    EXPECT_EQ(RoomAt(2)->GetPakPair(), nullptr);
}

TEST_F(RoomTest, RebuildingRestoresTheSnapshotWithoutDeadOrUnsavedObjects)
{
    mRooms.Create(mInfo);
    mRooms.ChangeRoom(mRooms.GetRoom(0));
    auto* crate = static_cast<MapObject*>(Manager().FindObject(hxTools::NameId("crate_1")).GetPointer());
    crate->SetPosition(Vector3(7, 7, 0));
    Manager().FindObject(hxTools::NameId("crate_2"))->SetSerialisable(0);
    Manager().DestroyObjectById(hxTools::NameId("crate_3"));
    mRooms.SnapshotRooms();
    crate->SetPosition(Vector3(9, 9, 0));

    mRooms.ReloadRooms();
    auto* restored = static_cast<MapObject*>(Manager().FindObject(hxTools::NameId("crate_1")).GetPointer());
    ASSERT_NE(restored, nullptr);
    EXPECT_FLOAT_EQ(restored->GetPosition().x, 7.0f);
    EXPECT_EQ(restored->GetParent().GetId(), RoomAt(0)->GetId());
    EXPECT_TRUE(restored->IsActive());
    EXPECT_FALSE(Manager().ObjectExists(hxTools::NameId("crate_2")));
    EXPECT_FALSE(Manager().ObjectExists(hxTools::NameId("crate_3")));
    EXPECT_TRUE(RoomAt(0)->IsActive());
    EXPECT_EQ(mWorld.GetBodyCount(), 1);
    EXPECT_TRUE(Mounted("pak_1/staticgeom/static.geo"));
    // A second rebuild from the same snapshot gives the same rooms.
    mRooms.ReloadRooms();
    EXPECT_EQ(RoomAt(1)->GetObjectList()->GetSize(), 2u);
}

TEST_F(RoomTest, PakPairsTakeAwayTheirOwnSearchPathWhateverWasPushedLater)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    mDir.Write("front.pak", hxTools::PackWriter().Build());
    PakPair* first = LoadPakPair("front", "front_search");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->mpPack, nullptr);
    EXPECT_EQ(first->mpTexturePack, nullptr);
    PakPair* second = LoadPakPair("absent", nullptr);
    UnloadPakPair(first);
    EXPECT_FALSE(resources.RemoveSearchPath("front_search"));
    EXPECT_TRUE(resources.RemoveSearchPath("absent"));
    resources.PushSearchPath("absent");
    UnloadPakPair(second);
    UnloadPakPair(nullptr);
}

TEST_F(RoomTest, RoomEdgeCases)
{
    mRooms.Create(mInfo);
    Room* room = RoomAt(0);
    room->OnDeactivate(); // never activated: nothing to release
    EXPECT_EQ(room->GetPakPair(), nullptr);
    room->SetPakName(std::string(100, 'p').c_str());
    EXPECT_EQ(std::string(room->GetPakName()), std::string(63, 'p'));
    EXPECT_FALSE(mRooms.GetRoom(3).IsValid());
    EXPECT_TRUE(FatalShown("Invalid Room Index"));
    // A room without a plain object file still loads its geometry objects.
    mDir.Write("room_2.hxo", std::vector<uint8_t>{});
    mRooms.Destroy();
    Manager().PurgeDeadObjects();
    mRooms.Create(mInfo);
    EXPECT_EQ(RoomAt(1)->GetObjectList()->GetSize(), 2u);
    EXPECT_EQ(mRooms.FindSpawnRoomIndex(), 2);
}

TEST_F(RoomTest, ARoomNamedInItsOwnObjectsLoadsOnceAndIsNotItsOwnMember)
{
    hxTools::RecordFileWriter objects;
    objects.Add(Room::sClassId, hxTools::NameId("room_1"), hxTools::PropertyWriter().Text("NameString", "room_1", 64));
    mDir.Write("room_1.hxo", objects.Bytes());
    mRooms.Create(mInfo);
    Room* room = RoomAt(0);
    ASSERT_NE(room->GetObjectList(), nullptr);
    EXPECT_EQ(room->GetObjectList()->GetSize(), 2u); // the two geometry objects, not the room itself
    room->SetActive(1);                              // listed, it would activate itself for ever
    room->SetActive(0);
    mRooms.Destroy();
    Manager().PurgeDeadObjects();
    EXPECT_FALSE(Manager().ListExists("room_1"));
}

// Object files that name rooms (bad level data); "room_9" is no room of the level.
struct RoomNamingCase {
    const char* label;
    std::vector<std::pair<const char*, const char*>> names; // the room whose object file names, the room named
};

class RoomNamingTest : public RoomTest, public ::testing::WithParamInterface<RoomNamingCase> {};

TEST_P(RoomNamingTest, ANamedRoomIsNoObjectOfTheRoomNamingIt)
{
    for (const auto& [file, named] : GetParam().names) {
        hxTools::RecordFileWriter objects;
        objects.Add(Room::sClassId, hxTools::NameId(named), hxTools::PropertyWriter().Text("NameString", named, 64));
        mDir.Write(std::string(file) + ".hxo", objects.Bytes());
    }
    mRooms.Create(mInfo);
    Manager().PurgeDeadObjects();
    const uint32_t count = mRooms.GetRoomCount();
    ASSERT_GE(count, 2u);
    // A room that a record made does not outlive the room whose file held the record.
    for (const char* name : {"room_1", "room_2", "room_3", "room_9"}) {
        const hxGame::ObjectRef<hxGame::Object> room = Manager().FindObject(hxTools::NameId(name));
        bool ofLevel = !room.IsValid();
        for (uint32_t i = 0; i < count; ++i)
            ofLevel = ofLevel || RoomAt(i) == room.GetPointer();
        EXPECT_TRUE(ofLevel) << name;
    }
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(RoomAt(i)->GetName());
        uint32_t rooms = 0;
        RoomAt(i)->GetObjectList()->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
            rooms += entry.Get() != nullptr && entry.Get()->IsA(Room::sClassId) ? 1u : 0u;
        });
        EXPECT_EQ(rooms, 0u);
        // Listed, a named room would be activated (and its packs mounted) with this one, or for ever in a cycle.
        mRooms.ChangeRoom(mRooms.GetRoom(i));
        for (uint32_t j = 0; j < count; ++j) {
            EXPECT_EQ(RoomAt(j)->IsActive() != 0, i == j) << RoomAt(j)->GetName();
            EXPECT_EQ(Mounted((std::string(RoomAt(j)->GetPakName()) + "/staticgeom/static.geo").c_str()), i == j);
        }
    }
    // Listed, a named room would be destroyed with the room naming it when the player respawns.
    mRooms.ReloadRooms();
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_NE(RoomAt(i), nullptr) << i;
        EXPECT_FALSE(RoomAt(i)->IsDead());
        EXPECT_TRUE(Manager().ListExists(RoomAt(i)->GetName()));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, RoomNamingTest,
                         ::testing::Values(RoomNamingCase{"ItsOwnName", {{"room_1", "room_1"}}},
                                           RoomNamingCase{"AnEarlierRoom", {{"room_2", "room_1"}}},
                                           RoomNamingCase{"EachOther", {{"room_1", "room_2"}, {"room_2", "room_1"}}},
                                           RoomNamingCase{"ARoomOfNoLevel", {{"room_1", "room_9"}}}),
                         [](const ::testing::TestParamInfo<RoomNamingCase>& info) { return info.param.label; });

// A chain of rooms, each naming the next in its object file, listed in the level from its first room
// only or whole. A room made by a record loads nothing: loading goes one room deep, never along the
// chain, and each listed room's files are loaded once.
TEST_F(RoomTest, AChainOfRoomsNamingTheNextLoadsEachListedRoomOnce)
{
    constexpr uint32_t kChain = 1000;
    const auto name = [](uint32_t i) { return "chain_" + std::to_string(i); };
    for (uint32_t i = 0; i + 1 < kChain; ++i) {
        hxTools::RecordFileWriter objects;
        const std::string next = name(i + 1);
        objects.Add(Room::sClassId, hxTools::NameId(next.c_str()),
                    hxTools::PropertyWriter().Text("NameString", next.c_str(), 64));
        mDir.Write(name(i) + ".hxo", objects.Bytes());
    }
    for (const uint32_t listed : {1u, kChain}) {
        SCOPED_TRACE(testing::Message() << listed << " rooms listed");
        std::vector<LevelWriter::RoomEntry> entries;
        for (uint32_t i = 0; i < listed; ++i)
            entries.push_back({name(i), "pak"});
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(LevelWriter::WriteInfo("level", entries, bytes, error)) << error;
        mDir.Write("chain.inf", bytes);
        LevelInfo info;
        ASSERT_TRUE(info.Load("chain.inf"));
        mApp.mLines.clear();
        mRooms.Create(info);
        ASSERT_EQ(mRooms.GetRoomCount(), listed);
        // One line for each room a loaded file named: a nested load would add the rest of the chain.
        const auto named = std::count_if(mApp.mLines.begin(), mApp.mLines.end(), [](const std::string& line) {
            return line.find("named in its objects is left out") != std::string::npos;
        });
        EXPECT_EQ(static_cast<uint32_t>(named), std::min(listed, kChain - 1));
        for (uint32_t i = 0; i < listed; ++i)
            ASSERT_TRUE(Manager().ListExists(name(i).c_str())) << i;
        EXPECT_FALSE(Manager().ListExists(name(listed).c_str()));
        mRooms.Destroy();
        Manager().PurgeDeadObjects();
    }
}

TEST_F(RoomTest, ALevelWithoutASpawnPointIsReported)
{
    std::vector<uint8_t> info;
    std::string error;
    ASSERT_TRUE(LevelWriter::WriteInfo("level", {{"room_1", "pak_1"}}, info, error));
    mDir.Write("one.inf", info);
    LevelInfo one;
    ASSERT_TRUE(one.Load("one.inf"));
    mRooms.Create(one);
    EXPECT_EQ(mRooms.FindSpawnRoomIndex(), -1);
    EXPECT_TRUE(FatalShown("No spawn point in level"));
}

} // namespace
} // namespace hxTest
