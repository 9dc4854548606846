// The enemy generator on a floor with the hero: enemies of its types made below it at its rate, its
// live count and the clearance below, the limit and the second type across a room snapshot, refused
// types and taken names, the health bar over it and its destruction.
#include "../enemies/TestEnemy.h"
#include "../level/GameTypes.h"
#include "ActorMoves.h"
#include "TriggerFixture.h"

#include "Characters/AI/AICharacterSentry.h"
#include "Level/LevelState.h"
#include "Managers/ChargeOrbManager.h"
#include "Objects/MapObjects/EnemyGenerator.h"
#include "Objects/MapObjects/Path.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxflashui/Movie/FUIMovie.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"
#include "platform/uikit/fake/FakeKit.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hxTest {
namespace {

// The generator "gen" at (12, 5), 5 above the floor, with the test enemy's types.
class EnemyGeneratorTest : public TriggerFixture {
protected:
    static constexpr float kGeneratorX = 12.0f;
    static constexpr float kGeneratorY = 5.0f;

    void StartWith(const std::string& generator, const std::string& more = "")
    {
        StartLevel(TestEnemy::Types(TestEnemy::kLife) + "object EnemyGenerator gen Position=12,5,0 " + generator +
                   "\n" + more);
    }

    EnemyGenerator& Generator() { return Get<EnemyGenerator>("gen"); }
    hxUiKit::FakeKit& Kit() { return static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit()); }

    // The live enemy of a spawn number, or null.
    AICharacter* Spawned(int number)
    {
        AICharacter* enemy = Find<AICharacter>(("gen_no_" + std::to_string(number)).c_str());
        return enemy != nullptr && enemy->hxGame::Object::IsDead() == 0 ? enemy : nullptr;
    }

    // Frames in which each new enemy is moved out from under the generator to a spot of its own;
    // the frames (counted from 1) in which enemies appeared.
    std::vector<int> RunClearingBelow(int frames)
    {
        std::vector<int> spawnFrames;
        for (int frame = 1; frame <= frames; ++frame) {
            const int before = Generator().GetNumEnemiesSpawned();
            Frame();
            for (int number = before + 1; number <= Generator().GetNumEnemiesSpawned(); ++number) {
                spawnFrames.push_back(frame);
                if (AICharacter* enemy = Spawned(number))
                    MoveTo(*enemy, Vector3(-18.0f + 1.5f * static_cast<float>(number), 0.5f, 0.0f));
            }
        }
        return spawnFrames;
    }
};

TEST_F(EnemyGeneratorTest, ASentryItMakesPatrolsItsDefaultPath)
{
    StartWith("MaxEnemySpawn=1 EnemySpawnRate=0.1 EnemySpawnType=gen_sentry EnemySpawnDefaultPath=gen_path",
              "type gen_sentry AICharacterSentry PhysicsMode=1 Health=20 MaxExplosionDamage=100\n"
              "object PathNode gen_node_a Position=8,4,0 NextNode=gen_node_b\n"
              "object PathNode gen_node_b Position=16,4,0\n"
              "object Path gen_path StartNode=gen_node_a\n");
    Frame(10);
    ASSERT_NE(Spawned(1), nullptr);
    ASSERT_TRUE(Spawned(1)->IsA(AICharacterSentry::sClassId));
    EXPECT_EQ(static_cast<AICharacterSentry*>(Spawned(1))->GetPatrolPath(), &Get<Path>("gen_path"));
}

TEST_F(EnemyGeneratorTest, ThreeComeASecondApartAKilledOneIsReplacedAtOnceAndOneBelowBlocksTheNext)
{
    StartWith("MaxEnemySpawn=3 EnemySpawnRate=1 EnemySpawnType=test_enemy");
    const std::vector<int> spawns = RunClearingBelow(300);
    ASSERT_EQ(spawns.size(), 3u) << "three alive at most";
    EXPECT_LE(spawns[0], 61);
    for (size_t i = 1; i < spawns.size(); ++i) {
        EXPECT_GE(spawns[i] - spawns[i - 1], 60) << i;
        EXPECT_LE(spawns[i] - spawns[i - 1], 61) << i;
    }
    ASSERT_NE(Spawned(1), nullptr);
    EXPECT_EQ(Spawned(1)->GetParent().GetId(), Generator().GetParent().GetId()) << "in the generator's room";

    // Killed between frames, it is still in the object manager until the next update pass ends:
    // the replacement comes in that very pass, the timer having run on past the rate.
    Spawned(2)->Kill();
    Frame();
    ASSERT_NE(Spawned(4), nullptr);
    EXPECT_EQ(Generator().GetSpawnedEnemies().size(), 3u);

    // An enemy standing below blocks every attempt; once it has left, the next comes at once.
    MoveTo(*Spawned(4), Vector3(kGeneratorX, 0.5f, 0.0f));
    Spawned(1)->Kill();
    Frame(90);
    EXPECT_EQ(Spawned(5), nullptr);
    MoveTo(*Spawned(4), Vector3(-10.0f, 0.5f, 0.0f));
    // The world sees the body where it was put after its next step.
    Frame(2);
    EXPECT_NE(Spawned(5), nullptr);
}

struct LimitCase {
    const char* name;
    const char* secondType;
    std::vector<const char*> types; // of enemies 1, 2, ... in spawn order; no more are made
};

class EnemyGeneratorLimitTest : public EnemyGeneratorTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EnemyGeneratorLimitTest, TheCountOfTwoIsKeptByTheSnapshotAndTheSecondTypeFollowsThreeOfTheFirst)
{
    const LimitCase& c = GetParam();
    StartWith(std::string("MaxEnemySpawn=5 EnemySpawnRate=0.25 EnemySpawnLimit=2 EnemySpawnType=test_enemy ") +
                  c.secondType,
              "type test_enemy_b TestEnemy PhysicsMode=1 CollisionWDH=0.8,1,0.9 Health=20\n");
    RunClearingBelow(40);
    ASSERT_EQ(Generator().GetNumEnemiesSpawned(), 2);

    // The player's respawn rebuilds the room from its snapshot: the count and the enemies come back.
    LevelState* level = PlayerCharacter::GetLevelState();
    ASSERT_NE(level, nullptr);
    level->SnapshotRooms();
    level->ReloadRooms();
    EXPECT_EQ(Generator().GetNumEnemiesSpawned(), 2);
    EXPECT_EQ(Generator().GetSpawnedEnemies().size(), 2u) << "its enemies are known again by their names";

    RunClearingBelow(180);
    for (size_t i = 0; i < c.types.size(); ++i) {
        const AICharacter* enemy = Spawned(static_cast<int>(i) + 1);
        ASSERT_NE(enemy, nullptr) << i + 1;
        EXPECT_EQ(enemy->GetMetaTypeId(), CRC32String(c.types[i])) << i + 1;
    }
    EXPECT_EQ(Spawned(static_cast<int>(c.types.size()) + 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyGeneratorLimitTest,
                         ::testing::Values(LimitCase{"OneType", "", {"test_enemy", "test_enemy"}},
                                           LimitCase{"SecondType",
                                                     "EnemySpawnSecondType=test_enemy_b",
                                                     {"test_enemy", "test_enemy", "test_enemy", "test_enemy_b",
                                                      "test_enemy_b"}}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST_F(EnemyGeneratorTest, TypesThatMakeNoEnemyAreReportedOnceATakenNameSkipsItsNumberAndAPathMustBeAPath)
{
    StartWith("MaxEnemySpawn=1 EnemySpawnRate=0.1 EnemySpawnType=gen_barrel",
              "type gen_barrel Actor PhysicsMode=0\n"
              "object EnemyGenerator nothing Position=-12,5,0 MaxEnemySpawn=1 EnemySpawnRate=0.1 "
              "EnemySpawnType=no_such_type\n"
              "object EnemyGenerator taken Position=4,5,0 MaxEnemySpawn=2 EnemySpawnRate=0.1 "
              "EnemySpawnType=test_enemy EnemySpawnDefaultPath=taken_no_1\n"
              "object Actor taken_no_1 Position=-16,0.5,0 PhysicsMode=0\n"
              "object Actor taken_no_2 Position=-18,0.5,0 PhysicsMode=0\n");
    Frame(60);
    // A barrel is made, found to be no enemy and destroyed before it ever ran.
    EXPECT_EQ(Find<Actor>("gen_no_1"), nullptr);
    EXPECT_EQ(Generator().GetSpawnedEnemies().size(), 0u);
    int barrelLines = 0;
    int nothingLines = 0;
    int takenLines = 0;
    for (const std::string& line : app->mLines) {
        barrelLines += line.find("gen: EnemySpawnType") != std::string::npos ? 1 : 0;
        nothingLines += line.find("nothing: EnemySpawnType") != std::string::npos ? 1 : 0;
        takenLines += line.find("taken: the name") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(barrelLines, 1);
    EXPECT_EQ(nothingLines, 1);
    EXPECT_EQ(takenLines, 1);
    EXPECT_EQ(Find<EnemyGenerator>("nothing")->GetNumEnemiesSpawned(), 1) << "tried once";

    // The placed objects keep their names and are no enemies of the generator's; the next free
    // number is made.
    EXPECT_NE(Find<Actor>("taken_no_1"), nullptr);
    EXPECT_EQ(Find<AICharacter>("taken_no_2"), nullptr);
    EXPECT_NE(Find<AICharacter>("taken_no_3"), nullptr);
    EXPECT_EQ(Find<EnemyGenerator>("taken")->GetSpawnedEnemies().size(), 1u);

    // A path reference to something else is no path.
    EXPECT_EQ(Find<EnemyGenerator>("taken")->GetDefaultPath(), nullptr);
    EXPECT_TRUE(Logged("taken: \"EnemySpawnDefaultPath\" names taken_no_1, a Actor, not a Path"));
}

TEST_F(EnemyGeneratorTest, TheHealthBarShowsTheDamageOnScreenItsFlashEndsAndAMissingMovieShowsNothing)
{
    StartWith("MaxEnemySpawn=0");
    Frame(120);
    EnemyGenerator& generator = Generator();
    const hxFlashUI::FUIMovie* bar = generator.GetHealthBar().GetMovie();
    ASSERT_NE(bar, nullptr);

    // Screen x is affine in world x along a line at a fixed depth: solve for the wanted pixels.
    const float y = 3.0f;
    const float s0 = app->WorldToScreen(Vector3(0.0f, y, 0.0f)).x;
    const float s1 = app->WorldToScreen(Vector3(10.0f, y, 0.0f)).x;
    const auto worldX = [&](float screenX) { return (screenX - s0) / (s1 - s0) * 10.0f; };
    struct Case {
        float screenX;
        bool shown;
    };
    for (const Case& c : {Case{90.0f, false}, Case{100.0f, true}}) {
        MoveTo(generator, Vector3(worldX(c.screenX), y, 0.0f));
        Frame();
        EXPECT_EQ(bar->GetRoot()->GetVisible() != 0, c.shown) << c.screenX;
    }
    // Placed from where the generator is seen now, at about 4 pixels from the edge.
    const ScreenPosition seen = app->WorldToScreen(generator.GetPosition());
    const Vector3 placed = bar->GetRoot()->GetPosition();
    // Placed in the update, before the camera's own update moved it on by a fraction of a pixel.
    EXPECT_NEAR(placed.x, seen.x - 96.0f, 0.5f);
    EXPECT_NEAR(placed.y, 720.0f - seen.y - 64.0f, 0.5f);
    EXPECT_NEAR(placed.x, 4.0f, 0.5f);

    float damage = 25.0f;
    std::int32_t kind = 2;
    float falloff = 1.0f;
    generator.TakeDamage(&damage, &kind, &falloff);
    Kit().ClearCalls();
    Frame();
    EXPECT_EQ(Kit().CountCalls("Invoke enemy_gen_health.ffx SetHealth 25"), 1u);
    EXPECT_TRUE(generator.IsHitFlashActive());
    Frame(110);
    EXPECT_TRUE(generator.IsHitFlashActive());
    Frame(12);
    EXPECT_FALSE(generator.IsHitFlashActive()) << "it lasts 2 s";

    // A bar whose movie does not load shows nothing, and says so once.
    Kit().SetMissing(EnemyGenerator::kHealthMovie);
    for (int again = 0; again < 2; ++again) {
        generator.SetActive(0);
        generator.SetActive(1);
        EXPECT_EQ(generator.GetHealthBar().GetMovie(), nullptr);
    }
    Frame();
    int missingLines = 0;
    for (const std::string& line : app->mLines)
        missingLines += line.find("The movie enemy_gen_health.ffx did not load") != std::string::npos ? 1 : 0;
    EXPECT_EQ(missingLines, 1);
}

TEST_F(EnemyGeneratorTest, ABlastThatDestroysItReleasesItsOrbsAndLeavesItsPropWhileItsEnemiesLiveOn)
{
    StartWith("MaxEnemySpawn=1 EnemySpawnRate=0.1 EnemySpawnType=test_enemy MaxExplosionDamage=1000 "
              "OrbSpawnNormal=4 BrokenProp=gen_wreck",
              "type gen_wreck Actor PhysicsMode=0 CanBeDestroyed=0\n"
              "object EnemyGenerator bare Position=-6,5,0 MaxEnemySpawn=0 MaxExplosionDamage=1000 "
              "BrokenProp=gen_wreck\n");
    RunClearingBelow(30);
    ASSERT_NE(Spawned(1), nullptr);
    const auto* orbs = Find<ChargeOrbManager>(ChargeOrbManager::kObjectName);
    ASSERT_NE(orbs, nullptr);
    const auto activeOrbs = [&]() {
        int count = 0;
        for (std::uint32_t i = 0; i < ChargeOrbManager::kOrbCount; ++i)
            count += orbs->GetOrb(i).active != 0 ? 1 : 0;
        return count;
    };

    // Half way into the blaster's blast: 4 orbs at half force.
    Blast(kGeneratorX - 1.5f, kGeneratorY);
    EXPECT_EQ(Generator().GetOrbCount(), 2);
    Frame(2);
    EXPECT_EQ(Find<EnemyGenerator>("gen"), nullptr);
    EXPECT_EQ(activeOrbs(), 2);
    EXPECT_NE(Find<Actor>("gen_AddProp"), nullptr);
    EXPECT_NE(Spawned(1), nullptr);

    // Without the orb manager the rest still happens.
    Objects().DestroyObjectByName(ChargeOrbManager::kObjectName);
    Frame();
    Blast(-7.5f, 5.0f);
    Frame(2);
    EXPECT_EQ(Find<EnemyGenerator>("bare"), nullptr);
    EXPECT_NE(Find<Actor>("bare_AddProp"), nullptr);
}

TEST_F(EnemyGeneratorTest, TheDemoGeneratorOpensItsHatchForItsEnemyUnderABarThatShowsItsDamage)
{
    UseRealUiKit();
    StartLevel(GameTypes() + "object enemy_generator demo Position=12,5,0\n");
    for (const char* path : {"model/enemy_gen.mdl", "anim/lvlobj_enemy_gen_anim.ani", "flashfx/enemy_gen_health.ffx"}) {
        std::ifstream in(std::filesystem::path(HX_DEMO_DATA) / path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        mTestLevelDir->Write(path, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Activated again, it loads what the level started without.
    auto& demo = Get<EnemyGenerator>("demo");
    demo.SetActive(0);
    demo.SetActive(1);
    ASSERT_NE(demo.GetModel(), nullptr);
    ASSERT_NE(demo.GetHealthBar().GetMovie(), nullptr);

    int frames = 0;
    while (Find<AICharacter>("demo_no_1") == nullptr && frames < 150) {
        Frame();
        ++frames;
    }
    ASSERT_NE(Find<AICharacter>("demo_no_1"), nullptr);
    EXPECT_GE(frames, 119) << "two seconds apart";
    EXPECT_TRUE(demo.GetAnimator().IsAnimationPlaying(0));

    float damage = 25.0f;
    std::int32_t kind = 2;
    float falloff = 1.0f;
    demo.TakeDamage(&damage, &kind, &falloff);
    Frame();
    float width = -1.0f;
    app->GetFlashPlayer()->GetActionScriptInterface()->GetVariableFloat(demo.GetHealthBar().GetMovie(), &width,
                                                                        "bar.fill._width");
    EXPECT_FLOAT_EQ(width, 136.0f * 0.75f);
}

} // namespace
} // namespace hxTest
