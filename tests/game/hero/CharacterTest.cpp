// The character base: facing and timed turns, collision spheres, joints and probes.
#include "HeroFixture.h"

#include "Characters/CharacterUtils.h"
#include "Characters/CollisionProbes.h"
#include "hxgame/Objects/ObjectManager.h"

#include <cmath>

namespace hxTest {
namespace {

constexpr float kPi = Character::kPi;

class CharacterTest : public HeroFixture {
protected:
    Character& Make(const char* name)
    {
        auto* made = static_cast<Character*>(Objects().CreateNamedObject(Character::sClassId, name, 0).GetPointer());
        EXPECT_NE(made, nullptr);
        return *made;
    }
};

TEST_F(CharacterTest, ATimedTurnToTheLeftPassesThroughZeroAndEndsOnTheLeftYaw)
{
    Character& c = Make("walker");
    ASSERT_EQ(c.GetFacing(), 1);
    ASSERT_EQ(c.GetModelYaw(), kPi * 0.5f);
    c.SetFacing(-1, true, 3.0f * kPi * 0.5f, kPi * 0.5f);
    // pi of turn at pi per second: a second's turn.
    for (int i = 0; i < 54; ++i)
        c.UpdateTurn(1.0f / 60.0f);
    EXPECT_TRUE(c.IsTurning());
    EXPECT_EQ(c.GetFacing(), 1);
    EXPECT_GT(c.GetModelYaw(), 3.0f * kPi * 0.5f) << "wrapped to just under 2 pi";
    // The same target again neither restarts nor cancels the turn, nor changes the yaws.
    c.SetFacing(-1, false, 1.0f, 2.0f);
    EXPECT_TRUE(c.IsTurning());
    for (int i = 0; i < 8; ++i)
        c.UpdateTurn(1.0f / 60.0f);
    EXPECT_FALSE(c.IsTurning());
    EXPECT_EQ(c.GetFacing(), -1);
    EXPECT_EQ(c.GetModelYaw(), 3.0f * kPi * 0.5f);

    // An untimed turn sets the yaw at once and cancels a running one.
    c.SetFacing(1, true, 3.0f * kPi * 0.5f, kPi * 0.5f);
    c.UpdateTurn(1.0f / 60.0f);
    c.SetFacing(-1, false, 3.0f, 1.0f);
    EXPECT_FALSE(c.IsTurning());
    EXPECT_EQ(c.GetFacing(), -1);
    EXPECT_EQ(c.GetModelYaw(), 3.0f);
}

TEST_F(CharacterTest, SpheresAnswerClosestPointsAndOverlaps)
{
    Character& c = Make("walker");
    ASSERT_EQ(c.GetCollisionSpheres().size(), 1u) << "one sphere of half the x scale by default";
    EXPECT_EQ(c.GetCollisionSpheres()[0].radius, 0.5f);
    c.SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    c.GetCollisionSpheres() = {{0.5f, Vector3(-1.0f, 0.0f, 0.0f)}, {0.5f, Vector3(1.0f, 0.0f, 0.0f)}};

    struct Case {
        Vector3 query;
        Vector3 closest;
    };
    const Case cases[] = {
        {{10.0f, 3.0f, 0.0f}, {11.0f - 0.5f / std::sqrt(10.0f), 1.5f / std::sqrt(10.0f), 0.0f}}, // a tie: the later
        {{5.0f, 0.0f, 0.0f}, {8.5f, 0.0f, 0.0f}},
        {{9.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 0.0f}}, // at a sphere's centre: the centre
    };
    for (const Case& k : cases) {
        const Vector3 p = c.GetClosestPoint(k.query);
        EXPECT_NEAR(p.x, k.closest.x, 1e-5f) << k.query.x;
        EXPECT_NEAR(p.y, k.closest.y, 1e-5f) << k.query.x;
    }
    EXPECT_TRUE(c.SphereOverlapsCollisionSpheres(Sphere{Vector3(12.0f, 0.0f, 5.0f), 0.5f})) << "touching, z ignored";
    EXPECT_FALSE(c.SphereOverlapsCollisionSpheres(Sphere{Vector3(12.1f, 0.0f, 0.0f), 0.5f}));
    Character& other = Make("other");
    other.SetPosition(Vector3(12.0f, 0.0f, 0.0f));
    EXPECT_TRUE(CollisionSpheresOverlap(c, other));
    other.SetPosition(Vector3(12.01f, 0.0f, 0.0f));
    EXPECT_FALSE(CollisionSpheresOverlap(c, other));
}

TEST_F(CharacterTest, AJointTheSkeletonLacksIs666AndGivesTheCharactersOwnTransform)
{
    Character& bare = Make("bare");
    bare.SetPosition(Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(bare.FindJoint("Vr_Head"), Character::kNoJoint) << "no model";
    for (int32_t joint : {Character::kNoJoint, -1, 0}) {
        const Matrix44 m = bare.GetJointTransform(joint);
        EXPECT_EQ(m.GetTranslation().x, 3.0f) << joint;
        EXPECT_EQ(m.GetTranslation().y, 4.0f) << joint;
    }
    // The test level carries no model of the hero: its head is where the hero is.
    EXPECT_EQ(Hero().GetJointTransform(Hero().GetHeadJoint()).GetTranslation().x, Hero().GetPosition().x);
}

TEST_F(CharacterTest, AProbeQueriesTheWorldOncePerOrigin)
{
    hxCollision::RayTest down(0.0f, 0.0f, 0.0f, -2.0f, PlayerCharacter::kPlayerGroup, PlayerCharacter::kPlayerMask);
    down.SetOrigin(Vector3(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(down.IsHit());
    EXPECT_NE(down.GetHitObject(), nullptr);
    EXPECT_FALSE(down.IsHitInGroup(0));
    EXPECT_TRUE(down.IsHitInGroup(0xFFFF));
    // The answer stays until the origin is set again.
    down.SetOrigin(Vector3(0.0f, 1.0f, 0.0f));
    down.IsHit();
    hxCollision::RayTest& same = down;
    same.SetOrigin(Vector3(0.0f, 50.0f, 0.0f));
    EXPECT_FALSE(same.IsHit());

    // The hero's probe that stands it on the floor hits; its head room probe does not.
    EXPECT_TRUE(Hero().GetSweepProbe(PlayerCharacter::kProbeDown)->IsHit());
    EXPECT_FALSE(Hero().GetSweepProbe(PlayerCharacter::kProbeHead)->IsHit());
}

TEST_F(CharacterTest, AProbeScaledByTheFrameTimeSweepsTheFramesShareAndNothingWhilePaused)
{
    // The hero's body swept toward the wall (x 18) from 0.6 short of it.
    hxPhysics::IPhysicsObject* body = Hero().GetPhysicsObject();
    const Vector3 right(1.0f, 0.0f, 0.0f);
    const Vector3 origin(18.0f - 0.5f * PlayerCharacter::kWidth - 0.6f, 1.0f, 0.0f);
    struct Case {
        float motion;
        bool scaled;
        bool paused;
        bool hit;
    };
    const Case cases[] = {{6.0f, false, false, true},
                          {6.0f, true, false, false}, // 0.1 a frame
                          {60.0f, true, false, true},
                          {60.0f, true, true, false}};
    for (const Case& c : cases) {
        hxCollision::SweepTest probe(right * c.motion, &body, &right, -0.7f, 0);
        probe.SetScaleByFrameTime(c.scaled);
        app->SetPaused(c.paused ? 1 : 0);
        probe.SetOrigin(origin);
        EXPECT_EQ(probe.IsHit(), c.hit) << c.motion << " " << c.scaled << " " << c.paused;
    }
    app->SetPaused(0);
}

TEST(CharacterUtilsTest, ApproachValueStepsAndLandsOnTheTarget)
{
    struct Case {
        float target, value, step, result;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.25f, 0.25f}, {-1.0f, 0.0f, 0.25f, -0.25f}, {0.1f, 0.0f, 0.25f, 0.1f}, {1.0f, 0.5f, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        float v = c.value;
        ApproachValue(c.target, v, c.step);
        EXPECT_EQ(v, c.result) << c.target << " " << c.value << " " << c.step;
    }
    const char* names[4] = {};
    ASSERT_EQ(GetModelEffectParamNames(names), 4);
    EXPECT_STREQ(names[0], "AdditiveColour");
    EXPECT_STREQ(names[3], "DiffuseTint");
}

} // namespace
} // namespace hxTest
