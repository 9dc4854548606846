// The mite on the test level: its patrol between walls and ledges, what it leaves undecided in the
// air, its reactions to blasts, its sounds and its body.
#include "WalkerFixture.h"

#include "Objects/Actor/ExplosionImpact.h"
#include "hxphysics/CollisionPrimitive.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace hxTest {
namespace {

// Walks AICharacterGrunt over the test level and checks where it turns, how it reacts to blasts,
// which sounds it plays and how large its body is. Each test writes its mites as object lines for
// StartWith and then fetches them by name with Mite, both taken from the base fixture. What a mite
// decides shows only after a Frame, so the patrol test compares the state before and after each
// step and allows for the distance walked in between. Blasts are handed straight to
// OnExplosionImpact, so their centre is known exactly.
class GruntTest : public WalkerFixture {};

TEST_F(GruntTest, TurnsBackWhereAFeelerFindsNoGroundAndWhereItMeetsAWall)
{
    StartWith("object test_mite on_block Position=-8,3.5,0 Facing=1\n"
              "object test_mite by_wall Position=13,0.5,0 Facing=1\n"
              "object test_mite by_edge Position=-16,0.5,0 Facing=-1\n");
    struct Case {
        const char* name;
        float leftEnd;
        float rightEnd;
    };
    // Feelers 0.6 ahead find the block's ends (-10, -6) and the floor's (-20). A side probe 0.1 ahead
    // of the sensor, 0.99 of the body's 0.45, meets the barrel at 9 (face 9.5), the wall at 18 and the
    // block's side at -10.
    const float probeReach = 0.99f * 0.45f + 0.1f;
    // The feelers turn the mite on the block at -10 + 0.6 = -9.4 and -6 - 0.6 = -6.6. The probes
    // reach 0.4455 + 0.1 = 0.5455, which puts the turns between barrel and wall at about 10.05 and
    // 17.45.
    const Case cases[] = {{"on_block", -9.4f, -6.6f},
                          {"by_wall", 9.5f + probeReach, 18.0f - probeReach},
                          {"by_edge", -19.4f, -10.0f - probeReach}};
    // The starting heights lie outside the level's range for these mites, so the first frame
    // replaces both.
    struct Seen {
        std::vector<float> turns;
        float lowest = 100.0f;
        float highest = -100.0f;
    };
    Seen seen[std::size(cases)];
    for (int frame = 0; frame < 540; ++frame) {
        // Remembered before the step, so that a turn lasting several frames is recorded once,
        // where it begins.
        bool wasTurning[std::size(cases)];
        for (std::size_t i = 0; i < std::size(cases); ++i)
            wasTurning[i] = Mite(cases[i].name).IsTurning();
        Frame();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            AICharacterGrunt& mite = Mite(cases[i].name);
            if (!wasTurning[i] && mite.IsTurning())
                seen[i].turns.push_back(mite.GetPosition().x);
            seen[i].lowest = std::min(seen[i].lowest, mite.GetPosition().y);
            seen[i].highest = std::max(seen[i].highest, mite.GetPosition().y);
            if (!mite.IsTurning()) {
                EXPECT_EQ(mite.GetWalkSpeed(), mite.GetFacing() * AICharacterGrunt::kWalkSpeed)
                    << cases[i].name << " walks its way, frame " << frame;
            }
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_GE(seen[i].turns.size(), 2u) << c.name << " patrols to and fro";
        // Within two frames' walk of where the probes first find the way blocked (they look from where
        // the mite stood the frame before), at both ends.
        int ends[2] = {0, 0};
        for (float x : seen[i].turns) {
            // Each turn is matched to the nearer end, and the distance check then catches one made
            // somewhere in the middle. Counting the ends separately shows that both were reached.
            const int end = std::fabs(x - c.leftEnd) < std::fabs(x - c.rightEnd) ? 0 : 1;
            ++ends[end];
            EXPECT_NEAR(x, end == 0 ? c.leftEnd : c.rightEnd, 0.08f) << c.name;
        }
        EXPECT_GT(ends[0], 0) << c.name;
        EXPECT_GT(ends[1], 0) << c.name;
        // Any fall or hop would widen the range of heights beyond 0.05.
        EXPECT_LT(seen[i].highest - seen[i].lowest, 0.05f) << c.name << " neither fell nor hopped";
    }
}

TEST_F(GruntTest, NothingIsDecidedInTheAir)
{
    StartWith("object test_mite hopper Position=11,0.5,0 Facing=1\n");
    AICharacterGrunt& mite = Mite("hopper");
    ASSERT_TRUE(mite.IsOnGround());
    // High enough that for a while the feelers find no ground below.
    mite.SetVelocity(Vector3(0.0f, 12.0f, 0.0f));
    int airborne = 0;
    // Touching the ground is not enough to end the loop, since control returns only later; the 120
    // frames bound the wait.
    for (int frame = 0; frame < 120 && !(mite.IsOnGround() && mite.HasGroundControl()); ++frame) {
        Frame();
        // On the ground the mite may decide again, so only airborne frames are checked.
        if (mite.IsOnGround())
            continue;
        ++airborne;
        EXPECT_FALSE(mite.IsTurning()) << frame;
        EXPECT_EQ(mite.GetFacing(), kRight) << frame;
        EXPECT_FLOAT_EQ(mite.GetWalkSpeed(), AICharacterGrunt::kWalkSpeed) << frame;
    }
    // Guards against a jump so short that the checks in the loop hardly ran.
    EXPECT_GT(airborne, 20);
    const float landed = mite.GetPosition().x;
    Frame(10);
    EXPECT_GT(mite.GetPosition().x, landed + 0.2f) << "walking on the same way";
}

TEST_F(GruntTest, ABlastThrowingItUpOrCatchingItInTheAirPlaysTheFirstHit)
{
    // The large health is meant to outlast all three blasts on the same mite.
    StartWith("object test_mite target Position=12,0.5,0 Health=100000\n");
    AICharacterGrunt& mite = Mite("target");
    const Actor& source = Get<Actor>("test_barrel_1");
    struct Case {
        const char* what;
        bool inAir;
        Vector3 offset; // of the blast's centre from the mite
        std::int32_t animation;
    };
    const Case cases[] = {
        {"from above", false, Vector3(0.2f, 1.0f, 0.0f), AICharacterGrunt::kAnimHitDown},
        {"from below", false, Vector3(0.2f, -0.9f, 0.0f), AICharacterGrunt::kAnimHitUp},
        {"from above, in the air", true, Vector3(0.2f, 1.0f, 0.0f), AICharacterGrunt::kAnimHitUp},
    };
    for (const Case& c : cases) {
        Frame(60);
        // The blast before may have thrown the mite, so each case starts from the same place and
        // lets it settle.
        MoveTo(mite, Vector3(12.0f, 0.5f, 0.0f));
        Frame(10);
        if (c.inAir) {
            mite.SetVelocity(Vector3(0.0f, 12.0f, 0.0f));
            Frame(5);
        }
        // The expected animation depends on being in the air, so that has to be certain before the
        // blast.
        ASSERT_EQ(mite.IsOnGround(), !c.inAir) << c.what;
        const ExplosionImpact impact(source, mite.GetPosition() + c.offset, mite);
        ASSERT_TRUE(impact.IsInRange()) << c.what;
        mite.OnExplosionImpact(impact);
        // On the ground the blast's side decides: from above plays the hit down, from below the
        // hit up. In the air a blast from above plays the hit up as well.
        EXPECT_EQ(mite.GetCurrentAnimation(), c.animation) << c.what;
        EXPECT_TRUE(Plays(AICharacterGrunt::kHitSound)) << c.what;
    }
}

TEST_F(GruntTest, ItsWalkLoopsQuieterGoesWithItAndComesBackWithItAndItDiesWithASound)
{
    StartWith("object test_mite walker Position=12,0.5,0\n");
    AICharacterGrunt& mite = Mite("walker");
    ASSERT_STREQ(mite.GetStateName(), "Patrolling");
    const std::pair<int, float> walk = PositionalSoundChannel(AICharacterGrunt::kWalkSound);
    // Without a channel the volume compared next would mean nothing.
    ASSERT_GE(walk.first, 0);
    EXPECT_FLOAT_EQ(walk.second, AICharacterGrunt::kWalkVolume);

    mite.SetActive(0);
    // An inactive mite has no state at all, hence the null; STREQ is used where a name is
    // expected.
    EXPECT_EQ(mite.GetStateName(), nullptr);
    EXPECT_FALSE(Plays(AICharacterGrunt::kWalkSound));
    mite.SetActive(1);
    Frame();
    EXPECT_STREQ(mite.GetStateName(), "Patrolling");
    EXPECT_TRUE(Plays(AICharacterGrunt::kWalkSound));

    // Silent beforehand, so the sound found after Explode was started by it.
    EXPECT_FALSE(Plays(AICharacterGrunt::kDeathSound));
    mite.Explode(mite.GetPosition());
    EXPECT_TRUE(Plays(AICharacterGrunt::kDeathSound));
}

TEST_F(GruntTest, ItsSphereIsScaledUnlessItsSizeIsGiven)
{
    StartWith("object test_mite scaled Position=12,1,0 Scale=2,2,2\n"
              "object test_mite sized Position=15,1,0 ScaleCollisionWDH=0 CollisionWDH=0.7,1,0.9\n");
    struct Case {
        const char* name;
        float bodyRadius;
        float sphereRadius;
        float sphereHeight;
    };
    // Scale 2 doubles all three values: 0.45 to 0.9, 0.32 to 0.64 and 0.175 to 0.35. With a given
    // size the body takes its 0.7, while the sphere keeps the unscaled 0.32 and 0.175.
    for (const Case& c : {Case{"scaled", 0.9f, 0.64f, 0.35f}, Case{"sized", 0.7f, 0.32f, 0.175f}}) {
        AICharacterGrunt& mite = Mite(c.name);
        Vector3 size(0.0f, 0.0f, 0.0f);
        mite.GetPhysicsObject()->GetPrimitive()->GetSize(size);
        // GetSize gives the full width, so half of it is the radius.
        EXPECT_FLOAT_EQ(size.x * 0.5f, c.bodyRadius) << c.name;
        ASSERT_EQ(mite.GetCollisionSpheres().size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(mite.GetCollisionSpheres()[0].radius, c.sphereRadius) << c.name;
        EXPECT_FLOAT_EQ(mite.GetCollisionSpheres()[0].offset.y, c.sphereHeight) << c.name;
        EXPECT_TRUE(mite.IsOnGround()) << c.name;
    }
}

} // namespace
} // namespace hxTest
