// The soldier on the test floor: what it notices, the chase, the shots from either arm, the walk back,
// its flinches and the level's one radio.
#include "ArmedEnemyFixture.h"

#include "Characters/Movement/LineOfSight.h"
#include "Characters/Player/PlayerCharacter.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace hxTest {
namespace {

class SoldierTest : public ArmedEnemyFixture {
protected:
    AICharacterSoldier& Soldier(const char* name) { return Get<AICharacterSoldier>(name); }

    static void Damage(AICharacterSoldier& soldier, std::int32_t kind)
    {
        // TakeDamage takes its values by address, so they need variables of their own; kind is
        // already a copy.
        float amount = 1.0f;
        float falloff = 1.0f;
        soldier.TakeDamage(&amount, &kind, &falloff);
    }

    // The states the soldier passes through over the frames, each change once.
    std::vector<std::string> Watch(AICharacterSoldier& soldier, int frames, std::vector<std::string> seen = {})
    {
        // The state is read after each frame, so one entered and left within a single frame is not
        // seen. A history passed in as seen goes on growing without repeating its last entry,
        // which lets callers watch one frame at a time.
        for (int frame = 0; frame < frames; ++frame) {
            Frame();
            if (seen.empty() || seen.back() != StateOf(soldier))
                seen.push_back(StateOf(soldier));
        }
        return seen;
    }
};

TEST_F(SoldierTest, ASoldierNoticesTheHeroOnlyOnTheSideItFacesAndNotThroughAWall)
{
    struct Case {
        const char* facing;
        float heroX;
        const char* boxes;
        bool noticed;
    };
    // The soldier stands at x 0, so facing -1 looks towards the hero at -4 and 1 looks away from
    // him. The last case is the first with a wall from x -2.25 to -1.75 between the two.
    const Case cases[] = {{"-1", -4.0f, "", true},
                          {"1", -4.0f, "", false},
                          {"1", 4.0f, "", true},
                          {"-1", -4.0f, "box -2 3 0.5 6\n", false}};
    for (const Case& c : cases) {
        StartEnemies(std::string("object enemy_soldier s Position=0,0.7,0 WeaponType= Facing=") + c.facing + "\n",
                     c.boxes);
        PutHero(c.heroX);
        const std::vector<std::string> states = Watch(Soldier("s"), 60);
        EXPECT_EQ(std::find(states.begin(), states.end(), "Pursue") != states.end(), c.noticed)
            << c.facing << " " << c.heroX << " " << c.boxes;
        TearDown();
    }
}

TEST_F(SoldierTest, ASoldierPursuesFiresFromEitherArmReturnsToWhereTheHeroWasAndPatrolsAgain)
{
    // A wall at x 4 for the hero to go behind.
    StartEnemies("object enemy_soldier s Position=-12,0.7,0 Facing=1 Health=1000\n", "box 4 3 0.5 6\n");
    AICharacterSoldier& soldier = Soldier("s");
    std::vector<std::string> states;
    std::string arms;
    for (int frame = 0; frame < 900 && arms.size() < 4; ++frame) {
        states = Watch(soldier, 1, states);
        // The count of letters is the number of the next shot, so a shot is counted once however
        // long it flies. Its side is read in the frame it is first found: a negative z is the left
        // arm.
        if (const Projectile* shot =
                Find<Projectile>(ShotName("s", "weapon_laser", static_cast<int>(arms.size())).c_str()))
            arms += shot->GetPosition().z < 0.0f ? 'L' : 'R';
    }
    EXPECT_EQ(arms, "LRLR");
    EXPECT_LE(Hero().GetPosition().x - soldier.GetPosition().x, 6.0f) << "within shooting range";

    // The wall's far face is at x 4.25, so the hero is now hidden behind it; the soldier can get
    // no further than the near face at 3.75.
    PutHero(8.0f);
    for (int frame = 0; frame < 600 && states.back() != "Patrolling"; ++frame)
        states = Watch(soldier, 1, states);
    // The history runs on from the loop before, so the single Fire in it shows that the soldier
    // was not seen in another state between its four shots.
    EXPECT_EQ(states, (std::vector<std::string>{"Patrolling", "Pursue", "Fire", "Pursue", "Return", "Patrolling"}));
    EXPECT_GT(soldier.GetPosition().x, 2.5f) << "up to the wall on the way to where the hero went";
}

TEST_F(SoldierTest, AnArmWhoseJointTheFigureLacksNeverFiresAndTheOtherTakesEveryShot)
{
    struct Case {
        std::initializer_list<const char*> renamed;
        std::string arms;
    };
    // A missing arm is passed over without using up a shot number. With neither joint the loop
    // runs its full 360 frames, and the soldier is still in Fire at the end.
    const Case cases[] = {{{AICharacterSoldier::kLeftArmJointName}, "RRR"},
                          {{AICharacterSoldier::kLeftArmJointName, AICharacterSoldier::kRightArmJointName}, ""}};
    for (const Case& c : cases) {
        AddSoldierFilesWithRenamedJoints(c.renamed);
        StartEnemies("object enemy_soldier s Position=-5,0.7,0 Facing=1 Health=1000\n", {}, {"sentry.pak"});
        AICharacterSoldier& soldier = Soldier("s");
        std::string arms;
        for (int frame = 0; frame < 360 && arms.size() < 3; ++frame) {
            Frame();
            if (const Projectile* shot =
                    Find<Projectile>(ShotName("s", "weapon_laser", static_cast<int>(arms.size())).c_str()))
                arms += shot->GetPosition().z < 0.0f ? 'L' : 'R';
        }
        EXPECT_EQ(arms, c.arms);
        EXPECT_EQ(StateOf(soldier), "Fire");
        TearDown();
        mLevelFiles.clear();
    }
}

TEST_F(SoldierTest, HitsFlinchFrontOrBackByWhereTheyCameFromButAcidAndDirectDamageOnlySound)
{
    struct Case {
        const char* facing;
        std::int32_t kind; // 2: a blast left of the soldier
        const char* state;
        int animation;
    };
    // An animation of -1 means that there is none to check. The blast goes off 1.5 to the left, so
    // it strikes the front of a soldier facing -1 and the back of one facing 1.
    const Case cases[] = {{"-1", PlayerCharacter::kDamageAcid, "Patrolling", -1},
                          {"-1", PlayerCharacter::kDamageDirect, "Patrolling", -1},
                          {"-1", 2, "HitByExplosion", AICharacterSoldier::kHitFront},
                          {"1", 2, "HitByExplosion", AICharacterSoldier::kHitBack}};
    for (const Case& c : cases) {
        StartEnemies(std::string("object enemy_soldier s Position=-10,0.7,0 WeaponType= Health=1000 Facing=") +
                     c.facing + "\n");
        PutHero(15.0f);
        AICharacterSoldier& soldier = Soldier("s");
        Frame(30);
        if (c.kind == 2)
            Blast(soldier.GetPosition().x - 1.5f, soldier.GetPosition().y);
        else
            Damage(soldier, c.kind);
        // Looked for before the next frame, as the hit itself starts the sound; the change of
        // state is given two frames.
        EXPECT_GE(PositionalSoundChannel(AICharacterSoldier::kHitSound).first, 0) << c.kind;
        Frame(2);
        EXPECT_EQ(StateOf(soldier), c.state) << c.facing << " " << c.kind;
        if (c.animation >= 0) {
            EXPECT_TRUE(soldier.IsAnimationPlaying(c.animation)) << c.facing;
        }
        TearDown();
    }
}

TEST_F(SoldierTest, AfterAHitTheFirstLookRoundDoesNotNeedTheSoldierToFaceTheHero)
{
    StartEnemies("object enemy_soldier s Position=0,0.7,0 WeaponType= Health=1000 Facing=-1\n");
    AICharacterSoldier& soldier = Soldier("s");
    PutHero(3.0f);
    Frame(5);
    ASSERT_FALSE(soldier.CanSeePlayer()) << "behind it";
    Damage(soldier, 2);
    Frame();
    ASSERT_EQ(StateOf(soldier), "HitByExplosion");
    for (int frame = 0; frame < 120 && StateOf(soldier) == "HitByExplosion"; ++frame)
        Frame();
    ASSERT_EQ(StateOf(soldier), "Pursue");
    ASSERT_EQ(soldier.GetFacing(), -1);
    // CanSeePlayer uses up the one look that ignores facing, so asking twice gives two answers.
    // Another call put between the hit and this line would break the test.
    EXPECT_TRUE(soldier.CanSeePlayer());
    EXPECT_FALSE(soldier.CanSeePlayer()) << "once only";
}

TEST_F(SoldierTest, OnlyOneSoldierSquawksAtATimeAndAnyLeavingItsIdleEndsTheSquawk)
{
    StartEnemies("object enemy_soldier a Position=-10,0.7,0 WeaponType=\n"
                 "object enemy_soldier b Position=-5,0.7,0 WeaponType=\n");
    PutHero(18.0f);
    Frame(5);
    // The state is set by hand to get both soldiers into Idle together; the hero is far off, so he
    // does not draw them away.
    for (const char* name : {"a", "b"})
        Soldier(name).GetStateMachine().ChangeState("Idle");
    Frame();
    ASSERT_EQ(StateOf(Soldier("a")), "Idle");
    ASSERT_EQ(StateOf(Soldier("b")), "Idle");
    EXPECT_EQ(ChannelsPlaying(AICharacterSoldier::kSquawkSound), 1);

    // Either soldier may have started the squawk. It has to end when b leaves, even though a is
    // still idle.
    Soldier("b").GetStateMachine().ChangeState("Patrolling");
    Frame();
    EXPECT_EQ(ChannelsPlaying(AICharacterSoldier::kSquawkSound), 0) << "whoever started it";
    Soldier("b").GetStateMachine().ChangeState("Idle");
    Frame();
    EXPECT_EQ(ChannelsPlaying(AICharacterSoldier::kSquawkSound), 1) << "the radio is free again";
}

TEST_F(SoldierTest, ASoldierThatCannotSeeTheHeroAimsLevel)
{
    StartEnemies("object enemy_soldier s Position=-5,0.7,0 WeaponType=\n", "box -2 3 0.5 6\n");
    Frame(5);
    // Its body where the soldier stands, as in its own update.
    MoveTo(Soldier("s"), Soldier("s").GetPosition());
    LineOfSight sight;
    ASSERT_FALSE(Soldier("s").LookAtPlayer(sight));
    // Half way through the range is level, the value given when there is no line to the hero;
    // being fixed, it can be compared exactly.
    EXPECT_EQ(Soldier("s").AimFraction(sight), 0.5f);
}

TEST_F(SoldierTest, WithoutAHeroASoldierSeesNothingAndOneThatWasFiringWalksBackAndPatrols)
{
    StartEnemies("object enemy_soldier firing Position=-4,0.7,0 Facing=1 Health=1000\n"
                 "object enemy_soldier idle Position=-15,0.7,0 Facing=1 WeaponType=\n");
    AICharacterSoldier& firing = Soldier("firing");
    const std::vector<std::string> before = Watch(firing, 60);
    ASSERT_EQ(before.back(), "Fire");
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    // Starts the history with the state the soldier is in, so the list comes out the same whether
    // or not it is still firing after the first frame.
    const std::vector<std::string> after = Watch(firing, 600, {"Fire"});
    EXPECT_EQ(after, (std::vector<std::string>{"Fire", "Pursue", "Return", "Patrolling"}));
    EXPECT_FALSE(Soldier("idle").CanSeePlayer());
    EXPECT_EQ(StateOf(Soldier("idle")), "Patrolling");
}

} // namespace
} // namespace hxTest
