// The level state on the headless game: loading a compiled level, running it and unloading it.
#include "GameFixture.h"
#include "LevelFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelState.h"
#include "Level/Static/StaticGeomObject.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxphysics/IPhysicsWorld.h"
#include "tools/level/LevelCompiler.h"

namespace hxTest {
namespace {

// Three rooms; the spawn point is in the third. Room 1 has two boxes, room 3 one box and geometry.
const char kLevel[] = R"(level three pak=three_pak also=test
room three_1 pak=pak_1
collision one.col
box 0 -1 20 2
box 0 4 4 0.5 tag=2
room three_2 pak=pak_2
object MapObject marker Position=5,5,0
room three_3 pak=pak_3
object PlayerSpawnPoint spawn Position=40,1,0
collision three.col
box 40 -1 20 2
geometry three.geo
material diffuse_tex.kfx
param texture DiffuseTexture wall.tex
param float4 Tint 1,1,1,1
quad 40 -1 20 2
texture wall.tex 4 1,1,1
)";

// Each test compiles a level description, runs it in the whole headless game and checks what is
// mounted, listed or logged. LevelState is entered through StartLevel and left by a change to
// FrontEndState.
class LevelStateTest : public GameFixture {
protected:
    // Compiles the description in memory, writes the resulting files to the scratch directory and
    // then boots the game on them. It returns void because the ASSERT macros return from the
    // function they stand in.
    void StartLevel(const std::string& description)
    {
        LevelCompiler compiler;
        std::vector<LevelCompiler::OutputFile> files;
        std::string error;
        ASSERT_TRUE(compiler.Read(description, "three.lvl", error) && compiler.Build(files, error)) << error;
        for (const LevelCompiler::OutputFile& file : files)
            mDir.Write(file.name, file.bytes);
        // The material in kLevel names diffuse_tex.kfx, so an effect of that name has to be on
        // disk before the level loads.
        std::vector<uint8_t> effect;
        ASSERT_TRUE(KfxWriter::Write(TexturedEffect(), effect, error)) << error;
        mDir.Write("effect/diffuse_tex.kfx", effect);
        // A loose file that only resolves while a room's search path is pushed.
        mDir.Write("pak_1/staticgeom/probe.geo", std::string("probe"));

        RunOptions options = Headless();
        options.testRun = true;
        StartGame(options);
        // The host device must point at the scratch directory before the frame below, since the
        // level is expected to be the current state once that frame has run.
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        Frame();
        ASSERT_STREQ(CurrentState(), "LevelState");
    }

    // The cast is unchecked: call this only while LevelState is current, and fetch the level again
    // after leaving and re-entering.
    LevelState& Level() { return *static_cast<LevelState*>(app->GetCurrentState()); }
    // Asks the pack device alone, so loose files in the scratch directory do not count as mounted.
    static bool Mounted(const char* path) { return FileManager::GetInstance().FileExists(path, MakeDeviceId("pakf")); }
    static bool Probe() { return ResourceManager::GetInstance().Exists("staticgeom", "probe.geo"); }

    ScratchDir mDir;
};

TEST_F(LevelStateTest, TheSpawnRoomIsActiveWithItsPacksAndBodies)
{
    StartLevel(kLevel);
    LevelState& level = Level();
    ASSERT_EQ(level.GetRoomCount(), 3u);
    EXPECT_FALSE(level.GetRoom(0)->IsActive());
    EXPECT_FALSE(level.GetRoom(1)->IsActive());
    EXPECT_TRUE(level.GetRoom(2)->IsActive());
    EXPECT_EQ(level.GetCurrentRoom().GetId(), level.GetRoom(2).GetId());
    EXPECT_TRUE(Mounted("pak_3/staticgeom/three.geo"));
    EXPECT_TRUE(Mounted("three_3.hxo")); // the level pak
    // The room's collision box and the bodies of the player the spawn point placed.
    const int playerBodies = PlayerCharacter::kBodiesInWorld;
    EXPECT_EQ(app->GetPhysicsWorld()->GetBodyCount(), 1 + playerBodies);
    // This pointer is used again after the room change: leaving the room takes the built geometry
    // away but keeps the object.
    auto* geometry = static_cast<StaticGeomObject*>(
        hxGame::GetObjectManager()->FindObject(hxTools::NameId("three_3_geometry")).GetPointer());
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetFragmentCount(), 1u);
    Frame(3);

    // A room change swaps the packs and the bodies.
    level.GetRooms().ChangeRoom(level.GetRoom(0));
    EXPECT_FALSE(Mounted("pak_3/staticgeom/three.geo"));
    // Room 1's two boxes have replaced room 3's single one, while the player's bodies stay in the
    // world.
    EXPECT_EQ(app->GetPhysicsWorld()->GetBodyCount(), 2 + playerBodies);
    EXPECT_TRUE(Probe());
    EXPECT_FALSE(geometry->IsBuilt());
}

TEST_F(LevelStateTest, ExitLeavesNoPackNoSearchPathAndNothingHeld)
{
    StartLevel(kLevel);
    Level().GetRooms().ChangeRoom(Level().GetRoom(0));
    ASSERT_TRUE(Probe());
    ModelPoolManager& pools = *app->GetModelPoolManager();
    // The handle is not released here, so the pools can be empty later only if leaving the level
    // clears them.
    const uint64_t pooled = pools.Acquire("crate.mdl", nullptr);
    ASSERT_NE(pooled, 0u);
    app->ChangeState("FrontEndState");
    // Each state change in this file is followed by a frame before its result is read.
    Frame();
    ASSERT_STREQ(CurrentState(), "FrontEndState");
    EXPECT_EQ(pools.GetModel(pooled), nullptr);
    EXPECT_EQ(pools.GetPoolCount(0), 0u);
    EXPECT_FALSE(Mounted("three_3.hxo"));
    EXPECT_FALSE(Mounted("pak_1/staticgeom/three.geo"));
    EXPECT_FALSE(Probe());
    EXPECT_FALSE(hxGame::GetObjectManager()->ObjectExists(hxTools::NameId("three_1")));
    // The marker belongs to room 2, which was not activated, so leaving must destroy the objects
    // of inactive rooms too.
    EXPECT_FALSE(hxGame::GetObjectManager()->ObjectExists(hxTools::NameId("marker")));
    // Loaded resources are looked up by the CRC of their path, written with backslashes, unlike
    // the forward slashes used for the pack device above.
    EXPECT_EQ(ResourceManager::GetInstance().FindLoaded(CRC32String("pak_3\\staticgeom\\three.geo")), nullptr);
    EXPECT_FALSE(Logged("stays mounted"));

    // Entering again loads everything anew.
    app->ChangeState("LevelState");
    Frame();
    // Room 1 was active on leaving, yet the level starts from the spawn room again.
    EXPECT_TRUE(Level().GetRoom(2)->IsActive());
    EXPECT_TRUE(Mounted("three_3.hxo"));
}

TEST_F(LevelStateTest, MissingSoundsAndMusicLeaveNullsThatPlayNothing)
{
    StartLevel(kLevel);
    const LevelState& level = Level();
    EXPECT_EQ(level.GetSound(0), nullptr);
    // The count is one past the last valid index, so this and the next check cover out-of-range
    // indexes, which give null just like a missing sound.
    EXPECT_EQ(level.GetSound3D(LevelSounds::kPositionalCount), nullptr);
    EXPECT_EQ(level.GetSound(LevelSounds::kPlainCount + 5), nullptr);
    EXPECT_EQ(level.PlaySound(3), -1);
    EXPECT_EQ(level.PlaySound3D(47, Vector3(0, 0, 0), 1), -1);
    EXPECT_EQ(level.GetMusicChannel(), -1);
    // The level's objects reach the tables while the level runs, and not after.
    EXPECT_EQ(GetLevelServices().mpLevelSounds, &level.GetSounds());
    app->ChangeState("FrontEndState");
    Frame();
    EXPECT_EQ(GetLevelServices().mpLevelSounds, nullptr);
}

TEST_F(LevelStateTest, ALevelWithoutRoomsIsReportedAndUnwound)
{
    // StartLevel also asserts that LevelState is current, so a level that fails to load still
    // stays the current state, only not loaded.
    StartLevel("level empty pak=empty_pak also=test\n");
    EXPECT_TRUE(Logged("No spawn point in level"));
    EXPECT_TRUE(Logged("Unable to find PlayerSpawnPoint"));
    EXPECT_FALSE(Level().IsLoaded());
    EXPECT_EQ(Level().GetRoomCount(), 0u);
    EXPECT_FALSE(Mounted("anything"));
    app->ChangeState("FrontEndState");
    Frame();
    EXPECT_STREQ(CurrentState(), "FrontEndState");
}

} // namespace
} // namespace hxTest
