// The enemy base on the test level: walking and hopping, flying free after an impulse, damage and
// the orbs it gives back, death and the rest before the explosion, the pick-ups it drops, the kill
// count and the damage its touch does to the hero.
#include "ActorMoves.h"
#include "GameFixture.h"
#include "LoneEnemyFixture.h"
#include "TestEnemy.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Managers/ChargeOrbManager.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "Objects/MapObjects/PickUp.h"
#include "SaveGame/Progress.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxcore/Random.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace hxTest {
namespace {

// Steps the enemy base class through a small test type, frame by frame, and compares its movement,
// state, orbs and pick-ups with numbers worked out beforehand. StartWith has to come first, since
// it builds the level and lets the enemies land; a test then fetches them by name with Enemy and
// acts on them through Damage, SetVelocity, MoveTo or Explode. The two constants are the damage
// kinds passed to TakeDamage. Tests that watch an enemy past its death hold it in an ObjectRef and
// ask Gone. The last fixture runs the same enemy on a level without a hero.
constexpr std::int32_t kFromPlayer = 0;
constexpr std::int32_t kFromOther = 2;

class AICharacterTest : public GameFixture {
protected:
    // The test level with enemies of the test type; one second passes for them to land.
    void StartWith(const std::string& properties, const std::string& objects)
    {
        StartTestLevel(std::string(kTestLevel) + TestEnemy::Types(properties) + objects);
        // A failed ASSERT leaves only this helper: the sixty frames are skipped, but the test that
        // called it runs on.
        ASSERT_NE(GetPlayerCharacter(), nullptr);
        Frame(60);
    }

    // ASSERT_NE works only in functions returning void, so the failure is recorded with EXPECT_NE
    // and the throw then ends the test. A caller therefore cannot go on with a null reference.
    TestEnemy& Enemy(const char* name)
    {
        TestEnemy* enemy = Find<TestEnemy>(name);
        EXPECT_NE(enemy, nullptr) << name;
        if (enemy == nullptr)
            throw std::runtime_error(name);
        return *enemy;
    }

    // TakeDamage wants addresses. The by-value parameters provide them, so anything written
    // through the pointers stays in this call.
    static void Damage(AICharacter& enemy, float amount, std::int32_t kind, float falloff = 1.0f)
    {
        enemy.TakeDamage(&amount, &kind, &falloff);
    }

    // The qualified call asks the base object whether it has been destroyed. The enemy's own
    // IsDead already answers true once its health is used up, while it still flies or lies waiting
    // to explode.
    static bool Gone(hxGame::ObjectRef<TestEnemy>& enemy) { return enemy.Get()->hxGame::Object::IsDead() != 0; }

    // Pick-ups are found by the hash of a built name: index 3 of "dropper" gives the CRC32 of
    // "dropper-pickup-_3".
    static std::uint32_t PickUpId(const char* enemy, int index)
    {
        return CRC32String((std::string(enemy) + "-pickup-_" + std::to_string(index)).c_str());
    }

    // Gives null both when nothing has the id and when the object is not a PickUp; the class check
    // has to come before the static_cast.
    PickUp* FindPickUp(const char* enemy, int index)
    {
        hxGame::Object* object = Objects().FindObject(PickUpId(enemy, index)).GetPointer();
        return object != nullptr && object->IsA(PickUp::sClassId) ? static_cast<PickUp*>(object) : nullptr;
    }

    // Counts the active slots, and gives 0 when there is no manager because the loop tests the
    // pointer first. Callers compare two counts, so orbs that were already out do not matter.
    int ActiveOrbs()
    {
        auto* orbs = Find<ChargeOrbManager>(ChargeOrbManager::kObjectName);
        int count = 0;
        for (std::uint32_t i = 0; orbs != nullptr && i < ChargeOrbManager::kOrbCount; ++i)
            count += orbs->GetOrb(i).active != 0 ? 1 : 0;
        return count;
    }
};

TEST_F(AICharacterTest, AnEnemyStuckAtAWallHopsAfterATenthOfASecondAndAgainEachTimeItStaysStuck)
{
    StartWith(TestEnemy::kLife, "object test_enemy walker Position=15,0.5,0\n");
    TestEnemy& walker = Enemy("walker");
    ASSERT_TRUE(walker.IsOnGround());
    walker.SetWalkSpeed(3.0f);
    // Frames on the ground without getting anywhere, counted up to each hop.
    std::vector<int> stuckBeforeHop;
    int stuck = 0;
    float lastX = walker.GetPosition().x;
    for (int frame = 0; frame < 180; ++frame) {
        // Ground contact and vertical speed are read before the step, so a hop shows as a frame
        // that began on the ground and ended moving up faster than 2.
        const bool grounded = walker.IsOnGround();
        const float vyBefore = Velocity(walker).y;
        Frame();
        const float x = walker.GetPosition().x;
        // At a speed of 3 a free walk covers 0.05 in a sixtieth of a second, so less than 0.01
        // means the enemy is held up. Frames in the air neither count nor reset the run.
        if (grounded && std::fabs(x - lastX) < 0.01f)
            ++stuck;
        else if (grounded)
            stuck = 0;
        if (grounded && vyBefore < 0.5f && Velocity(walker).y > 2.0f) {
            stuckBeforeHop.push_back(stuck);
            stuck = 0;
        }
        lastX = x;
    }
    EXPECT_GT(walker.GetPosition().x, 16.5f) << "it walked up to the wall";
    // With an empty list the loop below would check nothing; two entries also show that the hop
    // repeats.
    ASSERT_GE(stuckBeforeHop.size(), 2u);
    for (int frames : stuckBeforeHop) {
        // A tenth of a second is 6 frames, and the bounds of 5 and 8 leave room for the frame in
        // which the count starts or the hop shows.
        EXPECT_GE(frames, 5) << "no hop before a tenth of a second stuck";
        EXPECT_LE(frames, 8);
    }
}

TEST_F(AICharacterTest, AfterAnImpulseAnEnemyDoesNotWalkUntilItIsAtRest)
{
    StartWith(TestEnemy::kLife, "object test_enemy walker Position=12,0.5,0\n");
    TestEnemy& walker = Enemy("walker");
    walker.SetWalkSpeed(2.0f);
    const float start = walker.GetPosition().x;
    Frame(10);
    EXPECT_GT(walker.GetPosition().x, start + 0.2f) << "walking";
    // Thrown back: the walk forward would show as a speed of 2.
    walker.SetVelocity(Vector3(-4.0f, 8.0f, 0.0f));
    // Setting a velocity takes the control away at once, before any frame has run.
    EXPECT_FALSE(walker.HasGroundControl());
    int frames = 0;
    while (!walker.HasGroundControl() && frames < 120) {
        Frame();
        ++frames;
        // Asked again after the step, because control may come back within it and a forward speed
        // is then right.
        if (!walker.HasGroundControl()) {
            EXPECT_LT(Velocity(walker).x, 0.01f) << "flying free, frame " << frames;
        }
    }
    ASSERT_TRUE(walker.HasGroundControl()) << "back on the ground and at rest";
    EXPECT_GT(frames, 10) << "not before landing";
    const float landed = walker.GetPosition().x;
    Frame(10);
    EXPECT_GT(walker.GetPosition().x, landed + 0.2f) << "walking again";
}

TEST_F(AICharacterTest, AnEnemyKilledInTheAirExplodesAfterLyingAtRestForAFifthOfASecond)
{
    StartWith(TestEnemy::kLife, "object test_enemy resting Position=-12,0.5,0\n"
                                "object test_enemy hazard Position=-17,0.5,0\n");
    // References rather than plain pointers, because both enemies are still asked about after they
    // have exploded.
    hxGame::ObjectRef<TestEnemy> resting(&Enemy("resting"));
    hxGame::ObjectRef<TestEnemy> hazard(&Enemy("hazard"));
    hazard->SetExplodeImmediately(true);
    for (hxGame::ObjectRef<TestEnemy>* enemy : {&resting, &hazard}) {
        (*enemy)->SetVelocity(Vector3(0.0f, 12.0f, 0.0f));
        Damage(*enemy->Get(), 100.0f, kFromOther);
        // Dead at once, yet still present: the loop below measures the time between this and the
        // explosion.
        ASSERT_TRUE((*enemy)->IsDead());
    }
    // Frames at rest on the floor up to the explosion, and the hazard's height as it went off.
    int restFrames = 0;
    float hazardHeight = 0.0f;
    for (int frame = 0; frame < 120 && !Gone(resting); ++frame) {
        // Taken before the step, since the step may be the one in which the enemy explodes.
        const bool wasAtRest = resting->IsAtRest() && resting->IsOnGround();
        const float hazardY = hazard->GetPosition().y;
        Frame();
        // A height of 0 stands for "not recorded yet", so only the first frame that finds the
        // hazard gone stores the height it had before that frame.
        if (Gone(hazard) && hazardHeight == 0.0f)
            hazardHeight = hazardY;
        // A frame that begins moving or airborne resets the count, so what remains is the unbroken
        // rest up to the explosion. At 60 frames a second 0.2 s is 12 frames, and one more is
        // allowed.
        restFrames = wasAtRest ? restFrames + 1 : 0;
    }
    EXPECT_GT(hazardHeight, 1.0f) << "a hazard's kill goes off in the air";
    ASSERT_TRUE(Gone(resting));
    EXPECT_GE(restFrames, 12) << "it lay still for 0.2 s first";
    EXPECT_LE(restFrames, 13);
    EXPECT_EQ(app->GetLevelProgress()->GetEnemiesKilled(), 2);
    EXPECT_EQ(app->GetPlayerProgress()->GetEnemiesKilledTotal(), 2) << "the trophies heard of both";
}

TEST_F(AICharacterTest, OrbsFollowTheKindOfDamageTheCloseFlagAndTheChargeGain)
{
    // The health of 200 is far above the single points passed to Damage below, so the target lives
    // until the final 500.
    StartWith("Health=200 MaxExplosionDamage=1 OrbSpawnPlayerClose=10 OrbSpawnPlayer=4 OrbSpawnNormal=6",
              "object test_enemy target Position=-3,0.5,0\n");
    TestEnemy& target = Enemy("target");
    // The orbs are the kind's spawn value times the falloff, rounded up: 4 x 0.3 is 1.2 and gives
    // 2, while 6 x 0.5 gives exactly 3.
    struct Case {
        std::int32_t kind;
        float falloff;
        std::int32_t orbs;
    };
    // Far player blasts, other blasts, and kinds that give nothing.
    for (const Case& c : {Case{kFromPlayer, 1.0f, 4}, Case{kFromPlayer, 0.3f, 2}, Case{kFromOther, 0.5f, 3},
                          Case{1, 1.0f, 0}, Case{5, 1.0f, 0}}) {
        Damage(target, 1.0f, c.kind, c.falloff);
        EXPECT_EQ(target.GetOrbsToSpawn(), c.orbs) << c.kind << " " << c.falloff;
    }
    // No damage changes nothing.
    Damage(target, 0.0f, kFromOther);
    EXPECT_EQ(target.GetOrbsToSpawn(), 0);

    // A close blast of the hero's marks the enemy; a later far one leaves the mark.
    PlayerCharacter& hero = *GetPlayerCharacter();
    hero.GetExplosionGauge()->SetFill(1.0f);
    const Vector3 at = target.GetPosition();
    const ExplosionImpact close(hero, at - Vector3(0.9f, 0.0f, 0.0f), target);
    // Checked before use, so that a change in the blast's reach fails here and not as a puzzling
    // orb count further down.
    ASSERT_TRUE(close.IsInRange() && close.IsClose() && close.IsFromPlayer());
    target.OnExplosionImpact(close);
    const ExplosionImpact far(hero, at - Vector3(1.95f, 0.0f, 0.0f), target);
    ASSERT_TRUE(far.IsInRange() && !far.IsClose());
    target.OnExplosionImpact(far);
    Damage(target, 1.0f, kFromPlayer);
    // The far value would be 4; 10 shows that the mark left by the close blast decides, although
    // the far one came later.
    EXPECT_EQ(target.GetOrbsToSpawn(), 10);

    // The charge-gain upgrade's first level: 6 x 1.15 is 6.9, rounded up.
    app->GetPlayerProgress()->SetUpgradeLevel(4, 1);
    Damage(target, 1.0f, kFromOther);
    EXPECT_EQ(target.GetOrbsToSpawn(), 7);

    // Those orbs come out of the death explosion.
    Damage(target, 500.0f, kFromOther);
    EXPECT_EQ(target.GetOrbsToSpawn(), 7);
    // Counted after the kill but before the explosion is released, so the difference holds only
    // what the explosion adds.
    const int before = ActiveOrbs();
    target.SetExplodeImmediately(true);
    // The close hit stopped the game for a moment; the orbs come out once it runs on.
    for (int frame = 0; frame < 60 && ActiveOrbs() == before; ++frame)
        Frame();
    // The loop stops at the first frame in which the count changes, so all seven have to appear in
    // that same frame.
    EXPECT_EQ(ActiveOrbs() - before, 7);
}

TEST(AICharacterPickUpTest, TheDrawAndTheHerosExplosionLevelChooseWhatIsDropped)
{
    struct Case {
        std::int32_t level;
        float draw;
        AICharacter::DroppedPickUp kind;
    };
    // The level moves the borders between the shares: a draw of 0.97 gives the large charger at
    // level 0 but the small one at level 3. A draw of 1 lies past the last share and gives
    // nothing.
    const Case cases[] = {
        {0, 0.5f, AICharacter::kDroppedCoins},           {0, 0.85f, AICharacter::kDroppedSmallCharger},
        {0, 0.97f, AICharacter::kDroppedLargeCharger},   {1, 0.995f, AICharacter::kDroppedLargeCharger},
        {3, 0.97f, AICharacter::kDroppedSmallCharger},   {3, 0.9999f, AICharacter::kDroppedSmallCharger},
        {4, 0.9999f, AICharacter::kDroppedSmallCharger}, {0, 1.0f, AICharacter::kDroppedNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AICharacter::ChoosePickUpKind(c.level, c.draw), c.kind) << c.level << " " << c.draw;
}

TEST_F(AICharacterTest, ASeededDeathDropsTheSmallChargerAndTheRestGoWithTheEnemy)
{
    StartWith(TestEnemy::kLife, "object test_enemy dropper Position=-4.5,0.5,0\n"
                                "object test_enemy keeper Position=12,0.5,0 ReleasePickups=0\n"
                                "object test_enemy robbed Position=-17,0.5,0\n");
    // Fixes the level at 0, the same level the seed search below passes to ChoosePickUpKind.
    GetPlayerCharacter()->ForceExplosionLevel(0);
    for (const char* name : {"dropper", "keeper"})
        for (int i = 0; i < 5; ++i) {
            PickUp* pickUp = FindPickUp(name, i);
            ASSERT_NE(pickUp, nullptr) << name << i;
            EXPECT_FALSE(pickUp->IsActive());
            EXPECT_EQ(pickUp->GetKind(), i < 3    ? PickUp::kCredits
                                         : i == 3 ? PickUp::kChargeSmall
                                                  : PickUp::kChargeLarge);
        }
    // A seed whose first draw falls to the small charger.
    std::uint32_t seed = 1;
    // Searching for a seed keeps the test working when the shares change, as long as the small
    // charger has some share at level 0; without one the loop would not end.
    for (;; ++seed) {
        Random::Seed(seed);
        if (AICharacter::ChoosePickUpKind(0, Random::NextUnit()) == AICharacter::kDroppedSmallCharger)
            break;
    }
    TestEnemy& dropper = Enemy("dropper");
    // The search used up the draw it tested, so the generator is seeded again. Explode follows
    // directly, with no frame in between that could draw first.
    Random::Seed(seed);
    dropper.Explode(dropper.GetPosition());
    EXPECT_EQ(dropper.GetDroppedPickUpKind(), AICharacter::kDroppedSmallCharger);
    PickUp* small = FindPickUp("dropper", 3);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->IsActive());
    EXPECT_EQ(small->GetParent().GetId(), dropper.GetParent().GetId());
    dropper.Kill();

    // A pick-up that died meanwhile is not brought back.
    PickUp* taken = FindPickUp("robbed", 3);
    ASSERT_NE(taken, nullptr);
    // The pointer is read again after this Kill, so nothing that purges dead objects may run
    // before the IsActive check.
    taken->Kill();
    TestEnemy& robbed = Enemy("robbed");
    Random::Seed(seed);
    robbed.Explode(robbed.GetPosition());
    EXPECT_EQ(robbed.GetDroppedPickUpKind(), AICharacter::kDroppedSmallCharger);
    EXPECT_FALSE(taken->IsActive());
    robbed.Kill();

    Enemy("keeper").SetExplodeImmediately(true);
    Damage(Enemy("keeper"), 100.0f, kFromOther);
    Frame(10);
    // Dead objects could still be found by their id; purging them first makes a null result mean
    // destroyed.
    Objects().PurgeDeadObjects();
    // The small charger is loose in the room, where the hero may take it.
    for (int i = 0; i < 5; ++i) {
        if (i != 3) {
            EXPECT_EQ(FindPickUp("dropper", i), nullptr) << i;
        }
        EXPECT_EQ(FindPickUp("keeper", i), nullptr) << "nothing released, all destroyed: " << i;
    }
}

TEST_F(AICharacterTest, TouchingAnEnemyHurtsTheHeroOnceAndNotWhileTheEnemyFlashes)
{
    StartWith(TestEnemy::kLife, "object test_enemy flashing Position=-14,0.5,0\n"
                                "object test_enemy biter Position=-17,0.5,0\n");
    PlayerCharacter& hero = *GetPlayerCharacter();
    hero.GetExplosionMeter()->SetCharge(100.0f);
    const Vector3 touch = hero.GetPosition() + Vector3(0.4f, -0.2f, 0.0f);
    TestEnemy& flashing = Enemy("flashing");
    Damage(flashing, 1.0f, kFromOther);
    // Makes sure that the harmless touch below is due to the flash.
    ASSERT_TRUE(flashing.IsHitFlashActive());
    MoveTo(flashing, touch);
    Frame(20);
    EXPECT_EQ(hero.GetCharge(), 100) << "a flashing enemy does no harm";
    // Moved away so that it cannot add a touch of its own to the biter's once its flash is over.
    MoveTo(flashing, Vector3(-14.0f, 0.5f, 0.0f));
    TestEnemy& biter = Enemy("biter");
    MoveTo(biter, touch);
    Frame(20);
    // One touch costs 10 of the 100; a second one during the 20 frames of contact would show as
    // less than 90.
    EXPECT_EQ(hero.GetCharge(), 90) << "hurt once";
}

// Without a hero an enemy touches nothing, and its death still drops what it carries; pick-up types
// the level lacks are reported once each.
class AICharacterWithoutHeroTest : public LoneEnemyFixture {};

TEST_F(AICharacterWithoutHeroTest, AnEnemyTouchesNothingAndStillExplodes)
{
    hxGame::ObjectRef<TestEnemy> loner(StartLoner<TestEnemy>(TestEnemy::sClassId));
    ASSERT_NE(loner.Get(), nullptr);
    EXPECT_FALSE(loner->TouchPlayerCheck());
    loner->SetExplodeImmediately(true);
    float damage = 100.0f;
    std::int32_t kind = kFromOther;
    float falloff = 1.0f;
    loner->TakeDamage(&damage, &kind, &falloff);
    GameFrame(10);
    EXPECT_TRUE(loner->hxGame::Object::IsDead());
    const auto reported = std::count_if(app->mLines.begin(), app->mLines.end(), [](const std::string& line) {
        return line.find("makes no object") != std::string::npos;
    });
    // Five pick-ups share three types, the three coin ones being of one type, so a line for each
    // pick-up would give 5.
    EXPECT_EQ(reported, 3) << "the coins once, each charger once";
}

} // namespace
} // namespace hxTest
