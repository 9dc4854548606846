// Projectiles in flight: what ends them, one-way platforms, the missile's turn and the hero's blast.
#include "WeaponFixture.h"

#include "../actors/ActorRecords.h"
#include "Managers/ParticleManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hxTest {
namespace {

// Speeds here feed numbers further down: 10 units a second is a sixth of a unit a frame, and a
// deflected 5 becomes 7.5. plain_gun names no ProjectileType, so it fires the template's default.
const char kGuns[] = R"(type laser_gun WeaponTemplate ProjectileType=0 ProjectileSpeed=10
type beam_gun WeaponTemplate ProjectileType=1 ProjectileSpeed=10
type plain_gun WeaponTemplate ProjectileSpeed=10
type missile_gun WeaponTemplate ProjectileType=2 ProjectileSpeed=5
type rocket_gun WeaponTemplate ProjectileType=3 ProjectileSpeed=5
type mortar_gun WeaponTemplate ProjectileType=4 ProjectileSpeed=5
)";

class ProjectileTest : public WeaponFixture {
protected:
    // One gunner for each gun, none of them firing by itself.
    void StartGuns(const std::string& objects = {})
    {
        // The gunner called laser gets laser_gun and so on, so a test passes Shoot the bare word.
        // They stand away at x -18 with Firing=0, and shots come from Shoot alone.
        std::string gunners;
        for (const char* gun : {"laser", "beam", "plain", "missile", "rocket", "mortar"})
            gunners += std::string("object Gunner ") + gun + " Position=-18,8,0 Firing=0 WeaponType=" + gun + "_gun\n";
        StartWeapons(kGuns + gunners + objects);
        Frame(30);
    }

    // The frames until the projectile is gone, and whether it was seen dying on the way.
    struct End {
        int frames = 0;
        bool sawDying = false;
    };
    // Takes a name and not a reference, since the projectile may go during the loop. It also
    // returns at the limit, so a caller must still check the fate.
    End RunToEnd(const std::string& name, int limit = 120)
    {
        End end;
        while (end.frames < limit && FateOf(name) != Fate::kGone) {
            // Sampled before the frame runs: a projectile that goes from flying to gone within one
            // update leaves this false.
            end.sawDying = end.sawDying || FateOf(name) == Fate::kDying;
            Frame();
            ++end.frames;
        }
        return end;
    }

    // Radians in the x-y plane, from -pi to pi, so a difference of two headings has to be wrapped.
    static float Heading(const Projectile& shot) { return std::atan2(shot.GetVelocity().y, shot.GetVelocity().x); }
};

TEST_F(ProjectileTest, ALaserMeetingAGroupFourBodyEndsInThatUpdateAndOnTheFloorInTheNext)
{
    StartGuns("object Crate crate Position=-5,0.5,0");
    struct Case {
        const char* gun;
        const char* what;
        Vector3 from, to;
        bool sameUpdate;
    };
    // The plain gun at the same crate is the control: it is seen dying first, so ending within the
    // update belongs to the two laser types.
    const Case cases[] = {
        {"laser", "a crate", {-9.0f, 0.5f, 0.0f}, {-5.0f, 0.5f, 0.0f}, true},
        {"beam", "a crate", {-9.0f, 0.5f, 0.0f}, {-5.0f, 0.5f, 0.0f}, true},
        {"laser", "the floor", {-12.0f, 2.0f, 0.0f}, {-12.0f, -1.0f, 0.0f}, false},
        {"plain", "a crate", {-9.0f, 0.5f, 0.0f}, {-5.0f, 0.5f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        const std::string name = Shoot(c.gun, c.from, c.to)->GetName();
        const End end = RunToEnd(name);
        EXPECT_EQ(FateOf(name), Fate::kGone) << c.gun << " at " << c.what;
        EXPECT_EQ(end.sawDying, !c.sameUpdate) << c.gun << " at " << c.what;
    }
}

TEST_F(ProjectileTest, AOneWayPlatformStopsOnlyWhatFallsOntoIt)
{
    StartGuns();
    const std::string rising = Shoot("plain", Vector3(4.0f, 1.5f, 0.0f), Vector3(4.0f, 10.0f, 0.0f))->GetName();
    const std::string falling = Shoot("plain", Vector3(4.5f, 6.0f, 0.0f), Vector3(4.5f, 0.0f, 0.0f))->GetName();
    // A third of a second at 10 units a second: each would cross the platform's top at 3.25.
    float lowest = 6.0f;
    for (int i = 0; i < 20; ++i) {
        // The fate is checked first because the lookup by name needs a projectile that is still
        // there. The last height read before it goes is what counts.
        if (FateOf(falling) != Fate::kGone)
            lowest = std::min(lowest, Get<Projectile>(falling.c_str()).GetPosition().y);
        Frame();
    }
    EXPECT_EQ(FateOf(falling), Fate::kGone);
    // 3.0 lies between the top at 3.25 and the 2.7 of an unhindered fall.
    EXPECT_GT(lowest, 3.0f) << "stopped on the platform";
    ASSERT_EQ(FateOf(rising), Fate::kFlying);
    EXPECT_GT(Get<Projectile>(rising.c_str()).GetPosition().y, 4.0f) << "through the platform";
}

TEST_F(ProjectileTest, AMissileFiredAwayFromTheHeroTurnsTowardHimNoFasterThanTheCap)
{
    StartGuns();
    // Clear of the platform.
    PutHero(-8.0f);
    Frame(30);
    const Vector3 hero = Hero().GetPosition();
    // The most it may turn in a frame: 2.5 right angles a second is 225 degrees, or 3.75 degrees
    // (0.065 radians) in a sixtieth of a second.
    const float cap = 2.5f * 1.5707964f * kFrameTime;
    struct Case {
        const char* what;
        Vector3 offset; // of the start from the hero
        Vector3 aim;    // of the target from the start
    };
    // The first starts 180 degrees off the way to the hero, where neither side is nearer; the
    // second starts 135 degrees off.
    const Case cases[] = {{"straight away", {3.0f, 2.0f, 0.0f}, {3.0f, 2.0f, 0.0f}},
                          {"away at an angle", {3.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        const Vector3 start = hero + c.offset;
        hxGame::ObjectRef<Projectile> ref = Shoot("missile", start, start + c.aim);
        Projectile& shot = *ref.Get();
        float heading = Heading(shot);
        for (int i = 0; i < 20; ++i) {
            // Measured before the frame, as this is the angle the coming update has to work with.
            const Vector3 toHero = Hero().GetPosition() - shot.GetPosition();
            // Rounding can push the dot product of two unit vectors just past 1, where acos gives
            // NaN, hence the clamp.
            const float error =
                std::acos(std::clamp(Dot(Normalise(shot.GetVelocity()), Normalise(toHero)), -1.0f, 1.0f));
            Frame();
            // The remainder wraps the step across pi: from 3.13 to -3.10 the plain difference is
            // -6.23, but the turn is 0.05.
            const float turn = std::abs(std::remainder(Heading(shot) - heading, 6.2831855f));
            heading = Heading(shot);
            EXPECT_LE(turn, cap + 1e-5f) << c.what << " frame " << i;
            // More than a right angle off, it turns at the cap.
            if (error > 1.5707964f + 0.05f) {
                EXPECT_NEAR(turn, cap, 1e-4f) << c.what << " frame " << i;
            }
        }
        // Turning must change the direction and leave the speed at the gun's 5.
        EXPECT_NEAR(Length(shot.GetVelocity()), 5.0f, 1e-4f) << c.what;
        shot.Discard();
    }
}

TEST_F(ProjectileTest, TheHerosBlastWithinFourUnitsDeflectsAndAtFourDestroys)
{
    StartGuns();
    enum class Outcome { kDeflected, kDestroyed, kUntouched };
    struct Case {
        const char* gun;
        float heroDistance; // to the left of the projectile
        Outcome outcome;
        Vector3 direction; // after a deflection
    };
    // Deflection sends the projectile straight away from the hero, who stands to its left, hence
    // +x. At distance 0 there is no such direction and up is expected. Exactly 4 already counts as
    // outside.
    const Case cases[] = {
        {"missile", 3.9f, Outcome::kDeflected, {1.0f, 0.0f, 0.0f}},
        {"rocket", 3.9f, Outcome::kDeflected, {1.0f, 0.0f, 0.0f}},
        {"mortar", 3.9f, Outcome::kDeflected, {1.0f, 0.0f, 0.0f}},
        {"missile", 0.0f, Outcome::kDeflected, {0.0f, 1.0f, 0.0f}},
        {"missile", 4.0f, Outcome::kDestroyed, {}},
        {"rocket", 4.0f, Outcome::kDestroyed, {}},
        // The laser types take no damage; the detonation's own walk ends them.
        {"laser", 3.9f, Outcome::kUntouched, {}},
    };
    const Vector3 at(5.0f, 3.0f, 0.0f);
    for (const Case& c : cases) {
        // Aimed up and to the left, which matches none of the expected directions, so a blast that
        // left the direction alone would show.
        hxGame::ObjectRef<Projectile> ref = Shoot(c.gun, at, at + Vector3(-1.0f, 1.0f, 0.0f));
        Projectile& shot = *ref.Get();
        const std::string name = shot.GetName();
        // The blast is centred on the projectile in each case; what varies is how far away the
        // hero stands.
        Hero().SetPosition(at - Vector3(c.heroDistance, 0.0f, 0.0f));
        Hero().Explode(at);
        // No frame has run since the blast, so this sees what Explode did by itself.
        EXPECT_EQ(shot.IsDeflected(), c.outcome == Outcome::kDeflected) << c.gun << " at " << c.heroDistance;
        EXPECT_EQ(FateOf(name), c.outcome == Outcome::kDestroyed ? Fate::kDying : Fate::kFlying)
            << c.gun << " at " << c.heroDistance;
        if (c.outcome == Outcome::kDeflected) {
            EXPECT_FLOAT_EQ(shot.GetSpeed(), 7.5f) << c.gun;
            EXPECT_TRUE(Near(shot.GetDirection(), c.direction)) << c.gun << " at " << c.heroDistance;
            EXPECT_TRUE(Near(shot.GetVelocity(), c.direction * 7.5f)) << c.gun << " at " << c.heroDistance;
            // A deflected missile homes no more.
            Frame(5);
            EXPECT_TRUE(Near(shot.GetDirection(), c.direction)) << c.gun << " at " << c.heroDistance;
        }
        shot.Discard();
        PutHero(0.0f);
        Frame(10);
        EXPECT_EQ(FateOf(name), Fate::kGone) << c.gun << " at " << c.heroDistance;
    }
}

// Order matters: the first hit puts the hero in the state that lets the second shot through.
TEST_F(ProjectileTest, AProjectileTouchingTheHeroHitsHimAndEndsAndPassesHimWhileHeIsStunned)
{
    StartGuns();
    const Vector3 hero = Hero().GetPosition();
    const std::string first = Shoot("plain", hero - Vector3(4.0f, 0.0f, 0.0f), hero)->GetName();
    EXPECT_TRUE(RunToEnd(first).sawDying);
    EXPECT_TRUE(Hero().IsInvulnerable());
    const std::string second =
        Shoot("plain", hero - Vector3(4.0f, 0.0f, 0.0f), hero + Vector3(4.0f, 0.0f, 0.0f))->GetName();
    // 40 frames carry the shot 6.67 units, from 4 left of the hero to about 2.67 right of him.
    Frame(40);
    ASSERT_EQ(FateOf(second), Fate::kFlying);
    EXPECT_GT(Get<Projectile>(second.c_str()).GetPosition().x, hero.x + 1.0f);
}

TEST_F(ProjectileTest, WithoutAHeroAMissileFliesStraightTouchesNothingAndABlastEndsIt)
{
    StartGuns();
    // Starts at the platform's centre and flies up out of it. The missile is made while the hero
    // still lives, so it has to cope with losing him in flight.
    hxGame::ObjectRef<Projectile> ref = Shoot("missile", Vector3(4.0f, 3.0f, 0.0f), Vector3(5.0f, 4.0f, 0.0f));
    Projectile& shot = *ref.Get();
    const std::string name = shot.GetName();
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Frame(10);
    ASSERT_EQ(GetPlayerCharacter(), nullptr);
    ASSERT_EQ(FateOf(name), Fate::kFlying);
    EXPECT_TRUE(Near(shot.GetDirection(), Normalise(Vector3(1.0f, 1.0f, 0.0f))));
    Blast(shot.GetPosition().x, shot.GetPosition().y);
    // With no hero to measure a distance from, the blast destroys and does not deflect.
    EXPECT_FALSE(shot.IsDeflected());
    EXPECT_EQ(FateOf(name), Fate::kDying);
}

TEST_F(ProjectileTest, AMissileAtRestOrAtTheHeroDoesNotTurn)
{
    StartGuns("type still_gun WeaponTemplate ProjectileType=2\n"
              "object Gunner still Position=-18,8,0 Firing=0 WeaponType=still_gun");
    const Vector3 hero = Hero().GetPosition();
    struct Case {
        const char* gun;
        Vector3 from, to;
    };
    // Two cases without a usable angle: a missile with no velocity has no heading, and one on top
    // of the hero has no direction to him.
    const Case cases[] = {{"still", {4.0f, 5.0f, 0.0f}, {4.0f, 6.0f, 0.0f}},
                          {"missile", hero, hero + Vector3(0.0f, 1.0f, 0.0f)}};
    for (const Case& c : cases) {
        hxGame::ObjectRef<Projectile> shot = Shoot(c.gun, c.from, c.to);
        const Vector3 velocity = shot->GetVelocity();
        Frame();
        EXPECT_TRUE(Near(shot->GetVelocity(), velocity)) << c.gun;
        // For the resting missile the velocity check alone proves little, as zero stays zero; the
        // direction must hold as well.
        EXPECT_TRUE(Near(shot->GetDirection(), Vector3(0.0f, 1.0f, 0.0f))) << c.gun;
        shot->Discard();
    }
}

TEST_F(ProjectileTest, ADeadParticleManagerIsNotAskedForParticles)
{
    StartGuns();
    const std::string name = Shoot("laser", Vector3(-12.0f, 2.0f, 0.0f), Vector3(-12.0f, -1.0f, 0.0f))->GetName();
    Objects().DestroyObjectByName(ParticleManager::kObjectName);
    // Drops what was logged up to here, so that a mention of the manager can only come from the
    // laser's end.
    app->mLines.clear();
    RunToEnd(name);
    EXPECT_EQ(FateOf(name), Fate::kGone);
    EXPECT_FALSE(Logged("ParticleManager")) << "a dead manager would load its pools again";
}

} // namespace
} // namespace hxTest
