// The dropship on the test level: it waits for its trigger and its delay, flies its path, drops its
// quantity over the drop node at its rate, turns the walkers it drops a random way, ends at the last
// node or flies a looping path for ever, stops its sound loops when the flight ends or the room goes,
// and still counts the drops it cannot make.
#include "GameFixture.h"
#include "TestEnemy.h"

#include "Characters/AI/AICharacterDropship.h"
#include "Characters/AI/AICharacterSentry.h"
#include "Characters/AI/AICharacterSticky.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Objects/MapObjects/Path.h"
#include "Objects/Triggers/BaseTrigger.h"
#include "hxcore/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace hxTest {
namespace {

// The flight, high above the floor left of the hero: from n0 over the drop node n1 to n2.
const Vector3 kFirstNode(-16.0f, 7.0f, 0.0f);
const Vector3 kDropNode(-13.0f, 7.0f, 0.0f);
const Vector3 kLastNode(-2.0f, 7.0f, 0.0f);

class AICharacterDropshipTest : public GameFixture {
protected:
    // The test level with the flight (n2 linking back to n0 when it loops), the trigger "start" and
    // dropships of the type "dropship_test" that drop test enemies; a fresh game each time.
    void StartWith(const std::string& objects, bool loop = false)
    {
        TearDown();
        const std::string level = std::string(kTestLevel) + TestEnemy::Types(TestEnemy::kLife) +
                                  "type dropship_test AICharacterDropship PhysicsMode=1 Health=1000 "
                                  "MaxExplosionDamage=1\n"
                                  "type sticky_test AICharacterSticky PhysicsMode=1 Health=10\n"
                                  "object PathNode n0 Position=-16,7,0 NextNode=n1\n"
                                  "object PathNode n1 Position=-13,7,0 NextNode=n2\n"
                                  "object PathNode n2 Position=-2,7,0" +
                                  std::string(loop ? " NextNode=n0\n" : "\n") +
                                  "object Path flight StartNode=n0\n"
                                  "object BaseTrigger start\n" +
                                  objects;
        StartTestLevel(level, {AICharacterDropship::kSoundFlightLoop, AICharacterDropship::kSoundExpel,
                               AICharacterDropship::kSoundHit, AICharacterDropship::kSoundHoverLoop});
        ASSERT_NE(GetPlayerCharacter(), nullptr);
    }

    // A dropship at (-18, 7) on the flight, started by "start", dropping 3 test enemies half a second
    // apart over n1, with the properties given.
    static std::string Ship(const std::string& properties = "", const char* name = "ship")
    {
        return std::string("object dropship_test ") + name +
               " Position=-18,7,0 Path=flight DropNode=n1 StartTrigger=start StartTriggerOnActivate=1 "
               "EnemySpawnType=test_enemy EnemySpawnRate=0.5 EnemySpawnQuantity=3 " +
               properties + "\n";
    }

    AICharacterDropship& Dropship(const char* name = "ship")
    {
        AICharacterDropship* ship = Find<AICharacterDropship>(name);
        EXPECT_NE(ship, nullptr) << name;
        if (ship == nullptr)
            throw std::runtime_error(name);
        return *ship;
    }

    void Start() { Find<BaseTrigger>("start")->Fire(); }

    // The enemy a dropship dropped as its nth.
    AICharacter* Dropped(int n, const char* ship = "ship")
    {
        return Find<AICharacter>((std::string(ship) + "_P_" + std::to_string(n)).c_str());
    }

    // Frames until the dropship is in the state, at most limit; the frames it took, or -1.
    int RunUntil(AICharacterDropship& ship, const char* state, int limit)
    {
        for (int frame = 0; frame < limit; ++frame) {
            if (ship.IsInState(state))
                return frame;
            Frame();
        }
        return ship.IsInState(state) ? limit : -1;
    }

    // A figure and a squeeze of 1.2 s from the next activation on.
    void GiveSqueeze(AICharacterDropship& ship)
    {
        mTestLevelDir->Write(std::string("model/") + AICharacterDropship::kMeshName, TwoJointModel());
        mTestLevelDir->Write("anim/dropper_squeeze.ani", StillAnimation(1.2f));
        ship.SetActive(0);
        ship.SetActive(1);
    }

    bool Plays(std::uint32_t sound) const { return PositionalSoundChannel(sound).first >= 0; }

    int CountLogged(const std::string& fragment) const
    {
        return static_cast<int>(std::count_if(app->mLines.begin(), app->mLines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }
};

TEST_F(AICharacterDropshipTest, ItWaitsForItsTriggerThenForItsDelayAndStartsFromTheFirstNode)
{
    struct Case {
        const char* delay;
        int frozen; // frames between the start and the flight
    };
    for (const Case& c : {Case{"0", 0}, Case{"1", 60}}) {
        StartWith(Ship(std::string("DropDelay=") + c.delay));
        AICharacterDropship& ship = Dropship();
        Frame(120);
        EXPECT_TRUE(ship.IsInState("Idle")) << c.delay;
        EXPECT_EQ(ship.GetPosition().x, -18.0f) << "it hovers still";
        EXPECT_EQ(ship.GetPosition().y, 7.0f);
        Start();
        const int frames = RunUntil(ship, "Following Path", 300);
        EXPECT_GE(frames, c.frozen + 1) << c.delay;
        EXPECT_LE(frames, c.frozen + 2) << c.delay;
        EXPECT_NEAR(ship.GetPosition().x, kFirstNode.x, 0.2f) << c.delay;
        EXPECT_TRUE(Plays(AICharacterDropship::kSoundFlightLoop)) << c.delay;
        // A second start changes nothing.
        ship.ReceiveMessage(0);
        Frame();
        EXPECT_TRUE(ship.IsInState("Following Path")) << c.delay;
    }
}

TEST_F(AICharacterDropshipTest, ItDropsItsQuantityOverTheDropNodeAndEndsIdleAtTheLastNode)
{
    StartWith(Ship());
    AICharacterDropship& ship = Dropship();
    Start();
    std::vector<Vector3> appeared;
    std::vector<Vector3> shipAt;
    for (int frame = 0; frame < 900 && !ship.IsInState("Idle"); ++frame) {
        Frame();
        if (AICharacter* enemy = Dropped(static_cast<int>(appeared.size()) + 1)) {
            appeared.push_back(enemy->GetPosition());
            shipAt.push_back(ship.GetPosition());
            EXPECT_TRUE(enemy->IsActive());
            EXPECT_EQ(enemy->GetParent().GetId(), ship.GetParent().GetId());
        }
    }
    ASSERT_EQ(appeared.size(), 3u);
    for (size_t i = 0; i < appeared.size(); ++i) {
        // The guide point stops short of the node, and the ship short of the guide point.
        EXPECT_NEAR(shipAt[i].x, kDropNode.x, 0.6f) << "over the drop node, drop " << i;
        EXPECT_NEAR(shipAt[i].y, kDropNode.y, 0.1f) << i;
        // Its first frame falls a little from where it was put.
        EXPECT_NEAR(appeared[i].x, shipAt[i].x + 0.1f, 0.05f) << i;
        EXPECT_NEAR(appeared[i].y, shipAt[i].y - 1.95f, 0.1f) << i;
        EXPECT_EQ(appeared[i].z, 0.0f) << i;
    }
    EXPECT_EQ(Dropped(4), nullptr);
    EXPECT_EQ(ship.GetEnemiesDropped(), 3);
    ASSERT_TRUE(ship.IsInState("Idle"));
    EXPECT_NEAR(ship.GetPosition().x, kLastNode.x, 0.75f);
    const Vector3 rest = ship.GetPosition();
    Frame(30);
    EXPECT_EQ(ship.GetPosition().x, rest.x) << "still at the end";
    EXPECT_EQ(ship.GetPosition().y, rest.y);
    EXPECT_FALSE(Plays(AICharacterDropship::kSoundFlightLoop));
    EXPECT_FALSE(Plays(AICharacterDropship::kSoundHoverLoop));
}

TEST_F(AICharacterDropshipTest, TheSqueezeFitsTheRateAndARateOfZeroStillDrops)
{
    struct Case {
        const char* rate;
        int leaves;   // frames from the squeeze's start to the enemy
        int interval; // frames between two drops
    };
    // A squeeze of 1.2 s: played 4 times as fast for a rate of 0.3, as made for 2 and for none.
    for (const Case& c : {Case{"0.3", 9, 18}, Case{"2", 36, 120}, Case{"0", 36, 72}}) {
        StartWith(Ship(std::string("EnemySpawnRate=") + c.rate));
        AICharacterDropship& ship = Dropship();
        GiveSqueeze(ship);
        Start();
        int squeezed = -1;
        std::vector<int> drops;
        for (int frame = 0; frame < 900 && drops.size() < 2; ++frame) {
            Frame();
            if (squeezed < 0 && ship.IsAnimationPlaying(AICharacterDropship::kAnimSqueeze))
                squeezed = frame;
            if (Dropped(static_cast<int>(drops.size()) + 1) != nullptr)
                drops.push_back(frame);
        }
        ASSERT_EQ(drops.size(), 2u) << c.rate;
        EXPECT_GE(drops[0] - squeezed, c.leaves) << c.rate;
        EXPECT_LE(drops[0] - squeezed, c.leaves + 1) << c.rate;
        EXPECT_GE(drops[1] - drops[0], c.interval) << c.rate;
        EXPECT_LE(drops[1] - drops[0], c.interval + 2) << c.rate;
    }
}

TEST_F(AICharacterDropshipTest, DroppedWalkersFaceARandomSideAndStickiesKeepTheirOwn)
{
    StartWith(Ship("EnemySpawnQuantity=8") +
              Ship("EnemySpawnType=sticky_test EnemySpawnQuantity=8 Position=-18,7.5,0", "carrier"));
    Random::Seed(7);
    Start();
    AICharacterDropship& ship = Dropship();
    AICharacterDropship& carrier = Dropship("carrier");
    for (int frame = 0; frame < 1200 && !(ship.IsInState("Idle") && carrier.IsInState("Idle")); ++frame)
        Frame();
    std::set<int> sides;
    for (int n = 1; n <= 8; ++n) {
        AICharacter* walker = Dropped(n);
        ASSERT_NE(walker, nullptr) << n;
        sides.insert(walker->GetFacing());
        EXPECT_FALSE(walker->IsTurning()) << "set at once, " << n;
        EXPECT_FLOAT_EQ(walker->GetModelYaw(),
                        walker->GetFacing() == 1 ? AICharacter::kYawRight : AICharacter::kYawLeft)
            << n;
        AICharacter* sticky = Dropped(n, "carrier");
        ASSERT_NE(sticky, nullptr) << n;
        EXPECT_TRUE(sticky->IsA(AICharacterSticky::sClassId));
        EXPECT_EQ(sticky->GetFacing(), 1) << n;
    }
    EXPECT_EQ(sides, (std::set<int>{-1, 1}));
}

TEST_F(AICharacterDropshipTest, ADroppedSentryPatrolsTheDefaultPath)
{
    StartWith("type sentry_test AICharacterSentry PhysicsMode=1 Health=20 MaxExplosionDamage=100\n"
              "object Path patrol StartNode=n1\n" +
              Ship("EnemySpawnType=sentry_test EnemySpawnQuantity=1 EnemySpawnDefaultPath=patrol"));
    Start();
    for (int frame = 0; frame < 1200 && !Dropship().IsInState("Idle"); ++frame)
        Frame();
    AICharacter* sentry = Dropped(1);
    ASSERT_NE(sentry, nullptr);
    ASSERT_TRUE(sentry->IsA(AICharacterSentry::sClassId));
    EXPECT_EQ(static_cast<AICharacterSentry*>(sentry)->GetPatrolPath(), Find<Path>("patrol"));
}

TEST_F(AICharacterDropshipTest, ALoopingPathIsFlownForEverAndItsQuantityDroppedOnce)
{
    StartWith(Ship(), true);
    AICharacterDropship& ship = Dropship();
    Start();
    int laps = 0;
    int last = -1;
    for (int frame = 0; frame < 1800; ++frame) {
        Frame();
        const int node = ship.GetCurrentNode();
        if (last == 2 && node == 0)
            ++laps;
        last = node;
        ASSERT_TRUE(ship.IsInState("Following Path")) << frame;
    }
    EXPECT_GE(laps, 2);
    EXPECT_EQ(ship.GetEnemiesDropped(), 3);
    EXPECT_EQ(Dropped(4), nullptr);
}

TEST_F(AICharacterDropshipTest, ItsLoopsStopWhenTheFlightEndsOnTheDropNodeAndWhenTheRoomGoes)
{
    // Dropping on the last node, it ends there with the hover loop.
    StartWith(Ship("DropNode=n2"));
    AICharacterDropship& last = Dropship();
    Start();
    ASSERT_GE(RunUntil(last, "Idle", 900), 0);
    EXPECT_EQ(last.GetEnemiesDropped(), 3);
    EXPECT_FALSE(Plays(AICharacterDropship::kSoundHoverLoop));
    EXPECT_FALSE(Plays(AICharacterDropship::kSoundFlightLoop));

    // Out of its room in flight or over the drop node, it is silent; back, it carries on.
    StartWith(Ship());
    AICharacterDropship& ship = Dropship();
    Start();
    Frame(5);
    ASSERT_TRUE(Plays(AICharacterDropship::kSoundFlightLoop));
    const int node = ship.GetCurrentNode();
    ship.SetActive(0);
    Frame(10);
    EXPECT_FALSE(Plays(AICharacterDropship::kSoundFlightLoop));
    ship.SetActive(1);
    Frame();
    EXPECT_TRUE(Plays(AICharacterDropship::kSoundFlightLoop));
    EXPECT_EQ(ship.GetCurrentNode(), node) << "not started again";

    int frames = 0;
    while (!Plays(AICharacterDropship::kSoundHoverLoop) && frames++ < 300)
        Frame();
    ASSERT_TRUE(Plays(AICharacterDropship::kSoundHoverLoop));
    ship.SetActive(0);
    Frame(10);
    EXPECT_FALSE(Plays(AICharacterDropship::kSoundHoverLoop));
    EXPECT_FALSE(Plays(AICharacterDropship::kSoundFlightLoop));
    ship.SetActive(1);
    ASSERT_GE(RunUntil(ship, "Idle", 900), 0);
    EXPECT_EQ(ship.GetEnemiesDropped(), 3);
}

TEST_F(AICharacterDropshipTest, DropsThatCannotBeMadeStillCountAndAreLoggedOnce)
{
    struct Case {
        const char* what;
        std::string objects;
        const char* logged;
        std::vector<int> made;
    };
    const Case cases[] = {
        {"a type of another class", Ship("EnemySpawnType=PickUpCoin"), "makes a PickUp, not the class it needs", {}},
        {"a type that makes nothing", Ship("EnemySpawnType=nothing_at_all"), "makes no object", {}},
        {"a name taken", Ship() + "object MapObject ship_P_2\n", "ship_P_2 is taken", {1, 3}},
    };
    for (const Case& c : cases) {
        StartWith(c.objects);
        AICharacterDropship& ship = Dropship();
        Start();
        ASSERT_GE(RunUntil(ship, "Idle", 900), 0) << c.what;
        EXPECT_EQ(ship.GetEnemiesDropped(), 3) << c.what;
        EXPECT_EQ(CountLogged(c.logged), 1) << c.what;
        for (int n = 1; n <= 3; ++n) {
            const bool made = std::find(c.made.begin(), c.made.end(), n) != c.made.end();
            EXPECT_EQ(Dropped(n) != nullptr, made) << c.what << " " << n;
        }
    }
}

TEST_F(AICharacterDropshipTest, ReferencesToObjectsOfAnotherClassOrGoneAreLeftOut)
{
    // A "Path" that names a node: logged, and the start finds no first node to fly from.
    StartWith(Ship("Path=n0"));
    AICharacterDropship& nodeAsPath = Dropship();
    nodeAsPath.ReceiveMessage(0);
    Frame(30);
    EXPECT_TRUE(nodeAsPath.IsInState("Idle"));
    EXPECT_EQ(CountLogged("\"Path\" names n0, a PathNode, not a Path"), 1);

    // A "DropNode" that names the path: the whole path is flown without a drop.
    StartWith(Ship("DropNode=flight"));
    AICharacterDropship& pathAsNode = Dropship();
    EXPECT_EQ(pathAsNode.GetDropNodeIndex(), -1);
    Start();
    ASSERT_GE(RunUntil(pathAsNode, "Idle", 900), 0);
    EXPECT_EQ(pathAsNode.GetEnemiesDropped(), 0);
    EXPECT_NEAR(pathAsNode.GetPosition().x, kLastNode.x, 0.75f);
    EXPECT_EQ(CountLogged("\"DropNode\" names flight, a Path, not a PathNode"), 1);

    // A "StartTrigger" that names a node: left out, so the trigger starts nothing.
    StartWith(Ship("StartTrigger=n1"));
    AICharacterDropship& untriggered = Dropship();
    Start();
    Frame(30);
    EXPECT_TRUE(untriggered.IsInState("Idle"));
    EXPECT_EQ(CountLogged("StartTrigger names n1, a PathNode, not a BaseTrigger"), 1);

    // A node gone from under the flight ends it where it is.
    StartWith(Ship("DropNode=n0"));
    AICharacterDropship& stranded = Dropship();
    Start();
    ASSERT_GE(RunUntil(stranded, "Following Path", 10), 0);
    Find<PathNode>("n1")->Kill();
    ASSERT_GE(RunUntil(stranded, "Idle", 300), 0);
    EXPECT_LT(stranded.GetPosition().x, kDropNode.x);
}

} // namespace
} // namespace hxTest
