// Spawn points: the player spawn points' list and placement, and what spawn points create.
#include "TriggerFixture.h"

#include "Objects/MapObjects/PlayerSpawnPoint.h"

#include <algorithm>
#include <cstdio>

namespace hxTest {
namespace {

class SpawnPointTest : public TriggerFixture {};

TEST_F(SpawnPointTest, OnlyTheFirstPlayerSpawnPointIsListedButEachPlacesAnInactiveHero)
{
    // The level text puts test_spawn at x 0 before this one at x 5, so the hero's x tells which of
    // them placed it.
    StartLevel("object PlayerSpawnPoint second_spawn Position=5,1,0");
    hxGame::ObjectList* list = Objects().FindList(PlayerSpawnPoint::kListName);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSize(), 1u);
    EXPECT_TRUE(list->Contains(Get<PlayerSpawnPoint>("test_spawn").GetId()));
    EXPECT_EQ(Hero().GetPosition().x, 0.0f) << "the first one activated places the hero";

    PlayerSpawnPoint& second = Get<PlayerSpawnPoint>("second_spawn");
    // Placement happens on activation, so a point that is already active is switched off and on to
    // run it again.
    second.SetActive(0);
    second.SetActive(1);
    EXPECT_EQ(Hero().GetPosition().x, 0.0f) << "an active hero stays where it is";
    // Only with the hero inactive does the same off and on take effect: it wakes the hero, moves
    // it to x 5 and sets its checkpoint there.
    Hero().SetActive(0);
    second.SetActive(0);
    second.SetActive(1);
    EXPECT_TRUE(Hero().IsActive());
    EXPECT_EQ(Hero().GetPosition().x, 5.0f);
    EXPECT_EQ(Hero().GetCheckpointPosition().x, 5.0f);

    // The list goes with its only entry, although second_spawn still exists.
    Objects().DestroyObjectByName("test_spawn");
    EXPECT_FALSE(Objects().ListExists(PlayerSpawnPoint::kListName));
}

TEST_F(SpawnPointTest, SpawnedNamesCarryTheCounterInFourPlacesAndAreNeverCut)
{
    StartLevel(R"(type SpawnedMarkerWithALongTypeName MapObject
object SpawnPoint plain Position=3,2,0 ObjectType=MapObject
object SpawnPoint long Position=4,2,0 ObjectType=SpawnedMarkerWithALongTypeName)");
    // The counter is padded with spaces to four places, so 7 follows the type name as three spaces
    // and a 7. A longer number widens the name: 12345 keeps its five digits.
    struct Case {
        const char* spawner;
        std::int32_t counter;
        const char* name;
    };
    for (const Case& c :
         {Case{"plain", 7, "MapObject   7"}, Case{"long", 12345, "SpawnedMarkerWithALongTypeName12345"}}) {
        SpawnPoint& spawner = Get<SpawnPoint>(c.spawner);
        // All spawn points share this counter, so it is set just before the activation whose
        // object is looked up by name.
        SpawnPoint::sSpawnCounter = c.counter;
        spawner.SetActive(0);
        spawner.SetActive(1);
        EXPECT_EQ(SpawnPoint::sSpawnCounter, c.counter + 1);
        const MapObject* made = Find<MapObject>(c.name);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(made->IsActive());
        EXPECT_EQ(made->GetPosition().x, spawner.GetPosition().x);
        EXPECT_EQ(made->GetParent().GetId(), spawner.GetParent().GetId());
    }
    // One object a activation, kept through deactivation and destroyed with the spawn point.
    SpawnPoint& plain = Get<SpawnPoint>("plain");
    // One object from the activation at the level's start and one from the loop above.
    ASSERT_EQ(plain.GetSpawned().size(), 2u);
    // The references are copied first, because the spawn point's own list goes with it.
    std::vector<hxGame::ObjectRef<MapObject>> spawned = plain.GetSpawned();
    Objects().DestroyObjectByName("plain");
    for (hxGame::ObjectRef<MapObject>& made : spawned)
        EXPECT_TRUE(made.GetPointer()->IsDead()) << made.GetPointer()->GetName();
}

TEST_F(SpawnPointTest, ATypeThatMakesNoMapObjectIsRefusedOnceAndItsObjectDestroyed)
{
    StartLevel("object SpawnPoint wrong Position=3,2,0 ObjectType=PlayerVariables");
    SpawnPoint& wrong = Get<SpawnPoint>("wrong");
    // The activation at the level's start has already used a number, so its object was named with
    // counter - 1 and the next activation uses counter.
    const std::int32_t counter = SpawnPoint::sSpawnCounter;
    wrong.SetActive(0);
    wrong.SetActive(1);
    Frame();
    EXPECT_EQ(SpawnPoint::sSpawnCounter, counter + 1);
    EXPECT_TRUE(wrong.GetSpawned().empty());
    const auto refusals = std::count_if(app->mLines.begin(), app->mLines.end(), [](const std::string& line) {
        return line.find("wrong: ObjectType") != std::string::npos;
    });
    EXPECT_EQ(refusals, 1) << "the first activation at the level's start was refused, the second not tried";
    // Neither activation's object is left.
    for (std::int32_t n : {counter - 1, counter}) {
        char name[64];
        // The same pattern as for spawned names, with the number padded to four places.
        std::snprintf(name, sizeof name, "PlayerVariables%4d", n);
        EXPECT_EQ(Objects().FindObjectByName(name).GetId(), 0u) << name;
    }
}

} // namespace
} // namespace hxTest
