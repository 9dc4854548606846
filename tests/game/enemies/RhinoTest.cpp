// The rhino on the test level: what it sees, how a charge starts, smashes and ends, its armoured
// front, the hero met head-on, its sounds, and a level without a hero.
#include "LoneEnemyFixture.h"
#include "WalkerFixture.h"

#include "Characters/AI/RhinoStates.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "UI/Hud/ExplosionMeter.h"

#include <cmath>
#include <string>

namespace hxTest {
namespace {

// Damage kinds the tests pass to the rhino: a boost can be turned away by its front, the other
// kind hurts it from any side.
constexpr std::int32_t kBoost = PlayerCharacter::kDamageBoost;
constexpr std::int32_t kOther = PlayerCharacter::kDamageOther;

// The helpers measure along the rhino's facing, so one positive gap means "ahead" whichever way it
// looks. Gap undoes PutHeroAhead: with a gap of 3.5 the hero's centre goes to 3.5 plus half its
// width, and taking that half off again gives 3.5, until a frame moves either of them.
class RhinoTest : public WalkerFixture {
protected:
    // How far ahead of the rhino the hero's near side stands.
    float Gap(const AICharacterRhino& rhino)
    {
        const float side = static_cast<float>(rhino.GetFacing());
        // Multiplying by the facing makes a hero to the left of a left-facing rhino count as
        // positive. The distance runs from the rhino's centre, not from its front side.
        return side * (Hero().GetPosition().x - rhino.GetPosition().x) - 0.5f * Hero().GetSize().x;
    }
    // The hero's near side the gap ahead of the rhino, on the floor at y.
    void PutHeroAhead(const AICharacterRhino& rhino, float gap, float floorY = 0.0f)
    {
        const float side = static_cast<float>(rhino.GetFacing());
        // A negative gap puts the hero behind: for -2 its centre lands at -2 plus half its width,
        // so it is the hero's far side that stands 2 behind the rhino's centre.
        PutHero(rhino.GetPosition().x + side * (gap + 0.5f * Hero().GetSize().x), floorY);
    }
    // The rhino in the state after a frame, the hero out of its sight.
    void Prepare(AICharacterRhino& rhino, const char* state)
    {
        // The tests that call this keep their rhino at x 12 facing right, so a hero at x 0 is
        // behind it and the frame below cannot turn the wanted state into a spotting.
        PutHero(0.0f);
        rhino.ChangeState(state);
        Frame();
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(rhino.IsInState(state)) << state;
    }
};

TEST_F(RhinoTest, SeesTheHeroStraightAheadWithinRangeButNotPastACrate)
{
    StartWith("object test_rhino looker Position=-18,0.5,0 Facing=1\n"
              "object test_rhino on_block Position=-9.9,3.5,0 Facing=1\n"
              "object Crate crate Position=-8.3,3.5,0 PhysicsMode=1 CrateType=3\n",
              10);
    AICharacterRhino& onBlock = Rhino("on_block");
    // The hero shares the block's top at y 3 with the rhino and the crate. The crate at x -8.3
    // lies between the rhino at -9.9 and the hero at -6.8.
    PutHero(-6.8f, 3.0f);
    Frame();
    EXPECT_FALSE(onBlock.CanSeePlayer()) << "the crate hides the hero";
    // Lifting the crate from y 3.5 to 8 clears the line while rhino and hero keep their places, so
    // the crate alone accounts for the changed answer.
    MoveTo(Get<Actor>("crate"), Vector3(-8.3f, 8.0f, 0.0f));
    Frame();
    EXPECT_TRUE(onBlock.CanSeePlayer()) << "nothing between them";

    AICharacterRhino& looker = Rhino("looker");
    struct Case {
        const char* where;
        float gap;
        bool behind;
    };
    // The rhino walks a little in the frame the hero takes to settle: the gap is measured after it.
    for (const Case& c :
         {Case{"behind", 2.0f, true}, Case{"past the sight", 5.45f, false}, Case{"within the sight", 5.15f, false}}) {
        // The order of the cases matters: the one within the sight comes last, because the check
        // for Spotting after the loop builds on the hero standing there.
        PutHeroAhead(looker, c.behind ? -c.gap : c.gap);
        Frame();
        const float gap = Gap(looker);
        // The expected answer comes from the gap measured after the frame, not from the table,
        // since the rhino's own step changes the distance. The limit itself counts as out of
        // sight.
        EXPECT_EQ(looker.CanSeePlayer(), !c.behind && gap < AICharacterRhino::kSightRange) << c.where << " " << gap;
        // Even in the last case the rhino is still patrolling here: it can see the hero by the end
        // of this frame, but changes state only in the next one.
        EXPECT_TRUE(looker.IsInState("Patrolling")) << c.where;
    }
    Frame();
    EXPECT_TRUE(looker.IsInState("Spotting"));
    EXPECT_EQ(looker.GetWalkSpeed(), 0.0f);
}

TEST_F(RhinoTest, ChargesAfterSpottingAndABlockedWayThrowsItBack)
{
    StartWith("object test_rhino charger Position=-17,0.5,0 Facing=1\n", 10);
    AICharacterRhino& rhino = Rhino("charger");
    PutHeroAhead(rhino, 3.5f);
    // A frame for the hero's body to reach its place in the world, another for the rhino to look.
    Frame(2);
    ASSERT_TRUE(rhino.IsInState("Spotting"));
    EXPECT_TRUE(Plays(AICharacterRhino::kSpotSound));
    EXPECT_FALSE(Plays(AICharacterRhino::kBigSpotSound));
    const float spotAt = rhino.GetPosition().x;
    // The limit of 60 frames keeps a rhino that never charges from hanging the test. The expected
    // count is the look's length in seconds times 60 frames a second, give or take 2.
    const int spotting = FramesUntil([&] { return rhino.IsInState("Charging"); }, 60);
    EXPECT_NEAR(spotting, kSpotLength * 60.0f, 2.0f) << "for the length of its look";
    EXPECT_NEAR(rhino.GetPosition().x, spotAt, 0.05f) << "standing";

    // It runs through the hero and on to the block's side at x -10.
    EXPECT_EQ(rhino.GetWalkSpeed(), rhino.GetChargeSpeed());
    const float runFrom = rhino.GetPosition().x;
    Frame(10);
    // Ten frames are a sixth of a second, so 0.8 units ask for an average of more than 4.8 units a
    // second.
    EXPECT_GT(rhino.GetPosition().x - runFrom, 0.8f);
    // The collision has to be recognised by its animation, as the state stays Charging until the
    // rhino has finished reeling.
    const int running = FramesUntil([&] { return rhino.GetCurrentAnimation() == AICharacterRhino::kAnimCollide; }, 60);
    ASSERT_GE(running, 0);
    // The sum gives a centre at about -10.55; with the tolerance, anything from about -10.70 to
    // -10.40 passes.
    EXPECT_NEAR(rhino.GetPosition().x, -10.0f - 0.99f * 0.45f - 0.1f, 0.15f);
    EXPECT_LT(Velocity(rhino).x, -10.0f) << "thrown back";
    EXPECT_GT(Velocity(rhino).y, 3.0f) << "and up";
    EXPECT_TRUE(Plays(AICharacterRhino::kWallSound));
    EXPECT_TRUE(rhino.IsInState("Charging")) << "while it reels";
    const int reeling = FramesUntil([&] { return rhino.IsInState("Patrolling"); }, 60);
    EXPECT_NEAR(reeling, kCollideLength * 60.0f, 2.0f);
}

TEST_F(RhinoTest, AChargeEndsATenthOfASecondOffALedgeOrOnceTheHeroIsOutOfSightForItsDuration)
{
    // The leaper starts on top of the block, near its left side, and runs off the other end. The
    // tired one starts on the floor with 0.4 s of charge, which is 24 frames.
    StartWith("object test_rhino leaper Position=-9.5,3.5,0 Facing=1\n"
              "object test_rhino tired Position=-17,0.5,0 Facing=1 ChargeDuration=0.4\n",
              10);
    AICharacterRhino& leaper = Rhino("leaper");
    AICharacterRhino& tired = Rhino("tired");
    leaper.ChangeState("Charging");
    tired.ChangeState("Charging");
    Frame();
    ASSERT_TRUE(leaper.IsInState("Charging") && tired.IsInState("Charging"));

    const int toEdge = FramesUntil([&] { return !leaper.IsOnGround(); }, 60);
    ASSERT_GE(toEdge, 0);
    const int falling = FramesUntil([&] { return leaper.IsInState("Patrolling"); }, 30);
    // A tenth of a second is 6 frames; the upper bound leaves 2 more for the frame in which the
    // ground is lost and the one in which the state changes.
    EXPECT_GE(falling, 6);
    EXPECT_LE(falling, 8);
    // It stood at y 3.5 on the block and would stand near 0.5 on the floor, so a height above 1.5
    // shows that the time in the air ended the charge, not the landing.
    EXPECT_GT(leaper.GetPosition().y, 1.5f) << "still falling";

    // Both frame counts ran on the tired rhino as well: 0.4 s with no hero in sight.
    EXPECT_TRUE(tired.IsInState("Patrolling"));
    // A rhino stopped by the block would be at about -10.55, as in the test before. Being left of
    // -11 shows that the duration ran out first.
    EXPECT_LT(tired.GetPosition().x, -11.0f) << "short of the block";
}

TEST_F(RhinoTest, ABlastInFrontOnlyPushesItAndEndsItsCharge)
{
    StartWith("object test_rhino armoured Position=12,0.5,0 Facing=1\n");
    AICharacterRhino& rhino = Rhino("armoured");
    const Actor& source = Get<Actor>("test_barrel_1");
    struct Case {
        const char* where;
        float dx;
        bool front;
    };
    for (const Case& c : {Case{"in front", 1.0f, true}, Case{"behind", -1.0f, false}}) {
        // Each case starts from the same place, with 30 frames to settle, because the blast of the
        // case before has pushed the rhino.
        MoveTo(rhino, Vector3(12.0f, 0.5f, 0.0f));
        Frame(30);
        Prepare(rhino, "Charging");
        const float health = rhino.GetHealth();
        // The blast's point is 0.3 below the rhino's centre so that the impulse has an upward
        // part; the assertion below makes sure of it, or the check of the quartered lift would
        // prove nothing.
        const ExplosionImpact impact(source, rhino.GetPosition() + Vector3(c.dx, -0.3f, 0.0f), rhino);
        ASSERT_TRUE(impact.IsInRange() && impact.GetImpulse().y > 0.0f) << c.where;
        rhino.OnExplosionImpact(impact);
        // From the front the sideways impulse arrives whole, the upward one at a quarter, and
        // health stays. From behind the full force comes off the health and the charge goes on.
        if (c.front) {
            EXPECT_EQ(rhino.GetHealth(), health) << c.where;
            EXPECT_NEAR(Velocity(rhino).x, impact.GetImpulse().x, 0.01f) << c.where;
            EXPECT_NEAR(Velocity(rhino).y, impact.GetImpulse().y * 0.25f, 0.01f) << c.where;
        } else {
            EXPECT_NEAR(rhino.GetHealth(), health - impact.GetForce(), 0.01f) << c.where;
        }
        Frame();
        EXPECT_EQ(rhino.IsInState("Patrolling"), c.front) << c.where;
    }
}

TEST_F(RhinoTest, ABoostIntoItsFaceDoesNothingWhereverTheHeroStands)
{
    StartWith("object test_rhino faces_right Position=12,0.5,0 Facing=1\n"
              "object test_rhino faces_left Position=15,0.5,0 Facing=-1\n");
    struct Case {
        const char* rhino;
        float heroSpeed;
        std::int32_t kind;
        bool hurts;
    };
    // What counts is the hero's speed against the rhino's facing: -5 runs into the face of one
    // looking right, +5 into the face of one looking left. Standing still does not count as
    // running into it, and another kind of damage hurts even at the speed that makes a boost fail.
    const Case cases[] = {{"faces_right", -5.0f, kBoost, false}, {"faces_right", 5.0f, kBoost, true},
                          {"faces_right", 0.0f, kBoost, true},   {"faces_right", -5.0f, kOther, true},
                          {"faces_left", 5.0f, kBoost, false},   {"faces_left", -5.0f, kBoost, true}};
    for (const Case& c : cases) {
        AICharacterRhino& rhino = Rhino(c.rhino);
        // No frame runs between setting the speed and dealing the damage, so the rhino judges
        // exactly this speed.
        Hero().SetHorizontalSpeed(c.heroSpeed);
        const float health = rhino.GetHealth();
        Damage(rhino, 1.0f, c.kind);
        EXPECT_EQ(rhino.GetHealth(), c.hurts ? health - 1.0f : health)
            << c.rhino << " " << c.heroSpeed << " " << c.kind;
    }
}

TEST_F(RhinoTest, ItsHitFlashRunsOutAfterTwoSeconds)
{
    StartWith("object test_rhino flasher Position=12,0.5,0 Facing=1\n");
    AICharacterRhino& rhino = Rhino("flasher");
    Damage(rhino, 1.0f, kOther);
    ASSERT_TRUE(rhino.IsHitFlashActive());
    // The limit of 180 lies well above the expected 120 frames, so a flash that lasts somewhat too
    // long is reported with its real length.
    const int flashing = FramesUntil([&] { return !rhino.IsHitFlashActive(); }, 180);
    EXPECT_NEAR(flashing, 120, 2);
}

TEST_F(RhinoTest, OnlyAHeroInItsFaceIsThrownBackAndThenByTheChargesDamage)
{
    StartWith("object test_rhino wall Position=12,0.5,0 Facing=1\n");
    AICharacterRhino& rhino = Rhino("wall");
    struct Case {
        const char* what;
        const char* state;
        float heroDx;
        bool invulnerable;
        bool kickable;
        float damage;
    };
    // Only a hero strictly ahead is thrown back; at the same x it counts as not in front and can
    // kick. The stunned hero in front loses nothing, yet still cannot kick.
    const Case cases[] = {
        {"charging, in front", "Charging", 1.0f, false, false, AICharacterRhino::kChargeContactDamage},
        {"walking, in front", "Patrolling", 1.0f, false, false, 20.0f},
        {"charging, behind", "Charging", -1.0f, false, true, 0.0f},
        {"charging, level", "Charging", 0.0f, false, true, 0.0f},
        {"charging, in front of a stunned hero", "Charging", 1.0f, true, false, 0.0f},
    };
    for (const Case& c : cases) {
        Prepare(rhino, c.state);
        // The hero is moved after the state is set, and the contact is asked for directly without
        // another frame, so the offset is exactly the one in the table.
        PutHero(rhino.GetPosition().x + c.heroDx);
        // Setting 0 also clears what an earlier case left behind; charge and speed are reset for
        // the same reason.
        Hero().SetInvulnerable(c.invulnerable ? 1.0f : 0.0f);
        Hero().GetExplosionMeter()->SetCharge(100.0f);
        Hero().SetHorizontalSpeed(0.0f);
        const bool charging = std::string(c.state) == "Charging";
        // The damage on offer depends on state and side alone, so it is 50 for the stunned hero
        // too, although that hero keeps its full charge of 100. Walking in front costs 20 and
        // leaves 80.
        EXPECT_EQ(rhino.GetContactDamage(), c.heroDx > 0.0f && charging ? 50.0f : 20.0f) << c.what;
        EXPECT_EQ(rhino.CheckPlayerContact(), c.kickable) << c.what;
        EXPECT_EQ(Hero().GetCharge(), static_cast<std::int32_t>(100.0f - c.damage)) << c.what;
        if (c.damage > 0.0f) {
            EXPECT_GT(Hero().GetHorizontalSpeed(), 5.0f) << c.what << ": knocked away";
        }
    }
}

TEST_F(RhinoTest, AHeroSlidingIntoAChargeLoses50AndEndsCrouching)
{
    StartWith("object test_rhino charger Position=4,0.5,0 Facing=-1\n", 30);
    PlayerCharacter& hero = Hero();
    ASSERT_EQ(hero.GetFacing(), kRight);
    Play({{5, kPadDPadDown}});
    ASSERT_STREQ(hero.GetStateName(), "Crouch");
    AICharacterRhino& rhino = Rhino("charger");
    rhino.ChangeState("Charging");
    // The charge is filled right before the slide, so the first value below 100 marks the frame of
    // the hit.
    hero.GetExplosionMeter()->SetCharge(100.0f);
    Pad().Set(kPadDPadDown | kPadA);
    const int slid = FramesUntil([&] { return hero.GetCharge() < 100; }, 60);
    // No frame follows the release of the pad, so the checks below still see the hero as the hit
    // left it.
    Pad().Set(0);
    ASSERT_GE(slid, 0);
    EXPECT_TRUE(rhino.IsInState("Charging"));
    EXPECT_EQ(hero.GetCharge(), 50);
    EXPECT_LT(hero.GetHorizontalSpeed(), -5.0f) << "thrown back";
    EXPECT_STREQ(hero.GetStateName(), "Crouch");
}

TEST_F(RhinoTest, AChargeHurtsWhatIsInItsWayTenAFrameButNeverAnEnemy)
{
    // The post needs its large health to outlast the run: at ten a frame, 90 frames take at most
    // 900 of the 1000. The mite stands between the rhino and the post, so the charge has to pass
    // it first.
    StartWith("type test_post Actor PhysicsMode=1 Health=1000 CollisionWDH=0.6,1,0.9\n"
              "object test_rhino smasher Position=10.6,0.5,0 Facing=1\n"
              "object test_post post Position=15,0.5,0\n"
              "object test_mite bystander Position=12.5,0.5,0 Facing=-1\n",
              10);
    AICharacterRhino& rhino = Rhino("smasher");
    Actor& post = Get<Actor>("post");
    AICharacterGrunt& bystander = Mite("bystander");
    rhino.ChangeState("Charging");
    Frame();
    int frames = 0;
    int hits = 0;
    for (; frames < 90 && rhino.IsInState("Charging"); ++frames) {
        const float health = post.GetHealth();
        Frame();
        const float lost = health - post.GetHealth();
        // Health is read on both sides of a single frame, so two smashes within one frame would
        // show up as a double loss and fail.
        EXPECT_TRUE(lost == 0.0f || lost == RhinoStateCharging::kSmashDamage) << "frame " << frames << ": " << lost;
        hits += lost > 0.0f ? 1 : 0;
        EXPECT_EQ(bystander.GetHealth(), 10.0f) << "frame " << frames;
    }
    EXPECT_GE(hits, 1) << "the post was in its way";
}

TEST_F(RhinoTest, ItCallsOutInItsSizesVoiceAndDiesWithOneSound)
{
    StartWith("object test_rhino small Position=12,0.5,0 Facing=1\n"
              "object test_rhino big Position=15,0.6,0 Facing=1 Scale=1.25,1.25,1.25\n");
    struct Case {
        const char* name;
        std::uint32_t voice;
        std::uint32_t other;
    };
    for (const Case& c : {Case{"small", AICharacterRhino::kSpotSound, AICharacterRhino::kBigSpotSound},
                          Case{"big", AICharacterRhino::kBigSpotSound, AICharacterRhino::kSpotSound}}) {
        // The pause separates the two calls: the second case expects not to hear the very voice
        // that the first one set off.
        Frame(12);
        Rhino(c.name).ChangeState("Spotting");
        Frame();
        EXPECT_TRUE(Plays(c.voice)) << c.name;
        EXPECT_FALSE(Plays(c.other)) << c.name;
    }
    Frame(12);
    AICharacterRhino& rhino = Rhino("small");
    Damage(rhino, 1000.0f, kOther);
    ASSERT_TRUE(rhino.IsDead());
    Frame();
    EXPECT_TRUE(Plays(AICharacterRhino::kDeathSound)) << "as it dies";
    // Lying still until it explodes: the sound is not heard again.
    for (int frame = 0; frame < 60 && !rhino.hxGame::Object::IsDead(); ++frame) {
        Frame();
        // The first frames are left out because the one death sound may still be playing then.
        if (frame > 12) {
            EXPECT_FALSE(Plays(AICharacterRhino::kDeathSound)) << frame;
        }
    }
}

// Without a hero a rhino sees nothing, is kicked by nothing, and takes a boost's damage like any.
class RhinoWithoutHeroTest : public LoneEnemyFixture {};

TEST_F(RhinoWithoutHeroTest, ItSeesAndTouchesNothing)
{
    AICharacterRhino* loner = StartLoner<AICharacterRhino>(AICharacterRhino::sClassId);
    ASSERT_NE(loner, nullptr);
    loner->ChangeState("Charging");
    GameFrame();
    ASSERT_TRUE(loner->IsInState("Charging"));
    EXPECT_FALSE(loner->CanSeePlayer());
    // With no hero the answer is the same true as for a hero who is behind the rhino and can kick
    // it.
    EXPECT_TRUE(loner->CheckPlayerContact());
    EXPECT_EQ(loner->GetContactDamage(), 10.0f);
    float damage = 1.0f;
    std::int32_t kind = kBoost;
    float falloff = 1.0f;
    // TakeDamage takes its values by address, hence the locals. The boost costs 1 of the 10
    // health, as there is no hero whose run into the face could cancel it.
    loner->TakeDamage(&damage, &kind, &falloff);
    EXPECT_EQ(loner->GetHealth(), 9.0f);
}

} // namespace
} // namespace hxTest
