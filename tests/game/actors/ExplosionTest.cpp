/*
 * Checks what an explosion does to the actors around it. The first tests build an ExplosionImpact
 * by hand and compare its falloff, force and impulse with worked numbers; the later ones set off
 * real blasts and look at who dies, who is pushed, what shields a target and what is left behind.
 * Actors in a blast may be destroyed or made while it runs, and a dead actor with a timer explodes
 * frames later, so checks are made both right after a blast and after further frames.
 */
#include "ActorRecords.h"
#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Debris/Debris.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "UI/Hud/ExplosionGauge.h"
#include "Objects/Light/Light.h"
#include "hxgame/Objects/ObjectManager.h"

#include <string>
#include <utility>

namespace hxTest {

// A victim that, while it takes damage, destroys its neighbour and makes a new explodable actor.
class MeddlingVictim : public Actor {
    HX_CLASS(MeddlingVictim)

public:
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override
    {
        // Takes the damage first, so the victim is dead by the usual rules before it changes the
        // set of actors the running blast is working through.
        Actor::TakeDamage(damage, kind, falloff);
        hxGame::ObjectManager& objects = *hxGame::GetObjectManager();
        objects.DestroyObjectByName("neighbour");
        hxGame::ObjectRef<hxGame::Object> made = objects.CreateObjectByName("Actor", "newcomer", 0);
        // The newcomer is made active at once, so being inactive cannot be the reason the blast
        // spares it.
        made.Get()->SetActive(1);
    }
};

HX_REGISTER_CLASS(MeddlingVictim, Actor, nullptr)

namespace {

// Static actors, so nothing falls while explosions are looked at; any blast that reaches one
// takes more than its health.
hxTools::PropertyWriter Still(const char* name, float x, float y)
{
    return Placed(name, x, y).S32("PhysicsMode", 0).F32("MaxExplosionDamage", 100.0f);
}

class ExplosionTest : public GameFixture {
protected:
    void SetUp() override { StartLevelWorld(); }

    void Load(const RoomRecords& records)
    {
        LoadRoom(records.file);
        ActivateRoom();
    }
};

TEST_F(ExplosionTest, ImpactsFallOffWithDistanceAndScaleByTargetAndSource)
{
    RoomRecords records;
    // The scale of 1.5 widens the bomb's radius to 3, where an unscaled bomb in the next test
    // reaches 2, and it multiplies the force as well.
    records.Add(Actor::sClassId, "bomb", Still("bomb", 0.0f, 0.0f).F32("ExplosionScale", 1.5f))
        .Add(Actor::sClassId, "near", Placed("near", 2.0f, 0.0f).F32("MaxExplosionDamage", 40.0f))
        .Add(Actor::sClassId, "edge", Still("edge", 3.5f, 0.0f))
        .Add(Actor::sClassId, "centre", Still("centre", 0.0f, 0.0f))
        .Add(Debris::sClassId, "shard", Still("shard", 2.0f, 0.0f));
    Load(records);
    const Actor& bomb = *Find<Actor>("bomb");
    ASSERT_EQ(bomb.GetExplosionRadius(), 3.0f);

    // The target is a unit box at x = 2, so its closest point is 1.5 away and the falloff is 1 -
    // 1.5 / 3 = 0.5. The force is 40 x 0.5 x 1.2 x 1.5 = 36. The impulse is 38 x 0.5 = 19 and
    // leaves out damage, power and scale.
    const ExplosionImpact near(bomb, Vector3(0.0f, 0.0f, 0.0f), *Find<Actor>("near"));
    ASSERT_TRUE(near.IsInRange());
    EXPECT_NEAR(near.GetFalloff(), 0.5f, 1e-6f); // closest point 1.5 of 3
    // The level's player, at its starting explosion level, lends every blast its power of 1.2.
    EXPECT_NEAR(near.GetForce(), 40.0f * 0.5f * 1.2f * 1.5f, 1e-4f);
    EXPECT_TRUE(Near(near.GetImpulse(), Vector3(19.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(near.IsFromPlayer());

    // The near face is at 3.5 - 0.5 = 3, and a distance equal to the radius already counts as out
    // of range.
    const ExplosionImpact edge(bomb, Vector3(0.0f, 0.0f, 0.0f), *Find<Actor>("edge"));
    EXPECT_FALSE(edge.IsInRange()) << "exactly at the radius";
    EXPECT_EQ(edge.GetForce(), 0.0f);

    // With no distance there is no direction to push in, so the full 38 goes straight up.
    const ExplosionImpact centre(bomb, Vector3(0.0f, 0.0f, 0.0f), *Find<Actor>("centre"));
    EXPECT_TRUE(Near(centre.GetImpulse(), Vector3(0.0f, 38.0f, 0.0f)));

    // At the same distance as the near actor, debris gets a hundredth of the push: 19 / 100 =
    // 0.19.
    const ExplosionImpact shard(bomb, Vector3(0.0f, 0.0f, 0.0f), *Find<Actor>("shard"));
    EXPECT_TRUE(Near(shard.GetImpulse(), Vector3(0.19f, 0.0f, 0.0f)));
}

TEST_F(ExplosionTest, ThePlayersPowerFillAndPushFactorShapeItsBlasts)
{
    RoomRecords records;
    records
        .Add(PlayerCharacter::sClassId, PlayerCharacter::kObjectName, Still(PlayerCharacter::kObjectName, 0.0f, 0.0f))
        .Add(Actor::sClassId, "bomb", Still("bomb", 0.0f, 0.0f))
        .Add(Actor::sClassId, "target", Placed("target", 1.5f, 0.0f).F32("MaxExplosionDamage", 10.0f));
    Load(records);
    PlayerCharacter* player = GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    // Level 4 gives power 1.8 and push factor 1.3; a half gauge halves the radius to 1.8.
    player->ForceExplosionLevel(4);
    player->GetExplosionGauge()->SetFill(0.5f);
    ASSERT_NEAR(player->GetExplosionPower(), 1.8f, 1e-6f);
    ASSERT_NEAR(player->GetExplosionRadius(), 1.8f, 1e-6f);
    const Actor& target = *Find<Actor>("target");

    const ExplosionImpact fromPlayer(*player, Vector3(0.0f, 0.0f, 0.0f), target);
    // About 0.444, which makes the force 10 x 0.444 x 1.8 x 0.5 = 4 and the push 38 x 0.444 x 1.3,
    // about 22. The half gauge counts twice in the force: through the smaller radius and as a
    // factor of its own.
    const float falloff = 1.0f - 1.0f / 1.8f; // the target's closest point is 1 from the centre
    EXPECT_TRUE(fromPlayer.IsFromPlayer());
    EXPECT_TRUE(fromPlayer.IsClose());
    EXPECT_NEAR(fromPlayer.GetForce(), 10.0f * falloff * 1.8f * 0.5f, 1e-4f);
    EXPECT_TRUE(Near(fromPlayer.GetImpulse(), Vector3(38.0f * falloff * 1.3f, 0.0f, 0.0f)));

    // Another source's blast still reads the player's power, but not the fill or push factor.
    const ExplosionImpact other(*Find<Actor>("bomb"), Vector3(0.0f, 0.0f, 0.0f), target);
    EXPECT_FALSE(other.IsFromPlayer());
    EXPECT_FALSE(other.IsClose());
    // The bomb's radius is 2 here, so the same closest point, 1 away, gives a falloff of 1 - 1 / 2
    // = 0.5.
    EXPECT_NEAR(other.GetForce(), 10.0f * 0.5f * 1.8f, 1e-4f);
    EXPECT_TRUE(Near(other.GetImpulse(), Vector3(19.0f, 0.0f, 0.0f)));
}

TEST_F(ExplosionTest, AWallOnEitherRayShieldsTheTarget)
{
    struct Case {
        const char* what;
        Vector3 wall;
        bool shielded;
    };
    // The bomb stands at (0, 0) and explodes at (0, 1.5); the target is at (1.5, 0).
    const Case cases[] = {
        {"open", Vector3(0.0f, -5.0f, 0.0f), false},
        {"across the ray from the bomb", Vector3(0.75f, 0.0f, 0.0f), true},
        {"across the ray from the centre", Vector3(0.75f, 0.75f, 0.0f), true},
    };
    RoomRecords records;
    // Cases stand 100 units apart, so a blast reaches no target but its own. The second loop
    // starts from 0 again to retrace the same places.
    float x = 0.0f;
    for (const Case& c : cases) {
        const std::string name = std::string("target ") + c.what;
        records
            .Add(Actor::sClassId, c.what,
                 Still(c.what, x, 0.0f).S32("ExplosionsCauseDamage", 1).S32("CollisionShape", 0))
            .Add(Actor::sClassId, (name).c_str(), Still(name.c_str(), x + 1.5f, 0.0f).F32("Health", 1.0f));
        x += 100.0f;
    }
    Load(records);
    x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddStaticBox(c.wall + Vector3(x, 0.0f, 0.0f), Vector3(0.2f, 0.2f, 4.0f), Actor::kBlockingTag);
        Find<Actor>(c.what)->Explode(Vector3(x, 1.5f, 0.0f));
        // The target's closest point, (1, 0.5), is about 1.41 from the centre, inside the radius
        // of 2. The falloff of 0.29 on a damage of 100 far exceeds its health of 1, so it survives
        // just when it is shielded.
        const Actor* target = Find<Actor>((std::string("target ") + c.what).c_str());
        EXPECT_EQ(target->IsDead(), c.shielded ? 0 : 1);
        x += 100.0f;
    }
}

TEST_F(ExplosionTest, UndestroyableActorsArePushedAndChainsRunThroughTheLevel)
{
    RoomRecords records;
    // The first blast reaches 2 units. The second actor's near face is 1 away and the third's 2.5,
    // so the third can be reached just by the second one's blast, which its timer holds back for
    // 0.1 s, or six frames.
    records.Add(Actor::sClassId, "first", Still("first", 0.0f, 0.0f).S32("ExplosionsCauseDamage", 1))
        .Add(
            Actor::sClassId, "second",
            Still("second", 1.5f, 0.0f).F32("Health", 1.0f).S32("ExplosionsCauseDamage", 1).F32("ExplosionTimer", 0.1f))
        .Add(Actor::sClassId, "third", Still("third", 3.0f, 0.0f).F32("Health", 1.0f))
        .Add(Actor::sClassId, "sturdy",
             Placed("sturdy", -1.5f, 0.0f)
                 .S32("CanBeDestroyed", 0)
                 .F32("Health", 1.0f)
                 .F32("MaxExplosionDamage", 50.0f));
    Load(records);
    // Cannot be destroyed, so its health stays at 1, but the blast still throws it to the left.
    Actor* sturdy = Find<Actor>("sturdy");
    Find<Actor>("first")->Die();
    GameFrame();
    EXPECT_EQ(Find<Actor>("first"), nullptr);
    ASSERT_NE(Find<Actor>("second"), nullptr);
    EXPECT_TRUE(Find<Actor>("second")->IsDead());
    EXPECT_FALSE(Find<Actor>("third")->IsDead()) << "out of the first one's reach";
    EXPECT_EQ(sturdy->GetHealth(), 1.0f);
    Vector3 v(0.0f, 0.0f, 0.0f);
    sturdy->GetPhysicsObject()->GetLinearVelocity(v);
    EXPECT_LT(v.x, -4.0f);

    GameFrame(6); // the second one's timer runs out, and the third one follows
    EXPECT_EQ(Find<Actor>("second"), nullptr);
    // One more frame for the third actor, killed by the second one's blast, to be removed.
    GameFrame();
    EXPECT_EQ(Find<Actor>("third"), nullptr);
}

TEST_F(ExplosionTest, VictimsMayDestroyAndMakeExplodablesMidBlast)
{
    RoomRecords records;
    records.Add(Actor::sClassId, "bomb", Still("bomb", 0.0f, 0.0f).S32("ExplosionsCauseDamage", 1))
        .Add(MeddlingVictim::sClassId, "victim", Still("victim", 1.0f, 0.0f))
        .Add(Actor::sClassId, "neighbour", Still("neighbour", -1.0f, 0.0f).F32("Health", 100.0f));
    Load(records);
    // During this call the victim has its neighbour destroyed and adds another explodable, so the
    // blast must cope with its set of targets changing under it.
    Find<Actor>("bomb")->Explode(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Find<Actor>("victim")->IsDead());
    ASSERT_NE(Find<Actor>("newcomer"), nullptr);
    EXPECT_EQ(Find<Actor>("newcomer")->IsDead(), 0) << "made during the blast, not reached by it";
    // The neighbour's removal is checked after a frame, when the destruction asked for mid-blast
    // has to be complete.
    GameFrame();
    EXPECT_EQ(Find<Actor>("neighbour"), nullptr);
}

TEST_F(ExplosionTest, BodilessActorsStillExplode)
{
    RoomRecords records;
    records
        .Add(Actor::sClassId, "bomb",
             Still("bomb", 0.0f, 0.0f).S32("ExplosionsCauseDamage", 1).S32("CollisionShape", 9))
        .Add(Actor::sClassId, "target", Still("target", 1.0f, 0.0f));
    Load(records);
    // The wall stands squarely between the two and would shield the target if rays were cast.
    AddStaticBox(Vector3(0.5f, 0.0f, 0.0f), Vector3(0.2f, 4.0f, 4.0f), Actor::kBlockingTag);
    Find<Actor>("bomb")->Explode(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Find<Actor>("target")->IsDead()) << "without a body there is no sight test";
}

TEST_F(ExplosionTest, EachActorHasOneExplosionLightAtATime)
{
    // At 63 characters the name leaves no room for the light's "_el" ending, so the light's name
    // would be the same as its owner's.
    const std::string longName(63, 'x');
    RoomRecords records;
    records.Add(Actor::sClassId, "lamp", Still("lamp", 0.0f, 0.0f).U32("ExplosionLight", Light::sClassId))
        .Add(Actor::sClassId, "brief",
             Still("brief", 10.0f, 0.0f).U32("ExplosionLight", Light::sClassId).F32("ExplosionLightDuration", 0.5f))
        .Add(Actor::sClassId, longName.c_str(),
             Still(longName.c_str(), 20.0f, 0.0f).U32("ExplosionLight", Light::sClassId))
        .Add(Actor::sClassId, "wrong", Still("wrong", 30.0f, 0.0f).U32("ExplosionLight", Actor::sClassId))
        .Add(Actor::sClassId, "unknown", Still("unknown", 40.0f, 0.0f).U32("ExplosionLight", 0x1234u));
    Load(records);
    const int before = Objects().GetNumObjects();
    Actor* lamp = Find<Actor>("lamp");
    lamp->Explode(Vector3(1.0f, 2.0f, 0.0f));
    // The light from the first blast is still there, so this one neither makes another nor moves
    // the old one: the object count rises by one and the position stays (1, 2).
    lamp->Explode(Vector3(5.0f, 5.0f, 0.0f));
    Light* light = Find<Light>("lamp_el");
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(Near(light->GetPosition(), Vector3(1.0f, 2.0f, 0.0f)));
    // The light belongs to the room, not to the actor that exploded.
    EXPECT_EQ(light->GetParent().GetId(), mRoom.GetId());
    EXPECT_EQ(Objects().GetNumObjects(), before + 1);

    // A light with a lifetime ends itself, and the next explosion makes another.
    Find<Actor>("brief")->Explode(Vector3(10.0f, 0.0f, 0.0f));
    ASSERT_NE(Find<Light>("brief_el"), nullptr);
    // Half a second is 30 frames; one more takes the light past its end.
    GameFrame(31);
    EXPECT_EQ(Find<Light>("brief_el"), nullptr);
    Find<Actor>("brief")->Explode(Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_NE(Find<Light>("brief_el"), nullptr);

    // A name cut to its owner's makes nothing; ids of other classes or of nothing are logged.
    const int settled = Objects().GetNumObjects();
    Find<Actor>(longName.c_str())->Explode(Vector3(20.0f, 0.0f, 0.0f));
    Find<Actor>("wrong")->Explode(Vector3(30.0f, 0.0f, 0.0f));
    Find<Actor>("unknown")->Explode(Vector3(40.0f, 0.0f, 0.0f));
    // An object made and then refused would still be counted until it is purged.
    Objects().PurgeDeadObjects();
    EXPECT_EQ(Objects().GetNumObjects(), settled);
    EXPECT_TRUE(Logged("wrong: ExplosionLight"));
    EXPECT_TRUE(Logged("unknown: ExplosionLight 00001234 makes no object"));
}

TEST_F(ExplosionTest, BreakingWakesTheBodiesStrictlyWithinItsRadius)
{
    RoomRecords records;
    records.Add(Actor::sClassId, "crate", Still("crate", 0.0f, 0.5f));
    for (const auto& [name, x] : {std::pair{"near", 2.9f}, {"edge", 3.0f}, {"far", 5.0f}})
        records.Add(Actor::sClassId, name, Placed(name, x, 0.5f));
    Load(records);
    AddStaticBox(Vector3(0.0f, -0.5f, 0.0f), Vector3(20.0f, 1.0f, 4.0f));
    // Resting bodies fall asleep once they have been still for a while.
    GameFrame(240);
    // The distance is taken to a body's centre, not to its closest point: "edge" has its near face
    // 2.5 away, yet it stays asleep because its centre is exactly 3 away.
    const char* const names[] = {"near", "edge", "far"};
    // Unless the bodies are asleep first, finding one awake later would prove nothing.
    for (const char* name : names)
        ASSERT_FALSE(Find<Actor>(name)->GetPhysicsObject()->IsActive()) << name;

    Find<Actor>("crate")->WakeNearbyBodies(3.0f);
    const bool awake[] = {true, false, false};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Find<Actor>(names[i])->GetPhysicsObject()->IsActive(), awake[i]) << names[i];
}

TEST_F(ExplosionTest, BreakingObjectsLeaveOnePropBehind)
{
    RoomRecords records;
    records.Add(Actor::sClassId, "gen", Still("gen", 4.0f, 1.0f));
    Load(records);
    Actor* gen = Find<Actor>("gen");
    // Zero is returned when no prop is made: for an id of zero, for a class that cannot stand in a
    // room, and below when the prop's name is already in use.
    EXPECT_EQ(gen->SpawnAddProp(0), 0u);
    EXPECT_EQ(gen->SpawnAddProp(Room::sClassId), 0u) << "a room is no map object";
    EXPECT_TRUE(Logged("gen: AddProp"));
    Objects().PurgeDeadObjects(); // the refused room holds its name until the frame ends
    // On success the id of the new actor comes back; it is active, stands where its maker stands
    // and is listed in the room.
    const uint32_t prop = gen->SpawnAddProp(Actor::sClassId);
    Actor* made = Find<Actor>("gen_AddProp");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetId(), prop);
    EXPECT_TRUE(made->IsActive());
    EXPECT_TRUE(Near(made->GetPosition(), Vector3(4.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(mRoom->GetObjectList()->Contains(prop));
    EXPECT_EQ(gen->SpawnAddProp(Actor::sClassId), 0u) << "the name is taken";
}

} // namespace
} // namespace hxTest
