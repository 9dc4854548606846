// The sentry on the test floor: hovering braked or flying its path, keeping its distance from the hero,
// its turret and guns, the recovery from a blast and the trail it flies back along.
#include "ArmedEnemyFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Objects/Weapons/WeaponTemplate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hxTest {
namespace {

// The tests step the level frame by frame and read states by name, so a wait here is a number of
// frames, not a time.
class SentryTest : public ArmedEnemyFixture {
protected:
    AICharacterSentry& Sentry(const char* name) { return Get<AICharacterSentry>(name); }

    // Frames until the sentry is in the state, at most the limit; false when it never got there.
    bool RunUntil(AICharacterSentry& sentry, const std::string& state, int limit)
    {
        // Looks before it steps, so a sentry already in the state costs no frame; the frame that
        // uses up the limit gets its look after the loop.
        for (int frame = 0; frame < limit; ++frame) {
            if (StateOf(sentry) == state)
                return true;
            Frame();
        }
        return StateOf(sentry) == state;
    }

    // The target point of a hero standing at x, as the sentry lines up with it.
    static Vector3 TargetAt(float x) { return Vector3(x, 0.75f, 0.0f); }
};

TEST_F(SentryTest, WithoutAPathASentryHangsWhereItIsAndComesBackThereAfterLosingTheHero)
{
    StartEnemies("object enemy_sentry s Position=-10,3,0 CloseRange=0\n");
    AICharacterSentry& sentry = Sentry("s");
    Frame(60);
    EXPECT_EQ(StateOf(sentry), "Patrolling");
    EXPECT_NEAR(sentry.GetPosition().x, -10.0f, 0.01f);
    EXPECT_NEAR(sentry.GetPosition().y, 3.0f, 0.01f) << "no gravity";

    PutHero(-5.0f);
    ASSERT_TRUE(RunUntil(sentry, "PlayerSpotted", 10));
    ASSERT_EQ(sentry.GetTrail().size(), 1u);
    EXPECT_NEAR(sentry.GetTrail().back().x, -10.0f, 0.01f) << "the trail starts where it saw him";
    Frame(120);
    // The sentry settles in the middle of its band, which runs from the retreat range 3 to 4.5:
    // 3.75. It starts about 5.5 away (5 across, 2.25 up), so it has to close in.
    EXPECT_NEAR(Length(sentry.GetPosition() - TargetAt(-5.0f)), 3.75f, 0.25f);

    PutHero(15.0f);
    ASSERT_TRUE(RunUntil(sentry, "PlayerLost", 10));
    ASSERT_TRUE(RunUntil(sentry, "ReturnToPatrolPath", 300));
    ASSERT_TRUE(RunUntil(sentry, "Patrolling", 600));
    EXPECT_LT(Length(sentry.GetPosition() - Vector3(-10.0f, 3.0f, 0.0f)), 0.25f);
    EXPECT_EQ(sentry.GetMover().GetState(), PointMovementController::kBraking);
}

TEST_F(SentryTest, ASentryFliesItsLoopingPathNodeByNodeAndStartsItAgain)
{
    // VisionRange=1 keeps the hero out of sight, so nothing breaks off the patrol. The sums x + y
    // differ: -8 + 3 = -5, -4 + 3 = -1 and -4 + 5 = 1, which lets one float stand for a node.
    StartEnemies("object PathNode n0 Position=-8,3,0 NextNode=n1\n"
                 "object PathNode n1 Position=-4,3,0 NextNode=n2\n"
                 "object PathNode n2 Position=-4,5,0 NextNode=n0\n"
                 "object Path loop StartNode=n0\n"
                 "object enemy_sentry s Position=-6,4,0 PatrolPath=loop VisionRange=1\n");
    AICharacterSentry& sentry = Sentry("s");
    std::vector<float> visited; // the x + y of each node reached, in order
    for (int frame = 0; frame < 900 && visited.size() < 5; ++frame) {
        const PointMovementController& mover = sentry.GetMover();
        // State and target are copied before the frame, because mover is a reference and the frame
        // changes what it shows.
        const bool wasMoving = mover.GetState() == PointMovementController::kMoving;
        const Vector3 target = mover.GetTarget();
        Frame();
        // A node counts as reached in the frame in which a moving mover stops moving or takes
        // another target; the target it had before is the node. Setting off from rest does not
        // count.
        if (wasMoving &&
            (mover.GetState() != PointMovementController::kMoving || LengthSquared(mover.GetTarget() - target) > 0.0f))
            visited.push_back(target.x + target.y);
        ASSERT_EQ(StateOf(sentry), "Patrolling");
    }
    EXPECT_EQ(visited, (std::vector<float>{-5.0f, -1.0f, 1.0f, -5.0f, -1.0f}));
}

TEST_F(SentryTest, ASentryKeepsBetweenItsRetreatRangeAndOneAndAHalfMoreFromTheHero)
{
    // Retreat range 3: too near, too far and inside the band, on the hero's level.
    StartEnemies("object enemy_sentry near Position=-2,0.75,0 CloseRange=0\n"
                 "object enemy_sentry far Position=-6.5,0.75,0 CloseRange=0\n"
                 "object enemy_sentry band Position=4,0.75,0 CloseRange=0\n");
    Frame(30);
    Vector3 hero(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Sentry("band").GetTargetPoint(hero));
    Frame(150);
    // These two start about 2 and 6.5 away, on either side of the band from 3 to 4.5, and end at
    // its middle; the third starts 4 away and has no reason to move.
    EXPECT_NEAR(Length(Sentry("near").GetPosition() - hero), 3.75f, 0.25f);
    EXPECT_NEAR(Length(Sentry("far").GetPosition() - hero), 3.75f, 0.25f);
    EXPECT_NEAR(Sentry("band").GetPosition().x, 4.0f, 0.01f) << "inside the band it holds its course";
    for (const char* name : {"near", "far", "band"})
        EXPECT_EQ(StateOf(Sentry(name)), "PlayerSpotted") << name;
}

TEST_F(SentryTest, ASentryFiresInCloseRangeOnceAimedWithItsGunsInTurnAndAGunWithoutItsJointNever)
{
    struct Case {
        const char* objectProperties;
        std::vector<int> shots; // the shot animation of each shot, in order
    };
    const int left = AICharacterSentry::kShootLeft;
    const int right = AICharacterSentry::kShootRight;
    // Two guns take turns, the right one first. With CloseRange=2 the sentry keeps about 3.75 away
    // and never gets near enough; a gun without its joint is passed over and the other takes its
    // turns.
    const Case cases[] = {{"", {right, left, right, left}},
                          {"CloseRange=2", {}},
                          {"MeshName=sentry_right_gun.mdl", {right, right, right, right}},
                          {"MeshName=sentry_no_gun.mdl", {}}};
    for (const Case& c : cases) {
        AddRenamedFigure("sentry/sentry_mesh.mesh", {AICharacterSentry::kLeftGunJointName},
                         "model/sentry_right_gun.mdl");
        AddRenamedFigure("sentry/sentry_mesh.mesh",
                         {AICharacterSentry::kLeftGunJointName, AICharacterSentry::kRightGunJointName},
                         "model/sentry_no_gun.mdl");
        StartEnemies(std::string("object enemy_sentry s Position=-5,0.75,0 ") + c.objectProperties + "\n");
        AICharacterSentry& sentry = Sentry("s");
        std::vector<int> shots;
        for (int frame = 0; frame < 360 && shots.size() < 4; ++frame) {
            Frame();
            // Shots are numbered from 0, so the count so far names the next one to look for, and a
            // projectile that flies on for several frames is counted once. The animation is read
            // as the shot appears, before the next can change it.
            if (Find<Projectile>(ShotName("s", "weapon_laser", static_cast<int>(shots.size())).c_str()) != nullptr)
                shots.push_back(sentry.GetChannelState(AICharacterSentry::kShotChannel).animation);
        }
        EXPECT_EQ(shots, c.shots) << c.objectProperties;
        EXPECT_LT(std::fabs(sentry.GetTurretYaw() - sentry.GetTurretTargetYaw()), 0.1f) << "it still aims";
        // Each case has its own level. The test framework calls TearDown once more after the test,
        // so it must bear a second call.
        TearDown();
        mLevelFiles.clear();
    }
}

TEST_F(SentryTest, ASentryWithoutAWeaponOrWithItsWeaponGoneAimsButNeverFires)
{
    StartEnemies("object enemy_sentry unarmed Position=-5,0.75,0 WeaponType=\n"
                 "object enemy_sentry disarmed Position=5,0.75,0\n");
    // Shows that the sentry had a weapon to lose; without this look the test would also pass if it
    // never got one.
    ASSERT_NE(Find<WeaponTemplate>(WeaponName("disarmed", "weapon_laser").c_str()), nullptr);
    EXPECT_EQ(Find<WeaponTemplate>(WeaponName("unarmed", "weapon_laser").c_str()), nullptr);
    Objects().DestroyObjectByName(WeaponName("disarmed", "weapon_laser").c_str());
    for (int frame = 0; frame < 240; ++frame) {
        Frame();
        ASSERT_EQ(ChannelsPlaying(AICharacterSentry::kFireSound), 0) << frame;
    }
    for (const char* name : {"unarmed", "disarmed"}) {
        AICharacterSentry& sentry = Sentry(name);
        EXPECT_EQ(StateOf(sentry), "PlayerSpotted") << name;
        EXPECT_LT(std::fabs(sentry.GetTurretYaw() - sentry.GetTurretTargetYaw()), 0.1f) << name;
        EXPECT_FALSE(sentry.IsAnimationPlaying(AICharacterSentry::kShootLeft)) << name;
        EXPECT_FALSE(sentry.IsAnimationPlaying(AICharacterSentry::kShootRight)) << name;
    }
    EXPECT_EQ(Find<Projectile>(ShotName("disarmed", "weapon_laser", 0).c_str()), nullptr);
}

TEST_F(SentryTest, AThrownSentryTurnsNoTurretUntilItHasSlowedThenHuntsAgain)
{
    StartEnemies("object enemy_sentry s Position=-10,3,0 Health=1000\n");
    AICharacterSentry& sentry = Sentry("s");
    Frame(10);
    Blast(-10.8f, 3.0f);
    Frame();
    ASSERT_EQ(StateOf(sentry), "HitByExplosion");
    EXPECT_FALSE(sentry.HasGroundControl());
    EXPECT_GT(Speed(sentry), 2.0f);
    EXPECT_EQ(PositionalSoundChannel(AICharacterSentry::kHitSound).first >= 0, true);
    EXPECT_TRUE(sentry.IsAnimationPlaying(AICharacterSentry::kHitOpposite)) << "thrown away from the blast";
    const float yaw = sentry.GetTurretYaw();
    int frames = 0;
    while (!sentry.HasGroundControl() && frames < 300) {
        // Taken before the frame, so it is the speed at the start of the frame in which control
        // comes back.
        const float speed = Speed(sentry);
        Frame();
        ++frames;
        // The yaw is compared exactly: without control the turret may not turn at all. The else
        // belongs to this if, as the ASSERT macros are written to stand in an if without braces.
        if (!sentry.HasGroundControl())
            ASSERT_EQ(sentry.GetTurretYaw(), yaw) << frames;
        else
            EXPECT_LT(speed, 2.0f) << "back in control only once slow";
    }
    ASSERT_TRUE(sentry.HasGroundControl());
    EXPECT_GT(frames, 5);
    Frame();
    EXPECT_EQ(StateOf(sentry), "PlayerSpotted") << "it hunts at once";
    Frame();
    EXPECT_EQ(StateOf(sentry), "PlayerLost") << "the hero is out of sight";
}

// A slab from y 3 to 4 over x -2..2: the sentry, starting high on its right, follows the hero under
// it and has to fly back round its edge.
constexpr const char kSlab[] = "box 0 3.5 4 1\n";

TEST_F(SentryTest, ASentryLaysItsTrailRoundAnEdgeAndFliesItBack)
{
    // RetreatRange=1 makes the band 1 to 2.5 with its middle at 1.75. Even straight above a target
    // at y 0.75 that is y 2.5, low enough to pass under the slab; the usual 3.75 would put the
    // sentry at 4.5.
    StartEnemies("object enemy_sentry s Position=4,6,0 CloseRange=0 RetreatRange=1\n", kSlab);
    AICharacterSentry& sentry = Sentry("s");
    PutHero(15.0f);
    Frame(10);
    PutHero(4.0f);
    ASSERT_TRUE(RunUntil(sentry, "PlayerSpotted", 10));
    Frame(60);
    PutHero(-1.5f);
    Frame(90);
    ASSERT_EQ(StateOf(sentry), "PlayerSpotted");
    EXPECT_LT(sentry.GetPosition().y, 3.0f) << "under the slab";
    ASSERT_EQ(sentry.GetTrail().size(), 2u);
    // The newest way-point is at the front and the start at the back. From (4, 6) the line past
    // the slab's lower corner (2, 3) comes down to y 2.5 at x 1.67, so further left at that height
    // the start is hidden.
    const Vector3 corner = sentry.GetTrail().front();
    EXPECT_GT(corner.x, 1.5f) << "the last place that saw the start";
    EXPECT_LT(corner.y, 3.0f);

    PutHero(18.0f);
    ASSERT_TRUE(RunUntil(sentry, "ReturnToPatrolPath", 300));
    // 0 stands for not yet above the slab's underside. If the sentry never rises, it stays 0 and
    // fails the check against the edge at 2.
    float xWhenAbove = 0.0f;
    for (int frame = 0; frame < 600 && StateOf(sentry) != "Patrolling"; ++frame) {
        Frame();
        if (xWhenAbove == 0.0f && sentry.GetPosition().y > 3.0f)
            xWhenAbove = sentry.GetPosition().x;
    }
    ASSERT_EQ(StateOf(sentry), "Patrolling");
    EXPECT_GT(xWhenAbove, 2.0f) << "round the edge, not through the slab";
    EXPECT_LT(Length(sentry.GetPosition() - Vector3(4.0f, 6.0f, 0.0f)), 0.25f);
}

TEST_F(SentryTest, ASentryThatCannotSeeItsNewestWayPointLaysTheLastPlaceThatDidOnce)
{
    // A closed box round (10, 5).
    StartEnemies("object enemy_sentry s Position=-6,0.75,0 CloseRange=0\n",
                 "box 8.5 5 0.5 4.5\nbox 11.5 5 0.5 4.5\nbox 10 7 3.5 0.5\nbox 10 3 3.5 0.5\n");
    AICharacterSentry& sentry = Sentry("s");
    ASSERT_TRUE(RunUntil(sentry, "PlayerSpotted", 10));
    Frame(30);
    // The walls leave a room of x 8.75 to 11.25 and y 3.25 to 6.75, so a sentry set down in its
    // middle sees neither the hero nor its trail.
    MoveTo(sentry, Vector3(10.0f, 5.0f, 0.0f));
    Frame(60);
    EXPECT_EQ(StateOf(sentry), "PlayerLost");
    // The start and the last place that saw it. The sentry stays shut in for 60 frames, so laying
    // a way-point per frame would show as a longer trail.
    EXPECT_EQ(sentry.GetTrail().size(), 2u) << "no way-point laid twice";
}

TEST_F(SentryTest, ASentryRightAtTheHeroKeepsItsTurretTargetAndBacksOffStraightUp)
{
    StartEnemies("object enemy_sentry s Position=-4,0.75,0 CloseRange=0\n");
    AICharacterSentry& sentry = Sentry("s");
    ASSERT_TRUE(RunUntil(sentry, "PlayerSpotted", 10));
    Frame(30);
    Vector3 target(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(sentry.GetTargetPoint(target));
    ASSERT_EQ(LengthSquared(target - Hero().GetPosition()), 0.0f) << "the target point is the hero's centre";
    const float yaw = sentry.GetTurretTargetYaw();
    // Right on the target point the vector between the two has no length and gives no direction.
    // The turret keeps its old target yaw and the retreat goes straight up by 3.75; dividing by
    // that length would give values that are not finite.
    MoveTo(sentry, target);
    Frame();
    EXPECT_EQ(sentry.GetTurretTargetYaw(), yaw);
    ASSERT_TRUE(IsFinite(sentry.GetMover().GetTarget()));
    EXPECT_FLOAT_EQ(sentry.GetMover().GetTarget().x, target.x);
    EXPECT_FLOAT_EQ(sentry.GetMover().GetTarget().y, target.y + 3.75f);
    // Touching, the hero is knocked about; whatever he does, the sentry keeps a place.
    Frame(30);
    EXPECT_TRUE(IsFinite(sentry.GetPosition()));
    EXPECT_TRUE(std::isfinite(sentry.GetTurretYaw()));
}

TEST_F(SentryTest, ASentryWhosePathOrWeaponNamesSomethingElseHangsUnarmedAndSaysSoOnce)
{
    // Worked out before the level starts, because the plain Actor has to hold this name before the
    // sentry makes its weapon.
    const std::string taken = WeaponName("named", "weapon_laser");
    StartEnemies("object Actor " + taken +
                 " Position=-15,12,0 PhysicsMode=0\n"
                 "object enemy_sentry wrongpath Position=-10,3,0 PatrolPath=blaster VisionRange=1\n"
                 "object enemy_sentry wrongweapon Position=-5,0.75,0 WeaponType=PickUpCoin\n"
                 "object enemy_sentry named Position=5,0.75,0\n");
    Frame(240);
    EXPECT_NEAR(Sentry("wrongpath").GetPosition().x, -10.0f, 0.01f);
    EXPECT_EQ(StateOf(Sentry("wrongpath")), "Patrolling");
    // Counts the lines instead of asking whether there is one: over 240 frames a message repeated
    // per frame would show here.
    int pathLines = 0;
    for (const std::string& line : app->mLines)
        pathLines += line.find("wrongpath: \"PatrolPath\" names blaster") != std::string::npos ? 1 : 0;
    EXPECT_EQ(pathLines, 1);
    EXPECT_TRUE(Logged("makes a PickUp, not the class it needs"));
    EXPECT_TRUE(Logged("ERROR!  named: the name " + taken + " is taken"));
    EXPECT_EQ(ChannelsPlaying(AICharacterSentry::kFireSound), 0);
    EXPECT_FALSE(Find<Actor>(taken.c_str())->IsA(WeaponTemplate::sClassId));
}

TEST_F(SentryTest, WithoutAHeroASentrySeesNothingAndOneThatWasChasingHimGoesBack)
{
    StartEnemies("object enemy_sentry chasing Position=-4,0.75,0 CloseRange=0\n"
                 "object enemy_sentry idle Position=10,3,0\n");
    ASSERT_TRUE(RunUntil(Sentry("chasing"), "PlayerSpotted", 10));
    // The hero goes while the chase is on, so the sentry has to find its way home with no player
    // to ask about.
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Frame();
    ASSERT_EQ(GetPlayerCharacter(), nullptr);
    ASSERT_TRUE(RunUntil(Sentry("chasing"), "Patrolling", 600));
    Frame(60);
    EXPECT_EQ(StateOf(Sentry("idle")), "Patrolling");
    EXPECT_EQ(StateOf(Sentry("chasing")), "Patrolling");
}

} // namespace
} // namespace hxTest
