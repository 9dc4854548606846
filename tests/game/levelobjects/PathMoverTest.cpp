// Paths built from their node links, the follower that walks them and the mover that carries an
// actor along one, on the test level.
#include "GameFixture.h"

#include "Characters/Movement/IMovement.h"
#include "Characters/Movement/PathFollower.h"
#include "Objects/Actor/Actor.h"
#include "Objects/MapObjects/Mover.h"
#include "Objects/MapObjects/Path.h"
#include "Objects/MapObjects/PickUp.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hxTest {
namespace {

// Checks paths in three layers: the node list a Path builds from its links, the PathFollower that
// picks the next target from it, and the Mover that applies this to an actor's body. Follower
// tests advance by hand in steps of this length against an InstantMover, so the times they measure
// are waits alone. Mover tests run whole game frames, 60 to the second, and compare positions with
// speed times time.
constexpr float kStep = 1.0f / 120.0f;

class PathMoverTest : public GameFixture {
protected:
    void StartWith(const std::string& objects) { StartTestLevel(kTestLevel + objects); }

    // Counts matching lines instead of just looking for one, because the tests also demand that a
    // bad reference is reported no more than once.
    int CountLogged(const std::string& fragment) const
    {
        return static_cast<int>(std::count_if(app->mLines.begin(), app->mLines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }

    std::vector<std::string> NodeNames(const char* pathName)
    {
        std::vector<std::string> names;
        // A path that is not found gives an empty list, the same as a path without nodes.
        Path* path = Find<Path>(pathName);
        for (int32_t i = 0; path != nullptr && i < path->GetNumNodes(); ++i)
            names.emplace_back(path->GetNode(i)->GetName());
        return names;
    }

    // The object must exist, since the result of Find is used unchecked.
    Vector3 At(const char* name) { return Find<MapObject>(name)->GetPosition(); }
};

// Arrives wherever it is sent at once, and remembers where and when that was.
struct InstantMover : IMovement {
    void MoveTo(const Vector3& target) override
    {
        targets.push_back(target);
        times.push_back(now);
    }
    // The follower never has to wait for travel, so a gap between two targets comes from a pause
    // or an end delay.
    bool HasArrived() const override { return true; }
    Vector3 GetPosition() const override { return targets.empty() ? Vector3(0, 0, 0) : targets.back(); }
    std::vector<Vector3> targets;
    std::vector<float> times;
    // Advanced by the test, not by the mover; it stays 0 where times do not matter.
    float now = 0.0f;
};

// The chain and the ring have x 1, 2 and 3 at their nodes, so a target's x tells which node it is.
// The node s1 has no position and sits at x 0. The remaining paths break off in different ways: a
// link back into the middle, a link to itself, a missing name, or an object of the wrong class.
const char kPaths[] = R"(
object PathNode c1 Position=1,0,0 NextNode=c2
object PathNode c2 Position=2,0,0 NextNode=c3
object PathNode c3 Position=3,0,0
object Path chain StartNode=c1
object PathNode r1 Position=1,0,0 NextNode=r2
object PathNode r2 Position=2,0,0 NextNode=r3
object PathNode r3 Position=3,0,0 NextNode=r1
object Path ring StartNode=r1
object PathNode b1 NextNode=b2
object PathNode b2 NextNode=b3
object PathNode b3 NextNode=b2
object Path back_link StartNode=b1
object PathNode s1 NextNode=s1
object Path self StartNode=s1
object PathNode d1 NextNode=d2
object PathNode d2 NextNode=nowhere
object Path dangling StartNode=d1
object Path unset
object Path missing_start StartNode=nowhere
object PathNode w1 NextNode=test_barrel_1
object Path wrong_next StartNode=w1
object Path wrong_start StartNode=test_barrel_1
)";

TEST_F(PathMoverTest, NodeListsFollowTheLinksUntilTheyEndOrComeBack)
{
    StartWith(kPaths);
    struct Case {
        const char* path;
        std::vector<std::string> nodes;
    };
    // A list stops before the first node it already holds: back_link runs b1, b2, b3 and ends
    // there because b3 leads back to b2. A broken link ends the list but keeps the nodes before
    // it, while a broken start leaves it empty.
    const Case cases[] = {
        {"chain", {"c1", "c2", "c3"}},
        {"ring", {"r1", "r2", "r3"}},
        {"back_link", {"b1", "b2", "b3"}},
        {"self", {"s1"}},
        {"dangling", {"d1", "d2"}},
        {"unset", {}},
        {"missing_start", {}},
        {"wrong_next", {"w1"}},
        {"wrong_start", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodeNames(c.path), c.nodes) << c.path;

    Path& chain = *Find<Path>("chain");
    // The chain has three nodes, so 3 is the first index past the end. Either side gives an empty
    // reference with id 0.
    for (int32_t outside : {-1, 3})
        EXPECT_EQ(chain.GetNode(outside).GetId(), 0u) << outside;
    EXPECT_EQ(chain.FindNode(Find<PathNode>("c3")), 2);
    // r3 stands at the same position as c3, so the search must go by the node itself and not by
    // its place.
    EXPECT_EQ(chain.FindNode(Find<PathNode>("r3")), -1);

    // A link to an object of another class is no link, said once however often it is followed.
    EXPECT_TRUE(Find<PathNode>("w1")->IsLast());
    EXPECT_EQ(CountLogged("w1: \"NextNode\" names test_barrel_1, a Actor, not a PathNode"), 1);
    EXPECT_EQ(CountLogged("wrong_start: \"StartNode\" names test_barrel_1"), 1);
}

TEST_F(PathMoverTest, TheFollowerWalksOpenPathsBackAndForthAndLoopsRings)
{
    StartWith(kPaths);
    struct Case {
        const char* path;
        std::vector<float> xs; // of the first targets
    };
    // The chain turns at its ends without visiting the end node twice: 3 is followed by 2, and 1
    // by 2. The ring goes from 3 straight on to 1.
    const Case cases[] = {
        {"chain", {1, 2, 3, 2, 1, 2, 3, 2}},
        {"ring", {1, 2, 3, 1, 2, 3, 1}},
        {"self", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        PathFollower follower;
        InstantMover mover;
        follower.SetPath(Find<Path>(c.path), 0.0f, Vector3(0.0f, 5.0f, 0.0f));
        // The limit of 100 steps turns a follower that stops sending targets into a failed count
        // below instead of an endless loop.
        for (int step = 0; step < 100 && mover.targets.size() < c.xs.size(); ++step)
            follower.Update(mover, kStep);
        ASSERT_EQ(mover.targets.size(), c.xs.size()) << c.path;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_EQ(mover.targets[i].x, c.xs[i]) << c.path << " target " << i;
            // The nodes all lie at y 0, so the 5 can only come from the offset given to SetPath.
            EXPECT_EQ(mover.targets[i].y, 5.0f) << "offset";
        }
    }

    // A path without nodes is refused: the follower never moves anything.
    PathFollower idle;
    InstantMover still;
    idle.SetPath(Find<Path>("unset"), 0.0f, Vector3(0.0f, 0.0f, 0.0f));
    idle.Update(still, kStep);
    EXPECT_EQ(idle.GetState(), PathFollower::kIdle);
    EXPECT_TRUE(still.targets.empty());
}

TEST_F(PathMoverTest, APauseNodeHoldsTheWalkBothWaysAndTheEndsWaitTheEndDelay)
{
    StartWith(R"(
object PathNode p1 Position=1,0,0 NextNode=p2
object PathNode p2 Position=2,0,0 NextNode=p3 Action=1 Value=2
object PathNode p3 Position=3,0,0 Action=0 Value=5
object Path paused StartNode=p1
)");
    // p3 carries a Value of 5 on purpose: if it were taken for a pause, the wait at the end would
    // be far from the expected 0.5 s.
    EXPECT_EQ(Find<PathNode>("p3")->GetPauseTime(), 0.0f) << "no pause without the Pause action";
    PathFollower follower;
    InstantMover mover;
    follower.SetPath(Find<Path>("paused"), 0.5f, Vector3(0.0f, 0.0f, 0.0f));
    // Targets p1, p2, p3, p2, p1, p2: the time spent at each.
    for (int step = 0; step < 2000 && mover.targets.size() < 6; ++step) {
        // A target is stamped with the time before the step is added. This holds for every target,
        // so the differences below are unaffected.
        follower.Update(mover, kStep);
        mover.now += kStep;
    }
    ASSERT_EQ(mover.targets.size(), 6u);
    const std::vector<float>& t = mover.times;
    const float kSlack = 3.0f * kStep;
    // As arrival is immediate, the time from being sent to p2 until being sent to p3 is the hold
    // at p2.
    EXPECT_NEAR(t[2] - t[1], 2.0f, kSlack) << "p2 walking forward";
    EXPECT_NEAR(t[3] - t[2], 0.5f, kSlack) << "the end delay at p3, not its Value";
    EXPECT_NEAR(t[4] - t[3], 2.0f, kSlack) << "p2 walking back";
}

TEST_F(PathMoverTest, TheMoverPlacesItsActorAndCarriesItAtItsSpeed)
{
    StartWith(R"(
object PathNode a1 Position=-14,4,0 NextNode=a2
object PathNode a2 Position=-14,8,0
object Path path_a StartNode=a1
object Actor jumps Position=-12,6,0 PhysicsMode=0
object Mover mover_jumps AttachedObject=jumps Path=path_a MovementSpeed=2 ObjectOffset=0.5,0,0
object Actor stays Position=-17,6,0 PhysicsMode=0
object Mover mover_stays AttachedObject=stays Path=path_a MovementSpeed=2 UsePropPos=1
object Actor stuck Position=-12,12,0 PhysicsMode=0
object Mover mover_stuck AttachedObject=stuck Path=path_a
object PathNode o1 Position=14,4,0
object Path one_node StartNode=o1
object Actor single Position=14,6,0 PhysicsMode=0
object Mover mover_single AttachedObject=single Path=one_node MovementSpeed=4 UsePropPos=1
)");
    // An actor's position follows its body on the next frame.
    Frame(2);
    // Without UsePropPos the actor jumps to node 0 and the offset; with it, it sets off from where it
    // stands; without a speed it never leaves node 0.
    EXPECT_NEAR(At("jumps").x, -13.5f, 1e-3f);
    // The actor is already on its way: two frames at 2 units a second take it about 0.07 up from
    // node 0, hence the wider tolerance.
    EXPECT_NEAR(At("jumps").y, 4.0f, 0.1f);
    EXPECT_LT(Length(At("stays") - Vector3(-17.0f, 6.0f, 0.0f)), 0.1f);
    EXPECT_NEAR(At("stuck").x, -14.0f, 1e-3f);
    const Vector3 jumps = At("jumps");
    const Vector3 stays = At("stays");
    Frame(30);
    // 30 frames are half a second, which at speed 2 makes 1 unit.
    EXPECT_NEAR(At("jumps").y - jumps.y, 1.0f, 0.02f) << "2 units a second";
    EXPECT_NEAR(Length(At("stays") - stays), 1.0f, 0.02f);
    // Node 0 is about 3.6 units from where this actor began, so after roughly one unit it is still
    // approaching.
    EXPECT_GT(At("stays").x, stays.x) << "on its way to node 0";
    EXPECT_NEAR(At("stuck").y, 4.0f, 1e-3f) << "speed 0 reaches no node";
    // The one-node path: the actor gets there and stays.
    Frame(60);
    // The actor has 2 units to go at speed 4 and needs half a second; about one and a half have
    // passed. The tolerance is the distance covered in one kStep at that speed.
    EXPECT_NEAR(At("single").x, 14.0f, 4.0f * kStep);
    EXPECT_NEAR(At("single").y, 4.0f, 4.0f * kStep);
    const Vector3 there = At("single");
    Frame(60);
    // Compared exactly: once there, the actor must not creep or swing around the node.
    EXPECT_EQ(At("single").x, there.x);
    EXPECT_EQ(At("single").y, there.y);
}

TEST_F(PathMoverTest, ARiderOnAMovingPlatformNeverFallsAsleep)
{
    // The lift rises 3 units in 1.5 s, waits 5 s at the top (the node's pause and the end wait:
    // longer than a body takes to fall asleep), goes down and waits 2 s at the bottom; the loose
    // pick-up resting on it must follow it down.
    StartWith(R"(
object PathNode l1 Position=-14,2,0 NextNode=l2
object PathNode l2 Position=-14,5,0 Action=1 Value=3
object Path lift_path StartNode=l1
object Actor lift Position=-14,2,0 PhysicsMode=0 CollisionWDH=3,0.5,1
object Mover lift_mover AttachedObject=lift Path=lift_path MovementSpeed=2 PauseTime=2
object PickUp rider Position=-14,2.75,0 IsPickupUndamaged=0 PhysicsMode=1
)");
    // At 4 s the lift has been up since 1.5 s and stays until 6.5 s, its wait being the node's 3 s
    // plus the mover's 2 s.
    Frame(60 * 4);
    ASSERT_NE(Find<PickUp>("rider"), nullptr);
    EXPECT_NEAR(At("lift").y, 5.0f, 0.05f) << "waiting at the top";
    // The rider keeps its starting height of 0.75 above the lift's centre.
    EXPECT_NEAR(At("rider").y, 5.75f, 0.1f);
    // At 9 s the lift has been down since 8 s and leaves again at 10 s, so this falls inside the
    // lower wait.
    Frame(60 * 5);
    EXPECT_NEAR(At("lift").y, 2.0f, 0.05f) << "back at the bottom";
    EXPECT_NEAR(At("rider").y, 2.75f, 0.1f) << "the rider came down with it";
}

TEST_F(PathMoverTest, AnActorThatLosesItsBodyIsSkippedAndTwoMoversShareOneActor)
{
    StartWith(R"(
object PathNode h1 Position=12,6,0 NextNode=h2
object PathNode h2 Position=18,6,0
object Path path_h StartNode=h1
object Actor shared Position=12,6,0 PhysicsMode=0
object Mover mover_h1 AttachedObject=shared Path=path_h MovementSpeed=1
object Mover mover_h2 AttachedObject=shared Path=path_h MovementSpeed=1
object Actor loses Position=12,9,0 PhysicsMode=0
object Mover mover_loses AttachedObject=loses Path=path_h MovementSpeed=1 UsePropPos=1
)");
    // The second mover rebuilt the body the first one had started on.
    Frame(30);
    // Half a second at speed 1 leads to about x 12.5; the bound leaves room for a late start.
    EXPECT_GT(At("shared").x, 12.2f);
    Actor& loses = *Find<Actor>("loses");
    // The mover still refers to the actor, which now has no body to move. It must pass over it
    // without disturbing the other movers.
    loses.DestroyBody();
    const Vector3 before = loses.GetPosition();
    Frame(30);
    EXPECT_EQ(loses.GetPosition().x, before.x);
    EXPECT_GT(At("shared").x, 12.7f);
}

TEST_F(PathMoverTest, ReferencesToObjectsOfOtherClassesMoveNothingAndAreLoggedOnce)
{
    StartWith(R"(
object PathNode n1 Position=-14,4,0 NextNode=n2
object PathNode n2 Position=-14,8,0
object Path path_n StartNode=n1
object Mover carries_a_node AttachedObject=n2 Path=path_n MovementSpeed=2
object Actor plank Position=-12,6,0 PhysicsMode=0
object Mover walks_a_node AttachedObject=plank Path=n1 MovementSpeed=2
)");
    Frame(30);
    // n2 is a node of the very path its mover was given, so moving it would also have bent the
    // path.
    EXPECT_EQ(At("n2").y, 8.0f);
    EXPECT_EQ(At("plank").y, 6.0f);
    EXPECT_EQ(CountLogged("carries_a_node: \"AttachedObject\" names n2, a PathNode, not a Actor"), 1);
    EXPECT_EQ(CountLogged("walks_a_node: \"Path\" names n1, a PathNode, not a Path"), 1);
}

} // namespace
} // namespace hxTest
