// The boss on the test level: its blade before the fight starts, the weighed choice of its attacks,
// hits and their cooldown, the stun cycle, the damage it takes while stunned, its defeat and its
// conversations, the final cutscene of the last level, its HUD meter, its absorb field and what it eats.
#include "GameFixture.h"
#include "TestEnemy.h"

#include "Characters/AI/AICharacterGulpatron.h"
#include "Characters/AI/GulpatronStates.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelState.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/TrophyManager.h"
#include "Objects/MapObjects/Crate.h"
#include "Objects/MapObjects/Gate.h"
#include "Objects/MapObjects/PickUp.h"
#include "Objects/Triggers/ConversationTrigger.h"
#include "Objects/Triggers/TriggerZone.h"
#include "SaveGame/Progress.h"
#include "UI/CutscenePlayer.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxcore/Random.h"
#include "platform/uikit/fake/FakeKit.h"
#include "tools/sound/SoundWriter.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace hxTest {
namespace {

// Plays the boss's fight by damaging it, moving the hero and stepping frames, and reads the
// outcome from the boss's named state, hit count, health and what it leaves behind. The fight
// tests begin with StartBoss, which builds the level and supplies the animations the states need.
// RunUntil waits for a state, Stun uses it to bring the boss down, and Defeat adds the detonations
// that end the fight. Chance is taken out by seeding the random generator or by giving weight to
// one attack only. The fake kit records the calls to the movies, so the meter and the cutscene are
// tested without playing one.
constexpr std::int32_t kFromPlayer = 0;
constexpr std::int32_t kFromOther = 2;
// Every animation of the boss lasts this long.
constexpr float kAnimationLength = 0.5f;
constexpr char kBossTypes[] =
    "type Gulpatron_blade Actor PhysicsMode=3 CanBeDestroyed=0 MaxExplosionDamage=0 CollisionWDH=1,0.5,1\n"
    "type PickUpBoost PickUp\n";
// Long hovers and stuns: nothing ends by itself unless a test shortens it.
constexpr char kBossLife[] =
    "MeshName=gulpatron.mdl CloseRange=2 HoverMinPeriod=60 HoverMaxPeriod=60 StunnedMinPeriod=60 "
    "StunnedMaxPeriod=60 ";

class GulpatronTest : public GameFixture {
protected:
    // The test level with enemies of the test type and the boss "boss" (the type "gulpatron" over the
    // given properties) at x 12, its animations written and loaded; the hero charged.
    void StartBoss(const std::string& properties, const std::string& objects = "")
    {
        // The test's own properties follow kBossLife on the same type line, so that a
        // HoverMinPeriod=0.1 given there replaces the 60.
        StartTestLevel(std::string(kTestLevel) + TestEnemy::Types(TestEnemy::kLife) + kBossTypes +
                           "type gulpatron AICharacterGulpatron " + kBossLife + properties + "\n" +
                           "object gulpatron boss Position=12,1.5,0\n" + objects,
                       {}, {});
        ASSERT_NE(GetPlayerCharacter(), nullptr);
        mTestLevelDir->Write("model/gulpatron.mdl", TwoJointModel());
        mTestLevelDir->Write(std::string("music/") + AICharacterGulpatron::kThemeMusic, Theme());
        // Every animation gets the same half second, which makes the length of the states
        // independent of real data.
        for (const char* name : AICharacterGulpatron::kAnimationNames)
            mTestLevelDir->Write(std::string("anim/") + name + ".ani", StillAnimation(kAnimationLength));
        // The boss was created before its files were written; switching it off and on makes it
        // load them.
        Boss().SetActive(0);
        Boss().SetActive(1);
        Hero().GetExplosionMeter()->SetCharge(100.0f);
        Frame();
    }

    static std::vector<std::uint8_t> Theme()
    {
        // 4800 samples at 48000 a second make a tone of a tenth of a second.
        return hxTools::MakeSoundFile(
            hxTools::SoundFileKind::Music,
            hxTools::MakeWav(hxTools::ToPcm16(hxTools::Tone(220.0f, 4800, 1, 48000)), 1, 48000));
    }
    // Looks the boss up anew on each call and throws when there is none, so no null reference gets
    // out. Tests that follow the boss past its death take an ObjectRef first.
    AICharacterGulpatron& Boss()
    {
        auto* boss = Find<AICharacterGulpatron>("boss");
        EXPECT_NE(boss, nullptr);
        if (boss == nullptr)
            throw std::runtime_error("no boss");
        return *boss;
    }
    PlayerCharacter& Hero() { return *GetPlayerCharacter(); }
    template <class T>
    T& Get(const char* name)
    {
        T* found = Find<T>(name);
        EXPECT_NE(found, nullptr) << name;
        if (found == nullptr)
            throw std::runtime_error(name);
        return *found;
    }
    // Needs a boss with a current state, since a std::string cannot be built from a null name.
    std::string State() { return Boss().GetStateName(); }

    static void Damage(AICharacterGulpatron& boss, std::int32_t kind)
    {
        float amount = 1.0f;
        float falloff = 1.0f;
        boss.TakeDamage(&amount, &kind, &falloff);
    }
    // Frames until the boss is in the state (at most the limit); false when it never got there.
    bool RunUntil(const char* state, int limit = 600)
    {
        // The state is tested before each step, so a boss that is already there costs no frame,
        // and once more after the last step.
        for (int frame = 0; frame < limit; ++frame) {
            if (State() == state)
                return true;
            Frame();
        }
        return State() == state;
    }
    // A hit once the cooldown allows, from hovering down to lying stunned.
    void Stun()
    {
        // Each pass lands one counted hit, so the loop also serves a boss that needs several
        // before it falls.
        while (State() != "Stunned") {
            ASSERT_TRUE(RunUntil("Hover")) << State();
            // One frame more than a second, which lets the cooldown of the hit before run out; an
            // ignored hit would not lead to the state "Hit".
            Frame(61);
            Damage(Boss(), kFromOther);
            ASSERT_TRUE(RunUntil("Hit"));
            Frame();
            // A hit ends either back in "Hover" or, when it was the last one needed, in "Stunned".
            // This wait has no frame limit.
            while (State() != "Hover" && State() != "Stunned")
                Frame();
        }
    }
    int ActiveOrbs()
    {
        auto* orbs = Find<ChargeOrbManager>(ChargeOrbManager::kObjectName);
        int count = 0;
        for (std::uint32_t i = 0; orbs != nullptr && i < ChargeOrbManager::kOrbCount; ++i)
            count += orbs->GetOrb(i).active != 0 ? 1 : 0;
        return count;
    }
    // The cast holds only because the tests run the game with the fake kit.
    hxUiKit::FakeKit& Kit() { return static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit()); }
    // Counts the recorded calls to the meter's movie only; the call is given as method and
    // argument, such as "SetMeterFill 20".
    std::size_t MeterCalls(const std::string& call)
    {
        return Kit().CountCalls(std::string("Invoke ") + GulpatronMeter::kMovie + " " + call);
    }
    // The default height is half the hero's standing height, which puts the feet at 0. The new
    // position is also pushed to the physics body, so that object and body agree before the next
    // frame.
    void PutHero(float x, float y = PlayerCharacter::kStandingHeight * 0.5f)
    {
        Hero().SetPosition(Vector3(x, y, 0.0f));
        Hero().PushTransformToBody();
    }
};

TEST_F(GulpatronTest, BeforeTheStartItOnlyHoversButStrikesACloseHeroAFifthOfASecondIn)
{
    StartBoss("HoverMinPeriod=0.1 HoverMaxPeriod=0.1 StartTrigger=never",
              "object TriggerZone never Position=-18,30,0\n");
    // Three seconds are thirty hover periods of 0.1 s, ample time for an attack to show.
    Frame(180);
    EXPECT_EQ(State(), "Hover") << "no attack before GULPATRON_START";
    EXPECT_FALSE(Boss().HasStarted());

    hxGame::Object* blade = Boss().GetBlade();
    ASSERT_NE(blade, nullptr);
    // One unit away is well inside the CloseRange of 2 that kBossLife sets.
    PutHero(Boss().GetPosition().x - 1.0f);
    ASSERT_TRUE(RunUntil("Blade", 2));
    int frames = 0;
    // The blade's model becoming visible marks the strike; the limit keeps a missing strike from
    // hanging the test.
    while (!static_cast<Actor*>(blade)->IsModelVisible() && frames < 60) {
        Frame();
        ++frames;
    }
    // 0.18 s is 10.8 frames, and the count is compared exactly, so a strike even one frame earlier
    // or later fails.
    EXPECT_EQ(frames, 12) << "the strike lands after 0.18 s";
    const float struckAt = Hero().GetPosition().x;
    // Past the hit-stop of the strike's close explosion.
    Frame(40);
    EXPECT_LT(Hero().GetPosition().x, struckAt - 1.0f) << "thrown away from the boss";

    Boss().ReceiveMessage(AICharacterGulpatron::kStartMessage);
    EXPECT_TRUE(Boss().HasStarted());
}

TEST_F(GulpatronTest, AttacksAreDrawnByWeightAndEachChoiceQuartersItsWeight)
{
    StartBoss("");
    AICharacterGulpatron& boss = Boss();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The second list is what the draw should make of the first: a negative weight and a NaN both
    // count as 0.
    struct Case {
        std::vector<float> weights;
        std::vector<float> read; // the weights as the draw reads them
    };
    const Case cases[] = {{{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
                          {{1.0f, 0.25f, 1.0f}, {1.0f, 0.25f, 1.0f}},
                          {{-1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f}},
                          {{nan, 2.0f, 1.0f}, {0.0f, 2.0f, 1.0f}}};
    for (const Case& c : cases) {
        float sum = 0.0f;
        for (float w : c.read)
            sum += w;
        std::vector<int> chosen(3, 0);
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            // The same draw by hand: r in (0, sum], the first running total that reaches it.
            Random::Seed(seed);
            // For the weights 1, 0.25 and 1 the sum is 2.25. An r of 1.1 is beyond the first total
            // of 1 and within the second of 1.25, so the middle attack is chosen and its weight
            // drops to 0.0625.
            const float r = sum - Random::RangeFloat(0.0f, sum);
            std::size_t expected = 0;
            float total = 0.0f;
            for (std::size_t i = 0; i < 3; ++i) {
                total += c.read[i];
                // A weight of 0 leaves the total unchanged and is passed over, so it cannot be
                // chosen even if r were 0.
                if (c.read[i] > 0.0f && total >= r) {
                    expected = i;
                    break;
                }
            }
            // Seeded again because the draw by hand used up the number; the boss now draws the
            // same one.
            Random::Seed(seed);
            // Set afresh for each seed, since the choice before quartered one of them.
            boss.SetAttackWeights(c.weights);
            boss.ChooseNextAttack();
            std::vector<float> after = c.read;
            after[expected] *= 0.25f;
            // Exact comparison is sound here, as a multiplication by 0.25 loses nothing in these
            // floats.
            ASSERT_EQ(boss.GetAttackWeights(), after) << seed;
            ++chosen[expected];
        }
        // Over 200 seeds every weight above 0 has to come up at least once, and a weight of 0 not
        // at all.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(chosen[i] > 0, c.read[i] > 0.0f) << c.read[0] << " " << c.read[1] << " " << i;
    }

    // With no weight left the boss attracts, and the weights stay as they are.
    boss.SetAttackWeights({0.0f, -2.0f, 0.0f});
    boss.ChooseNextAttack();
    // The choice shows in the state only after a frame.
    Frame();
    EXPECT_EQ(State(), "Attract");
    EXPECT_EQ(boss.GetAttackWeights(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(GulpatronTest, HitsHalfASecondApartCountOnceAndTheIgnoredOneKeepsTheCooldown)
{
    // Ten hits to the stun keep the few hits of this test from bringing the boss down.
    StartBoss("HitsToStun=10");
    Frame(61);
    Damage(Boss(), kFromOther);
    EXPECT_EQ(Boss().GetHitCount(), 1);
    Frame(30);
    Damage(Boss(), kFromOther);
    EXPECT_EQ(Boss().GetHitCount(), 1) << "within the cooldown";
    // This hit comes 63 frames after the counted one but only 33 after the ignored one. Had the
    // ignored hit restarted the cooldown, it would not count either.
    Frame(33);
    Damage(Boss(), kFromOther);
    EXPECT_EQ(Boss().GetHitCount(), 2) << "a second after the first";
    // Detonations count only while the boss takes them; a kind it does not know never.
    for (std::int32_t kind : {kFromPlayer, 5}) {
        // The cooldown is over each time, so only the kind can be the reason that the hit is not
        // counted.
        Frame(61);
        Damage(Boss(), kind);
        EXPECT_EQ(Boss().GetHitCount(), 2) << kind;
    }
}

TEST_F(GulpatronTest, CountedHitsTeleportItTwiceThenItFallsAndLiesStunned)
{
    StartBoss("HitsToStun=3 TeleportPositions=empty", "object Path empty Position=0,5,0\n");
    const float x = Boss().GetPosition().x;
    std::vector<std::string> states{State()};
    for (int frame = 0; frame < 1200 && State() != "Stunned"; ++frame) {
        // Hits come at frames 69, 139 and so on, more than a second apart, and only while the boss
        // hovers, so the cooldown swallows none of them.
        if (State() == "Hover" && frame % 70 == 69)
            Damage(Boss(), kFromOther);
        Frame();
        // Only changes are recorded, so a state shows once however many frames it lasts.
        if (State() != states.back())
            states.push_back(State());
    }
    // With three hits to the stun, the first two end in a teleport and the third in the fall.
    const std::vector<std::string> expected{"Hover",    "Hit",   "Teleport", "Hover", "Hit",
                                            "Teleport", "Hover", "Hit",      "Fall",  "Stunned"};
    EXPECT_EQ(states, expected);
    EXPECT_FLOAT_EQ(Boss().GetPosition().x, x) << "a path without nodes teleports in place";
    EXPECT_NEAR(Boss().GetPosition().y, 0.4f, 0.05f) << "on the floor";
}

TEST_F(GulpatronTest, StunnedEachDetonationTakesFortyAndTheFourthFromThirtyDefeatsIt)
{
    // One hit is enough to bring it down, and the 30 health are less than a single detonation
    // takes.
    StartBoss("HitsToStun=1 MaxHealth=30");
    Stun();
    const int orbsBefore = ActiveOrbs();
    std::vector<float> health{Boss().GetHealth()};
    for (int i = 0; i < 4; ++i) {
        // Damage passes an amount of 1, yet 40 are lost each time: 30, -10, -50, -90, -130. Health
        // below 0 does not end the fight; the fourth detonation does.
        Damage(Boss(), kFromPlayer);
        health.push_back(Boss().GetHealth());
        if (i == 0) {
            // Checked before any frame runs, so the 20 orbs come out in the call itself.
            EXPECT_EQ(ActiveOrbs(), orbsBefore + 20);
        }
        if (i < 3) {
            Frame();
            EXPECT_EQ(State(), "Stunned");
        }
    }
    EXPECT_EQ(health, (std::vector<float>{30.0f, -10.0f, -50.0f, -90.0f, -130.0f}));
    Frame();
    // The stun would last 60 seconds here, so leaving it within one frame is the effect of the
    // fourth detonation.
    EXPECT_EQ(State(), "Recover") << "it gets up at once";
    EXPECT_TRUE(RunUntil("Defeated"));
}

// Stunned and beaten: four detonations from a health of 30.
constexpr char kDefeat[] = "HitsToStun=1 MaxHealth=30 ";

class GulpatronDefeatTest : public GulpatronTest {
protected:
    // The four detonations follow each other without a frame between them; unlike hits in the
    // hover state they have no cooldown to wait for.
    void Defeat()
    {
        Stun();
        for (int i = 0; i < 4; ++i)
            Damage(Boss(), kFromPlayer);
        ASSERT_TRUE(RunUntil("Defeated"));
    }
    // The cast is valid only while the boss is in its defeated state, so this may be called only
    // after Defeat. It gives -1 when there is no current state.
    int Stage()
    {
        const auto* state = static_cast<const GulpatronStateDefeated*>(Boss().GetStateMachine().GetCurrentState());
        return state != nullptr ? state->GetStage() : -1;
    }
    // The stages in the order the boss goes through them, until it is gone or the frames run out;
    // each frame in stage 4 calls the hook.
    template <class AtStageFour>
    std::vector<int> Stages(AtStageFour atStageFour)
    {
        // The boss dies inside the loop, and Boss() would throw once it can no longer be found.
        hxGame::ObjectRef<AICharacterGulpatron> boss(&Boss());
        std::vector<int> stages;
        for (int frame = 0; frame < 900 && boss.Get()->hxGame::Object::IsDead() == 0; ++frame) {
            // A stage is added only when it differs from the last one, so the list gives their
            // order and not their length.
            if (stages.empty() || stages.back() != Stage())
                stages.push_back(Stage());
            if (Stage() == 4)
                atStageFour();
            Frame();
        }
        EXPECT_NE(boss.Get()->hxGame::Object::IsDead(), 0) << "the boss died";
        return stages;
    }
    // The dropped pick-up is named after its type and the boss that drops it.
    PickUp* AbilityPickUp() { return Find<PickUp>("PickUpBoost-boss"); }
    bool Asked(const char* conversation) { return Get<ConversationTrigger>(conversation).IsPending(); }
};

// Two conversations out of the hero's way; without a help id a request stays pending.
constexpr char kConversations[] = "object ConversationTrigger talk Position=-18,40,0\n"
                                  "object ConversationTrigger thanks Position=-18,50,0\n";
constexpr char kConversationRefs[] = "DefeatConversation=talk DefeatAbilityConversation=thanks ";

TEST_F(GulpatronDefeatTest, TheDefeatHandsOutThePickUpAtTheBossOpensTheDoorsAndUnlocksTrophyEighteen)
{
    StartBoss(std::string(kDefeat) + kConversationRefs +
                  "AbilityDropType=3 DefeatTeleportPosition=spot DefeatDoorsRelease=doors",
              std::string("object PathNode spot Position=5,2.5,0\nobject TriggerZone doors Position=-18,30,0\n"
                          "object Gate gate Position=-18,20,0 OpenTrigger=doors OpenTriggerOnActivate=1\n") +
                  kConversations);
    // Makes sure that the trophy can be unlocked at all before its unlocking is tested at the end.
    ASSERT_TRUE(TrophyManager::Find()->IsTracking(18));
    Defeat();
    EXPECT_FALSE(Asked("talk"));
    int waited = 0;
    bool talkedWhileWaiting = true;
    bool thankedBeforeThePickUp = false;
    // The first flag stays true only if the conversation is asked for in every frame of stage 4,
    // the second turns true if the thanks come in any of them. The exact count of 90 kills the
    // pick-up once.
    const std::vector<int> stages = Stages([&] {
        talkedWhileWaiting = talkedWhileWaiting && Asked("talk");
        thankedBeforeThePickUp = thankedBeforeThePickUp || Asked("thanks");
        // The hero takes the pick-up after a while; the boss waits for it.
        if (++waited == 90)
            if (PickUp* pickUp = AbilityPickUp())
                pickUp->Kill();
    });
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_GE(waited, 90) << "stage 4 lasts until the pick-up is gone";
    EXPECT_TRUE(talkedWhileWaiting) << "the defeat conversation starts before the boss leaves";
    EXPECT_FALSE(thankedBeforeThePickUp);
    EXPECT_TRUE(Asked("thanks")) << "the ability conversation starts once the pick-up is taken";
    EXPECT_TRUE(Get<Gate>("gate").IsOpen()) << "the doors' trigger fired";
    EXPECT_TRUE(TrophyManager::Find()->IsUnlocked(18));
}

TEST_F(GulpatronDefeatTest, WithoutASpawnPointThePickUpAppearsAtTheBossAndWithoutDoorsTheyAreSkipped)
{
    StartBoss(std::string(kDefeat) + "AbilityDropType=3 DefeatTeleportPosition=spot",
              "object PathNode spot Position=5,2.5,0\n");
    Defeat();
    bool placed = false;
    const std::vector<int> stages = Stages([&] {
        // Taking the pick-up in the first frame it is seen ends the wait of stage 4; its place has
        // to be read before that.
        if (PickUp* pickUp = AbilityPickUp()) {
            placed = Length(pickUp->GetPosition() - Vector3(5.0f, 2.5f, 0.0f)) < 0.01f;
            pickUp->Kill();
        }
    });
    EXPECT_TRUE(placed);
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(Logged("no \"DefeatDoorsRelease\" trigger zone"));
}

TEST_F(GulpatronDefeatTest, OnAReplayTheBossOnlyLeavesAndDies)
{
    StartBoss(std::string(kDefeat) + kConversationRefs + "AbilityDropType=3", kConversations);
    // The level and its completed record are set before the defeat, which is what makes this fight
    // a replay.
    app->GetGameSettings()->SetCurrentLevel(1, 5);
    LevelRecord done;
    done.completed = 1;
    app->GetLevelProgress()->SetRecord(5, done);
    Defeat();
    // Without a pick-up to hand out or a conversation to hold, stages 0, 1, 2 and 4 are left out,
    // although the type line asks for both.
    EXPECT_EQ(Stages([] {}), (std::vector<int>{3, 5}));
    EXPECT_EQ(AbilityPickUp(), nullptr);
    EXPECT_FALSE(Asked("talk"));
    EXPECT_FALSE(Asked("thanks"));
}

// The last level: a door in the arena leads to a room beyond.
constexpr char kLastLevelRooms[] = "object Door exit Position=-15,2,0 Dimensions=2,4,1 TargetDoor=beyond ExitSide=0\n"
                                   "room last pak=last\n"
                                   "object Door beyond Position=110,1.5,0 Dimensions=2,3,1 TargetDoor=exit ExitSide=1\n"
                                   "collision last.col\nbox 120 -1 40 2\n";

TEST_F(GulpatronDefeatTest, OnTheLastLevelTheDefeatPlaysTheFinalCutsceneAndTakesTheHeroOn)
{
    StartBoss(kDefeat, kLastLevelRooms);
    app->GetGameSettings()->SetCurrentLevel(2, 11);
    ASSERT_EQ(app->GetPendingCutscene(), AICharacterGulpatron::kFinalCutscene);
    // Defeat is not used here: it waits for the state "Defeated", which the paused game does not
    // reach.
    Stun();
    for (int i = 0; i < 4; ++i)
        Damage(Boss(), kFromPlayer);
    Frame();
    ASSERT_NE(Find<CutscenePlayer>(CutscenePlayer::kObjectName), nullptr);
    EXPECT_EQ(app->IsPaused(), 1);
    EXPECT_FALSE(Hero().IsInputEnabled());
    EXPECT_FALSE(Boss().IsThemePlaying());
    // Two seconds of frames would let the boss get up if the pause did not hold it.
    Frame(120);
    EXPECT_EQ(State(), "Stunned") << "paused while the movie plays";

    // The fake kit makes the call with which the movie reports its end.
    ASSERT_TRUE(Kit().CallOut("pc_cutscene4.ffx", "CutsceneFinished"));
    // Taken before the frame in which the boss dies, so that its death can still be checked
    // afterwards.
    hxGame::ObjectRef<AICharacterGulpatron> boss(&Boss());
    Frame();
    EXPECT_EQ(Find<CutscenePlayer>(CutscenePlayer::kObjectName), nullptr);
    EXPECT_EQ(app->GetPendingCutscene(), AICharacterGulpatron::kAfterFinalCutscene);
    EXPECT_EQ(app->IsPaused(), 0);
    EXPECT_TRUE(Hero().IsInputEnabled());
    EXPECT_STREQ(PlayerCharacter::GetLevelState()->GetCurrentRoom().Get()->GetName(), "last");
    EXPECT_NE(boss.Get()->hxGame::Object::IsDead(), 0) << "exploded before the hero left its room";
    EXPECT_TRUE(TrophyManager::Find()->IsUnlocked(18));
}

TEST_F(GulpatronDefeatTest, AFinalCutsceneThatCannotBeMadeEndsTheFightAsOnAnyOtherLevel)
{
    // An ordinary actor already bears the name the cutscene player needs, so the player cannot be
    // made.
    StartBoss(kDefeat, "object Actor CutscenePlayer Position=-18,30,0 PhysicsMode=0\n");
    app->GetGameSettings()->SetCurrentLevel(2, 11);
    // Defeat succeeds only if the boss reaches its usual defeated state, which is the point of the
    // test.
    Defeat();
    EXPECT_EQ(app->IsPaused(), 0);
    EXPECT_TRUE(Logged("the name CutscenePlayer is taken"));
}

TEST_F(GulpatronTest, TheMeterShowsTwentyStepsAndPulsesOnceBelowZero)
{
    StartGame();
    struct Case {
        float value;
        float maximum;
        std::int32_t fill;
    };
    // The fill is the share of the maximum in twenty steps, so 50 of 100 gives 10. It is kept
    // between 1 and 20, and a maximum of 0 or less gives 1.
    for (const Case& c : {Case{100.0f, 100.0f, 20}, Case{0.0f, 100.0f, 1}, Case{50.0f, 100.0f, 10},
                          Case{500.0f, 100.0f, 20}, Case{10.0f, 0.0f, 1}, Case{10.0f, -5.0f, 1}})
        EXPECT_EQ(GulpatronMeter::Fill(c.value, c.maximum), c.fill) << c.value << " of " << c.maximum;

    GulpatronMeter meter;
    meter.Load();
    meter.SetMaximum(100.0f);
    // The 100 sends fill 20. All later values come to fill 1, which is sent once because it does
    // not change again. The pulse starts at -5, the 0 ends that run, and -2 starts the second.
    for (float value : {100.0f, -5.0f, -3.0f, -1.0f, 0.0f, -2.0f})
        meter.SetValue(value);
    EXPECT_EQ(MeterCalls("SetMeterFill 20"), 1u);
    EXPECT_EQ(MeterCalls("SetMeterFill 1"), 1u);
    EXPECT_EQ(MeterCalls("StartDangerPulse"), 2u) << "once for each run below zero";
}

TEST_F(GulpatronTest, InsideHisBlastReachOfTheShownFieldTheHeroCannotDetonate)
{
    StartBoss("");
    const float reach = Hero().GetMaxBlastReach();
    ASSERT_TRUE(Boss().GetAbsorbField().IsShown());
    const Vector3 boss = Boss().GetPosition();
    // At the boss's own height the distance lies wholly along x, so half a unit either way decides
    // between inside and outside.
    PutHero(boss.x - reach + 0.5f, boss.y);
    Frame();
    EXPECT_FALSE(Hero().IsDetonationEnabled());
    EXPECT_FLOAT_EQ(Hero().GetGaugeDrainRate(), GulpatronAbsorbField::kDrainRate);
    PutHero(boss.x - reach - 0.5f, boss.y);
    Frame();
    EXPECT_TRUE(Hero().IsDetonationEnabled()) << "stepping out gives it back in the same frame";
    EXPECT_FLOAT_EQ(Hero().GetGaugeDrainRate(), 0.0f);
}

TEST_F(GulpatronTest, AttractingItEatsACrateAndCountsAHitForADeadEnemyButNotWhatHasNoBody)
{
    StartBoss("HitsToStun=10 AttractMinPeriod=60 AttractMaxPeriod=60",
              "object Crate crate Position=13,0.5,0\n"
              "object test_enemy corpse Position=11,0.5,0\n"
              "object Actor bodiless Position=12.5,0.5,0 CollisionShape=9\n");
    AICharacterGulpatron& boss = Boss();
    Frame(61);
    // Only the first attack has weight, so the draw can choose nothing but the attraction.
    boss.SetAttackWeights({1.0f, 0.0f, 0.0f});
    boss.ChooseNextAttack();
    ASSERT_TRUE(RunUntil("Attract"));
    // RunUntil has just confirmed the state, which makes the cast valid; the long attract period
    // keeps the boss in it while the pointer is used.
    const auto* attract = static_cast<const GulpatronStateAttract*>(boss.GetStateMachine().GetCurrentState());
    for (int frame = 0; frame < 120 && !attract->GetField().IsActive(); ++frame)
        Frame();
    ASSERT_TRUE(attract->GetField().IsActive());
    hxGame::ObjectRef<Crate> crate(Find<Crate>("crate"));
    hxGame::ObjectRef<TestEnemy> corpse(Find<TestEnemy>("corpse"));
    float damage = 100.0f;
    std::int32_t kind = kFromOther;
    float falloff = 1.0f;
    // Killed only once the field is active. It then lies dead but not yet exploded, which is how
    // the field has to find it.
    corpse->TakeDamage(&damage, &kind, &falloff);
    ASSERT_NE(corpse->IsDead(), 0);
    Frame();
    EXPECT_NE(crate.Get()->hxGame::Object::IsDead(), 0) << "eaten";
    // The crate eaten in the same frame adds nothing, so the one hit comes from the enemy.
    EXPECT_EQ(boss.GetHitCount(), 1) << "the dead enemy counts a hit";
    Frame();
    EXPECT_NE(corpse.Get()->hxGame::Object::IsDead(), 0) << "it explodes at once";
    EXPECT_NE(Find<Actor>("bodiless"), nullptr) << "nothing to eat without a body";
}

TEST_F(GulpatronTest, WithoutAHeroTheThemeStops)
{
    StartBoss("");
    Frame();
    EXPECT_TRUE(Boss().IsThemePlaying());
    // The boss has to notice by itself that the hero is gone, within the one frame that follows.
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Frame();
    EXPECT_FALSE(Boss().IsThemePlaying());
}
} // namespace
} // namespace hxTest
