// The sentry on the test floor: hovering braked or flying its path, keeping its distance from the hero,
// its turret and guns, the recovery from a blast and the trail it flies back along.
#include "ArmedEnemyFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Objects/Actor/GameObjects.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hxTest {
namespace {

class SentryTest : public ArmedEnemyFixture {
protected:
    AICharacterSentry& Sentry(const char* name) { return Get<AICharacterSentry>(name); }

    // Frames until the sentry is in the state, at most the limit; false when it never got there.
    bool RunUntil(AICharacterSentry& sentry, const std::string& state, int limit)
    {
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
    StartEnemies("object PathNode n0 Position=-8,3,0 NextNode=n1\n"
                 "object PathNode n1 Position=-4,3,0 NextNode=n2\n"
                 "object PathNode n2 Position=-4,5,0 NextNode=n0\n"
                 "object Path loop StartNode=n0\n"
                 "object enemy_sentry s Position=-6,4,0 PatrolPath=loop VisionRange=1\n");
    AICharacterSentry& sentry = Sentry("s");
    std::vector<float> visited; // the x + y of each node reached, in order
    for (int frame = 0; frame < 900 && visited.size() < 5; ++frame) {
        const PointMovementController& mover = sentry.GetMover();
        const bool wasMoving = mover.GetState() == PointMovementController::kMoving;
        const Vector3 target = mover.GetTarget();
        Frame();
        if (wasMoving && (mover.GetState() != PointMovementController::kMoving ||
                          LengthSquared(mover.GetTarget() - target) > 0.0f))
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
    const Case cases[] = {{"", {right, left, right, left}},
                          {"CloseRange=2", {}},
                          {"MeshName=sentry_right_gun.mdl", {right, right, right, right}},
                          {"MeshName=sentry_no_gun.mdl", {}}};
    for (const Case& c : cases) {
        AddRenamedFigure("sentry.mesh", {"VSentLGunEnd"}, "sentry_right_gun.mdl");
        AddRenamedFigure("sentry.mesh", {"VSentLGunEnd", "VSentRGunEnd"}, "sentry_no_gun.mdl");
        StartEnemies(std::string("object enemy_sentry s Position=-5,0.75,0 ") + c.objectProperties + "\n");
        AICharacterSentry& sentry = Sentry("s");
        std::vector<int> shots;
        for (int frame = 0; frame < 360 && shots.size() < 4; ++frame) {
            Frame();
            if (Find<Projectile>(ShotName("s", "weapon_laser", static_cast<int>(shots.size())).c_str()) != nullptr)
                shots.push_back(sentry.GetChannelState(AICharacterSentry::kShotChannel).animation);
        }
        EXPECT_EQ(shots, c.shots) << c.objectProperties;
        EXPECT_LT(std::fabs(sentry.GetTurretYaw() - sentry.GetTurretTargetYaw()), 0.1f) << "it still aims";
        TearDown();
        mLevelFiles.clear();
    }
}

} // namespace
} // namespace hxTest
