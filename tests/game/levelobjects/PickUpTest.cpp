// Pick-ups the hero takes on the test level, what each kind gives, how loose ones fall, and the
// share of charge the hero's explosion level gives pick-ups and orbs.
#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ConversationManager.h"
#include "Managers/LevelManagers.h"
#include "Objects/MapObjects/PickUp.h"
#include "SaveGame/Progress.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxphysics/IPhysicsObject.h"

#include <functional>
#include <string>

namespace hxTest {
namespace {

// Places pick-ups of chosen kinds in the test level, puts the hero on them and reads what was
// given from the player's progress, the level's progress, the explosion meter and the conversation
// manager. StartWith has to run first, because it sets the hero the helpers work with. Touch moves
// the hero and runs the one frame in which the pick-up is taken. A taken pick-up leaves the object
// list, so tests look it up again by name instead of keeping a pointer.
class PickUpTest : public GameFixture {
protected:
    void StartWith(const std::string& objects)
    {
        StartTestLevel(kTestLevel + objects);
        mpHero = GetPlayerCharacter();
        ASSERT_NE(mpHero, nullptr);
        Frame(2);
    }

    // Puts the hero on the pick-up; it is taken in the next frame.
    void Touch(const char* name)
    {
        PickUp* pickUp = Find<PickUp>(name);
        ASSERT_NE(pickUp, nullptr) << name;
        mpHero->SetPosition(pickUp->GetPosition());
        Frame();
    }
    ConversationManager& Conversations() { return *Find<ConversationManager>(ConversationManager::kObjectName); }

    PlayerProgress& Player() { return *app->GetPlayerProgress(); }
    LevelProgress& Level() { return *app->GetLevelProgress(); }
    ExplosionMeter& Meter() { return *mpHero->GetExplosionMeter(); }

    // Not owned: the level's player, null until StartWith has found it.
    PlayerCharacter* mpHero = nullptr;
};

TEST_F(PickUpTest, EachKindGivesItsShareToTheHeroAndTheProgressRecords)
{
    // The pick-ups stand 3 units apart so that touching one does not take its neighbour as well.
    StartWith(R"(
object PickUp coin_1 Position=-16,6,0 PickUpType=0 PickUpValue=5
object PickUp coin_2 Position=-13,6,0 PickUpType=0 PickUpValue=5
object PickUp sparkule Position=-10,6,0 PickUpType=3
object PickUp green Position=-7,6,0 PickUpType=4
object PickUp gold Position=-4,6,0 PickUpType=5
object PickUp double_jump Position=-1,6,0 PickUpType=10
object PickUp far_coin Position=15,6,0 PickUpType=0 PickUpValue=5
)");
    // Checked beforehand, so that having the ability later can be put down to the pick-up.
    ASSERT_FALSE(mpHero->HasDoubleJump());
    struct Case {
        const char* pickUp;
        std::function<void()> check;
    };
    // The order matters, since the records add up: the first coin brings the credits to 5, the
    // second to 10.
    const Case cases[] = {
        {"coin_1", [&] { EXPECT_EQ(Player().GetLevelCredits(), 5); }},
        {"coin_2",
         [&] {
             EXPECT_EQ(Player().GetLevelCredits(), 10);
             EXPECT_EQ(Level().GetCoins(), 2);
         }},
        {"sparkule",
         [&] {
             EXPECT_EQ(Level().GetSparkulesFound(), 1);
             EXPECT_TRUE(Player().IsSparkuleHelpShown());
         }},
        {"green",
         [&] {
             EXPECT_EQ(Level().GetGreenRechargers(), 1);
             EXPECT_TRUE(Player().IsGreenRechargeHelpShown());
         }},
        {"gold",
         [&] {
             EXPECT_EQ(Player().GetGoldRechargersFound(), 1);
             EXPECT_EQ(Level().GetGoldRechargers(), 1) << "one more to use in this level";
             EXPECT_TRUE(Level().IsGoldRechargerFound(hxTools::NameId("gold")));
             EXPECT_TRUE(Player().IsGoldRechargeHelpShown());
         }},
        {"double_jump",
         [&] {
             EXPECT_EQ(Player().GetLevelDoubleJumpAbility(), 1);
             EXPECT_TRUE(mpHero->HasDoubleJump());
         }},
    };
    for (const Case& c : cases) {
        Touch(c.pickUp);
        EXPECT_EQ(Find<PickUp>(c.pickUp), nullptr) << c.pickUp << " is gone";
        c.check();
        // The first pick-up of a kind can start a help conversation, as the sparkule does. It is
        // ended here so that the next touch does not happen during one.
        Conversations().EndConversation();
    }
    EXPECT_NE(Find<PickUp>("far_coin"), nullptr) << "only touched pick-ups are taken";
    // The far coin's 5 credits are missing from the total, which confirms that it was left alone.
    EXPECT_EQ(Player().GetLevelCredits(), 10);
}

TEST_F(PickUpTest, AHelpConversationStartsOnTheFirstPickUpOfItsKindOnly)
{
    StartWith(R"(
object PickUp sparkule_1 Position=-10,6,0 PickUpType=3
object PickUp sparkule_2 Position=-7,6,0 PickUpType=3
)");
    Touch("sparkule_1");
    EXPECT_TRUE(Conversations().IsConversationRunning());
    EXPECT_TRUE(Player().IsSparkuleHelpShown());
    // The first conversation has to be over, or the last check could not tell whether the second
    // sparkule had started one.
    Conversations().EndConversation();
    Frame();
    Touch("sparkule_2");
    EXPECT_EQ(Find<PickUp>("sparkule_2"), nullptr);
    EXPECT_FALSE(Conversations().IsConversationRunning());
}

TEST_F(PickUpTest, AKindOutsideTheListGivesNothing)
{
    // 12 and -1 lie directly beyond the two ends of the valid kinds.
    StartWith(R"(
object PickUp above Position=-10,6,0 PickUpType=12 PickUpValue=5
object PickUp below Position=-5,6,0 PickUpType=-1 PickUpValue=5
)");
    for (const char* name : {"above", "below"}) {
        Touch(name);
        // An unknown kind is still used up when touched; it just adds no credits and no coin.
        EXPECT_EQ(Find<PickUp>(name), nullptr) << name;
    }
    EXPECT_EQ(Player().GetLevelCredits(), 0);
    EXPECT_EQ(Level().GetCoins(), 0);
    EXPECT_TRUE(Logged("ERROR!  above: PickUpType 12 is no kind of pick-up"));
    EXPECT_TRUE(Logged("ERROR!  below: PickUpType -1 is no kind of pick-up"));
}

TEST_F(PickUpTest, ChargeComesInSharesOfTheHerosExplosionLevel)
{
    StartWith("object PickUp charge Position=-10,6,0 PickUpType=1 PickUpValue=10\n");
    Meter().SetLevel(3);
    // Read after the level is set, so that the difference below holds nothing but the pick-up's
    // charge.
    const float before = Meter().GetChargeValue();
    Touch("charge");
    // At level 3 the charge is divided by 1.6: a value of 10 fills the meter by 6.25.
    EXPECT_NEAR(Meter().GetChargeValue() - before, 10.0f / 1.6f, 1e-4f);

    auto* orbs = Find<ChargeOrbManager>(ChargeOrbManager::kObjectName);
    ASSERT_NE(orbs, nullptr);
    // The charge is given per orb and is not split between them: both get 1 / 1.6 = 0.625.
    orbs->SpawnOrbs(Vector3(-10.0f, 6.0f, 0.0f), 1.0f, 2);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_NEAR(orbs->GetOrb(i).charge, 1.0f / 1.6f, 1e-6f);
}

TEST_F(PickUpTest, AGoldRechargerFoundBeforeIsSwitchedOffAtOnce)
{
    StartWith(R"(
object PickUp gold_found Position=-10,6,0 PickUpType=5
object PickUp gold_new Position=-5,6,0 PickUpType=5
)");
    EXPECT_EQ(Level().AddGoldRechargerFound(hxTools::NameId("gold_found")), 1);
    // Adding the same id again returns the unchanged count, so one recharger cannot be counted
    // twice.
    EXPECT_EQ(Level().AddGoldRechargerFound(hxTools::NameId("gold_found")), 1) << "counted once";
    Frame();
    ASSERT_NE(Find<PickUp>("gold_found"), nullptr);
    // The object stays in the level, merely inactive, unlike a pick-up that was taken.
    EXPECT_FALSE(Find<PickUp>("gold_found")->IsActive());
    EXPECT_TRUE(Find<PickUp>("gold_new")->IsActive());
}

TEST_F(PickUpTest, LoosePickUpsFallNoFasterThanTheCapAndGoBelowTheLevel)
{
    // Beyond the wall, where nothing holds them.
    StartWith(R"(
object PickUp falling Position=25,40,0 IsPickupUndamaged=0
object PickUp knocked Position=30,-5,0
)");
    PickUp& falling = *Find<PickUp>("falling");
    EXPECT_FALSE(falling.IsPlaced());
    falling.GetPhysicsObject()->SetLinearVelocity(Vector3(0.0f, -30.0f, 0.0f));
    // Updated directly instead of through a frame, so that no physics step changes the speed
    // between the cap and the reading.
    falling.Update(kFrameTime);
    Vector3 v(0.0f, 0.0f, 0.0f);
    falling.GetPhysicsObject()->GetLinearVelocity(v);
    EXPECT_EQ(v.y, -16.875f);

    // A placed pick-up hovers until something pushes it; then it falls and leaves below y -10.
    PickUp& knocked = *Find<PickUp>("knocked");
    Frame(30);
    // An exact comparison, as a placed pick-up must not sink at all in half a second.
    EXPECT_EQ(knocked.GetPosition().y, -5.0f);
    knocked.SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(knocked.IsPlaced());
    Frame(60);
    EXPECT_EQ(Find<PickUp>("knocked"), nullptr);
}

// Without a hero a pick-up waits to be taken, and orbs take the first level's share.
class PickUpWithoutHeroTest : public GameFixture {};

TEST_F(PickUpWithoutHeroTest, PickUpsStayAndOrbsTakeTheFirstLevelsShare)
{
    StartLevelWorld();
    LevelManagers::DestroyPlayer();
    // The purge must follow the player's destruction, before the check that no hero is left.
    Objects().PurgeDeadObjects();
    ASSERT_EQ(GetPlayerCharacter(), nullptr);
    hxTools::RecordFileWriter records;
    hxTools::PropertyWriter coin;
    // The coin lies at the origin and keeps the kind it has by default, as no PickUpType is
    // written.
    coin.Text("NameString", "coin", 64).Vector("Position", 0.0f, 0.0f, 0.0f).S32("PickUpValue", 5);
    records.Add(PickUp::sClassId, hxTools::NameId("coin"), coin);
    LoadRoom(records);
    ActivateRoom();
    GameFrame(5);
    EXPECT_NE(Find<PickUp>("coin"), nullptr);
    EXPECT_EQ(app->GetPlayerProgress()->GetLevelCredits(), 0);

    auto* orbs = Find<ChargeOrbManager>(ChargeOrbManager::kObjectName);
    ASSERT_NE(orbs, nullptr);
    orbs->SpawnOrbs(Vector3(0.0f, 0.0f, 0.0f), 1.0f, 1);
    // With no hero to ask for a level, the divisor is the first level's 1.2, so a charge of 1
    // becomes about 0.83.
    EXPECT_NEAR(orbs->GetOrb(0).charge, 1.0f / 1.2f, 1e-6f);
}

} // namespace
} // namespace hxTest
