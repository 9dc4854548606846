// The fixture's "test" level: compiled by the level tools into a scratch data folder and played by
// the game's own level state.
#include "GameFixture.h"

#include "Level/LevelSoundTables.h"
#include "tools/level/LevelCompiler.h"

namespace hxTest {

// A box line gives centre x and y, then width and height. The ledge block "-8 1.5 4 3" therefore
// spans x -10 to -6 with its top at 1.5 + 1.5 = 3, and the platform "4 3 4 0.5" spans x 2 to 6
// with its top at 3.25.
const char GameFixture::kTestLevel[] = R"(level test pak=test
room test_room pak=test_room
object PlayerSpawnPoint test_spawn Position=0,1,0
object Actor test_barrel_1 Position=7,0.5,0 PhysicsMode=0 Health=10 MaxExplosionDamage=100 ExplosionTimer=0.1 ExplosionsCauseDamage=1
object Actor test_barrel_2 Position=9,0.5,0 PhysicsMode=0 Health=10 MaxExplosionDamage=100 ExplosionTimer=0.1 ExplosionsCauseDamage=1
collision test_room.col
# floor, wall, ledge block, one-way platform
box 0 -1 40 2
box 19 6 2 12
box -8 1.5 4 3
box 4 3 4 0.5 tag=2
)";

void GameFixture::StartTestLevel(const std::string& description) { StartTestLevel(description, {}, {}); }

void GameFixture::StartTestLevel(const std::string& description, const std::vector<std::uint32_t>& positional,
                                 const std::vector<std::uint32_t>& plain)
{
    mTestLevelDir = std::make_unique<ScratchDir>();
    LevelCompiler compiler;
    std::vector<LevelCompiler::OutputFile> files;
    std::string error;
    // A failed assertion returns from this function alone: no game is started, and the calling
    // test runs on unless it checks for the failure.
    ASSERT_TRUE(compiler.Read(description, "test.lvl", error) && compiler.Build(files, error)) << error;
    for (const LevelCompiler::OutputFile& file : files)
        mTestLevelDir->Write(file.name, file.bytes);
    WriteTones(*mTestLevelDir, positional, plain);
    // Written last, so an entry with the same path as a compiled file or a tone replaces it.
    for (const auto& [path, bytes] : mLevelFiles)
        mTestLevelDir->Write(path, bytes);

    RunOptions options = Headless();
    options.testRun = true;
    mPadInput = true;
    StartGame(options, {}, mTestLevelDir->Name());
    Frame();
}

} // namespace hxTest
