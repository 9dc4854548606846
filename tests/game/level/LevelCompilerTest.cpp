/*
 * Compiles level text and checks what comes out from both sides. A small level of two rooms is
 * built, written to the scratch folder and loaded through the game's own level, room and resource
 * code, while tables of faulty texts must fail with a message that names the trouble. Most cases
 * go through Compile, but the table of lost data drives the compiler itself, to build both packed
 * and loose. The last test runs the command as a separate process and judges it by its exit
 * status, its error output and the folder it leaves.
 */
#include "LevelFixture.h"

#include "Level/LevelInfo.h"
#include "Level/LevelRooms.h"
#include "Level/PakPair.h"
#include "Level/Skybox.h"
#include "Level/Static/StaticGeomObject.h"
#include "Objects/MapObjects/MapObject.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Texture/Texture.h"
#include "tools/level/LevelCompiler.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace hxTest {
namespace {

// The loading test counts on these details. The spawn point sits in the second room so that its
// index, 1, differs from a default of 0. The rooms hold two boxes and one, so their body counts
// differ. The "also=test" part gives the test.inf that is loaded, and the lamp's two colours give
// two frames.
const char kLevel[] = R"(# two rooms, the spawn point in the second
type sky_test Skybox SkyboxTexture=sky.tex Scale=2,1,1
level demo pak=demo_pak also=test
room demo_a pak=pak_a
object sky_test demo_a_sky
collision a.col
box 0 -1 20 2
box 0 4 4 0.5 tag=2
geometry a.geo
material diffuse_tex.kfx
param texture DiffuseTexture wall.tex
param float4 Tint 1,0.5,0.5,1
quad 0 -1 20 2
texture wall.tex 4 1,0,0
texture lamp.tex 2 1,0,0 0,1,0 seconds=0.25
room demo_b pak=pak_b
object PlayerSpawnPoint demo_b_spawn Position=3,1,0
collision b.col
box 30 -1 20 2
)";

class LevelCompilerTest : public LevelFixture {
protected:
    // Reads the text, builds the outputs in memory and writes them below the scratch folder. Build
    // is skipped when Read fails, and nothing is written unless both succeed, so the error is the
    // one from the step that failed. The compiler is made anew for each call, so no case sees what
    // an earlier one read.
    bool Compile(const std::string& text, std::string& error)
    {
        LevelCompiler compiler;
        std::vector<LevelCompiler::OutputFile> files;
        if (!compiler.Read(text, "demo.lvl", error) || !compiler.Build(files, error))
            return false;
        for (const LevelCompiler::OutputFile& file : files)
            mDir.Write(file.name, file.bytes);
        return true;
    }
};

TEST_F(LevelCompilerTest, CompiledLevelsLoadIntoRoomsWithTheirStaticWorld)
{
    std::string error;
    ASSERT_TRUE(Compile(kLevel, error)) << error;
    // The level text only names this effect as its material and does not make it, so it has to be
    // in place before the room's geometry is loaded.
    WriteEffect("diffuse_tex.kfx", TexturedEffect());
    LevelInfo info;
    ASSERT_TRUE(info.Load("test.inf"));
    EXPECT_STREQ(info.GetLevelPakName(), "demo_pak");
    ASSERT_EQ(info.GetRoomCount(), 2u);

    PackFile* levelPak = ResourceManager::GetInstance().LoadPackFile("demo_pak.pak", 1, 16, 0);
    ASSERT_NE(levelPak, nullptr);
    // The types come in before the rooms, as demo_a_sky is made from sky_test, a type that the
    // level text declares.
    Manager().LoadMetaTypes("vexaroon.omt");
    LevelRooms rooms;
    rooms.Create(info);
    ASSERT_EQ(rooms.FindSpawnRoomIndex(), 1);
    // The spawn point is found before the first ChangeRoom, so its object does not depend on the
    // room having been entered.
    auto* spawn = static_cast<MapObject*>(Manager().FindObject(hxTools::NameId("demo_b_spawn")).GetPointer());
    EXPECT_FLOAT_EQ(spawn->GetPosition().x, 3.0f);

    // The expected counts are those of the boxes in the room entered: one in demo_b, then two in
    // demo_a.
    rooms.ChangeRoom(rooms.GetRoom(1));
    EXPECT_EQ(mWorld.GetBodyCount(), 1);
    rooms.ChangeRoom(rooms.GetRoom(0));
    EXPECT_EQ(mWorld.GetBodyCount(), 2);
    auto* geometry =
        static_cast<StaticGeomObject*>(Manager().FindObject(hxTools::NameId("demo_a_geometry")).GetPointer());
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetFragmentCount(), 1u);
    EXPECT_EQ(geometry->GetTextureCount(), 1u); // wall.tex from the room's pack
    EXPECT_FALSE(mApp.Logged("Using default"));
    // More than one colour makes a flip-book, a frame a colour.
    auto* lamp = static_cast<Texture*>(ResourceManager::GetInstance().Load("texture", "lamp.tex"));
    ASSERT_NE(lamp, nullptr);
    TextureAnimationInfo animation{};
    ASSERT_TRUE(lamp->GetAnimationInfo(animation));
    EXPECT_EQ(animation.frameCount, 2u);
    // The test loaded the lamp itself, so it gives its reference back before the pack is unloaded.
    ResourceManager::GetInstance().Release(lamp);
    auto* sky = static_cast<Skybox*>(Manager().FindObject(hxTools::NameId("demo_a_sky")).GetPointer());
    ASSERT_NE(sky, nullptr);
    // Scale=2,1,1 on the type reaches the object made from it: the x scale of 2 comes out as 4000
    // in the world matrix.
    EXPECT_FLOAT_EQ(sky->GetWorldMatrix(Matrix44::Identity()).GetElement(0, 0), 4000.0f);

    // Taken down in the reverse of the order it was set up: the rooms with their objects first,
    // then the types the objects were made from, and last the pack their data came from.
    rooms.ChangeRoom({});
    rooms.Destroy();
    Manager().PurgeDeadObjects();
    Manager().UnloadMetaTypes();
    // UnloadPack sets the pointer it is given to null, so a copy is handed over and checked
    // afterwards.
    PackFile* pak = levelPak;
    UnloadPack(pak);
    EXPECT_EQ(pak, nullptr);
}

TEST_F(LevelCompilerTest, StatementsThatCannotBeCompiledNameTheirFileAndLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"level l\nroom r\nobject Nope n\n", "demo.lvl:3: unknown class or object type 'Nope'"},
        {"level l\nroom r\nobject MapObject n Colour=1\n", "demo.lvl:3: no property 'Colour'"},
        {"level l\nroom r\nobject MapObject n Position=1,2\n", "demo.lvl:3: '1,2' is not a value of Vector"},
        {"object MapObject n\n", "demo.lvl:1: no room"},
        {"level l\nroom r\nbox 1 2 3\n", "demo.lvl:3: box needs"},
        {"level l\nroom r\ngeometry g\nparam float4 Tint 1\n", "demo.lvl:4: param before any material"},
        {"level l\nroom r\ngeometry g\nmaterial m\nparam float2 Tint 1\n", "demo.lvl:5: '1' is not a float2"},
        {"level l\nroom r\nwhatever\n", "demo.lvl:3: unknown statement 'whatever'"},
        {"type t Nothing\n", "demo.lvl:1: unknown class or object type 'Nothing'"},
        {"level l\nroom r\ntexture big.tex 100000 1,1,1\n", "demo.lvl:3: texture needs"},
        {"level l\nroom r\ntexture t.tex 4\n", "demo.lvl:3: texture needs"},
        // A channel past 1 would wrap round in the byte it is written to.
        {"level l\nroom r\ntexture t.tex 4 1,2,0\n", "demo.lvl:3: texture needs"},
        {"level l\nroom r\ntexture t.tex 4 1,0,0 0,1\n", "demo.lvl:3: texture needs"},
        {"level l\nroom r\ntexture t.tex 4 1,0,0 0,1,0 seconds=0\n", "demo.lvl:3: texture needs"},
        // Boxes the game's collision reader refuses, which would leave the room without collision.
        {"level l\nroom r\ncollision c.col\nbox 0 0 0 2\n", "demo.lvl:4: box size is not a positive number"},
        {"level l\nroom r\ncollision c.col\nbox 0 0 2 -1\n", "demo.lvl:4: box size is not a positive number"},
        {"level l\nroom r\ncollision c.col\nbox 0 0 nan 1\n", "demo.lvl:4: box size is not a positive number"},
        {"level l\nroom r\ncollision c.col\nbox inf 0 1 1\n", "demo.lvl:4: box size is not a positive number"},
        {"# only a comment\n", "demo.lvl: no statements"},
        {"", "demo.lvl: no statements"},
        // Whole numbers beyond 32 bits, which would otherwise be cut to 3 and 2.
        {"level l\nroom r\nobject DebrisTypeTemplate d MaxSimultaneous=4294967299\n",
         "demo.lvl:3: '4294967299' is not a value of Int property 'MaxSimultaneous'"},
        {"level l\nroom r\nobject DebrisTypeTemplate d MaxSimultaneous=-2147483649\n", "is not a value of Int"},
        {"level l\nroom r\nobject Light d Type=4294967298\n", "'4294967298' is not a value of Enum property 'Type'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Compile(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A room name of 64 characters is one over the limit, the shortest that must be refused.
    std::string error;
    EXPECT_FALSE(Compile("level l\nroom " + std::string(64, 'r') + "\n", error));
    EXPECT_NE(error.find("longer than 63"), std::string::npos) << error;
}

// Nothing that would be dropped from a pack, cut short, written over another output or written outside the
// output folder builds.
TEST_F(LevelCompilerTest, LevelsThatWouldLoseDataAreRefused)
{
    // Object names must be under 64 characters, so this is the shortest one refused.
    const std::string longName(64, 'n');
    // Names clash without regard to case: the rooms Hall and hall would both be hall.hxo, and the
    // packs x and X are one output. Paths are refused when they climb out with ".." and when they
    // are absolute.
    const struct {
        std::string text;
        const char* message;
        bool loose; // refused too when the packs' files are listed loose
    } cases[] = {
        {"level l\nroom a\nroom a\n", "path repeated: a.hxo", true},
        {"level l\nroom Hall\nroom hall\n", "path repeated: hall.hxo", true},
        {"level l\nroom r pak=" + std::string(300, 'p') + "\ncollision c.col\n", "path refused", true},
        {"level demo pak=demo\nroom demo\n", "two outputs named demo.pak", false},
        {"level l pak=x\nroom r\nlevel m pak=X\nroom s\n", "two outputs named X.pak", false},
        {"level l also=l\nroom r\n", "two outputs named l.inf", true},
        {"level l\nroom r\nobject MapObject " + longName + "\n", "demo.lvl:3: object needs a name under 64", true},
        {"level ../up\nroom r\n", "output ../up.inf would be written outside the output folder", true},
        {"level l also=../../x\nroom r\n", "output ../../x.inf would be written outside", true},
        {"level l pak=/tmp/abs\nroom r\n", "output /tmp/abs.pak would be written outside", false},
        {"level l\nroom ../r pak=p\n", "path refused: ../r.hxo", true},
    };
    for (const auto& c : cases) {
        // Each text is built packed and, where the row says so, loose too. The rows left out of
        // the loose build are those whose trouble is the name of a .pak output.
        for (const bool packed : {true, false}) {
            if (!packed && !c.loose)
                continue;
            LevelCompiler compiler;
            std::vector<LevelCompiler::OutputFile> files;
            std::string error;
            // Either step may refuse the text. Build runs only after a good Read, so the error
            // belongs to whichever of them failed.
            EXPECT_FALSE(compiler.Read(c.text, "demo.lvl", error) && compiler.Build(files, error, packed)) << c.text;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

// The command fails, with a line naming the input and status 1, on an input it cannot compile; it then
// writes nothing.
TEST_F(LevelCompilerTest, TheCommandRefusesEmptyAndUnreadableInputs)
{
    mDir.Write("good.lvl", std::string(kLevel));
    mDir.Write("empty.lvl", std::string());
    mDir.Write("blank.lvl", std::string("\n  # nothing here\n"));
    // A folder with a level's name is there but cannot be read as a file, a different case from
    // the missing one.
    std::filesystem::create_directories(mDir.Name() + "/folder.lvl");
    const std::string out = mDir.Name() + "/out", log = mDir.Name() + "/log.txt";
    for (const char* input : {"empty.lvl", "blank.lvl", "folder.lvl", "missing.lvl"}) {
        SCOPED_TRACE(input);
        // The good level comes first on the command line, so finding no output folder afterwards
        // shows that one bad input holds back the good one's files as well. Each run truncates the
        // log, so it holds only the lines of that run.
        const std::string command = std::string(HXLEVEL_PATH) + " " + out + " " + mDir.Name() + "/good.lvl " +
                                    mDir.Name() + "/" + input + " 2> " + log;
        const int status = std::system(command.c_str());
        // On POSIX, system gives a wait status and not the exit code, so it must be known that the
        // command ended by itself before its code is taken out.
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 1) << command;
        const std::string said = mDir.Read("log.txt");
        EXPECT_TRUE(said.starts_with("ERROR!  ")) << said;
        EXPECT_NE(said.find(input), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // The same good level on its own succeeds, which puts the failures above down to the second
    // input.
    const std::string command = std::string(HXLEVEL_PATH) + " " + out + " " + mDir.Name() + "/good.lvl";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(out + "/test.inf"));
}

} // namespace
} // namespace hxTest
