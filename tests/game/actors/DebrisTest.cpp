/*
 * Checks the pools of debris shards: how large they are made, how a breakage takes shards from
 * them, and how shards come back. The fixture loads actors that name debris templates, and the
 * templates in turn name shard types. Breaking an actor unpauses shards, which fly, may fade, and
 * are then paused again in their pool. Tests compare the manager's own counts with the shards
 * found unpaused among the game's objects. Impact sounds, which share one throttle, are checked
 * against a clock moved by hand.
 */
#include "ActorRecords.h"
#include "GameFixture.h"

#include "Debris/Debris.h"
#include "Debris/DebrisTypeTemplate.h"
#include "Level/LevelServices.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace hxTest {
namespace {

using hxTools::NameId;

// Templates whose counts lie outside the 0..10 the schema gives them; each throws its own shard type.
struct OutOfRange {
    const char* debris;
    const char* shard;
    int32_t count;
    int32_t simultaneous;
    uint32_t pool;      // shards made at load
    std::size_t thrown; // shards one breakage throws
    const char* logged;
};
// Both counts are clamped to 0..10 before they are multiplied: 12 x 2 becomes 10 x 2 = 20, 4 x 11
// becomes 4 x 10 = 40, -2 x -3 becomes 0 x 0, and the last row becomes 10 x 10 = 100. A breakage
// throws the clamped number of shards, not the whole pool.
const OutOfRange kOutOfRange[] = {
    {"manyDebris", "shardC", 12, 2, 20u, 10u, "NumberShardsType1 12 is outside 0..10"},
    {"crowdedDebris", "shardD", 4, 11, 40u, 4u, "MaxSimultaneous 11 is outside 0..10"},
    // Two negatives would multiply into a positive pool.
    {"negativeDebris", "shardE", -2, -3, 0u, 0u, "NumberShardsType1 -2 is outside 0..10"},
    // The product overflows 32 bits.
    {"hugeDebris", "shardF", 0x10000000, 16, 100u, 10u, "NumberShardsType1 268435456 is outside 0..10"},
};

// Shard and debris types as a level's object-type file has them: "shardA" is shared by two
// templates, "shardB" fades at once.
hxTools::RecordFileWriter DebrisTypes()
{
    hxTools::RecordFileWriter types;
    hxTools::PropertyWriter shardA;
    shardA.F32("TimePeriodBeforeFlashing", 2.0f).F32("TimePeriodToFlash", 2.0f).S32("SoundType", 1);
    hxTools::PropertyWriter shardB;
    shardB.F32("TimePeriodBeforeFlashing", 1.0f).F32("TimePeriodToFlash", 0.0f);
    auto debrisType = [](const char* shard, int32_t count, int32_t simultaneous) {
        hxTools::PropertyWriter p;
        p.U32("DebrisType1", NameId(shard))
            .S32("NumberShardsType1", count)
            .S32("MaxSimultaneous", simultaneous)
            .F32("MinDebrisExplosionForce", 10.0f)
            .F32("MaxDebrisExplosionForce", 25.0f)
            .S32("DebrisExplosionType", DebrisTypeTemplate::kExternalExplosion);
        return p;
    };
    // The first type is good and still adds 1 x 1 to shardA's pool; the second names a class that
    // is no shard, which has to be refused without spoiling the first.
    hxTools::PropertyWriter broken = debrisType("shardA", 1, 1);
    broken.U32("DebrisType2", Actor::sClassId).S32("NumberShardsType2", 1);
    types.Add(NameId("shardA"), Debris::sClassId, shardA)
        .Add(NameId("shardB"), Debris::sClassId, shardB)
        .Add(NameId("crateDebris"), DebrisTypeTemplate::sClassId, debrisType("shardA", 4, 3))
        .Add(NameId("barrelDebris"), DebrisTypeTemplate::sClassId, debrisType("shardA", 1, 2))
        .Add(NameId("boxDebris"), DebrisTypeTemplate::sClassId, debrisType("shardB", 4, 3))
        .Add(NameId("brokenDebris"), DebrisTypeTemplate::sClassId, broken);
    // These shards reuse shardA's timings but have ids of their own, so each pool can be counted
    // apart from the shared one.
    for (const OutOfRange& odd : kOutOfRange)
        types.Add(NameId(odd.shard), Debris::sClassId, shardA)
            .Add(NameId(odd.debris), DebrisTypeTemplate::sClassId, debrisType(odd.shard, odd.count, odd.simultaneous));
    return types;
}

class DebrisTest : public GameFixture {
protected:
    void SetUp() override
    {
        StartLevelWorld();
        RoomRecords records;
        const std::pair<const char*, const char*> breakables[] = {{"crate", "crateDebris"},
                                                                  {"barrel", "barrelDebris"},
                                                                  {"box", "boxDebris"},
                                                                  {"broken", "brokenDebris"},
                                                                  {"odd", "noSuchDebris"}};
        // Actors stand 20 units apart, from x = 20 to 100, all above the floor added below, which
        // spans -200 to 200.
        float x = 0.0f;
        for (const auto& [name, debris] : breakables)
            records.Add(Actor::sClassId, name,
                        Placed(name, x += 20.0f, 5.0f).S32("PhysicsMode", 0).U32("DebrisTypeTemplate", NameId(debris)));
        const hxTools::RecordFileWriter types = DebrisTypes();
        LoadRoom(records.file, &types);
        ActivateRoom();
        AddStaticBox(Vector3(0.0f, -1.0f, 0.0f), Vector3(400.0f, 1.0f, 4.0f));
    }

    void Break(const char* name)
    {
        Actor* actor = Find<Actor>(name);
        // Shards are expected in flight as soon as Explode returns: several tests count them
        // without running a frame. The actor outlasts the call, so it can be broken repeatedly.
        actor->SetDebrisOrigin(actor->GetPosition() - Vector3(1.0f, 0.0f, 0.0f));
        actor->Explode(actor->GetPosition());
    }

    // The shards of a type now flying.
    std::vector<Debris*> InUse(const char* type)
    {
        std::vector<Debris*> shards;
        // Walks the object map instead of asking the manager, which gives the tests a second,
        // independent count. A shard in its pool is paused, so unpaused means flying. The class
        // check comes first because the cast depends on it.
        for (const auto& [id, object] : Objects().GetObjectMap())
            if (object->IsA(Debris::sClassId) && static_cast<Debris*>(object)->GetShardType() == NameId(type) &&
                !object->IsPaused())
                shards.push_back(static_cast<Debris*>(object));
        return shards;
    }
};

std::string ShardName(const char* type, int number)
{
    char name[64];
    // Has to match the names the manager gives its shards, which are numbered from 0 within a
    // type.
    std::snprintf(name, sizeof name, "ShardType_%08x_%d", NameId(type), number);
    return name;
}

TEST_F(DebrisTest, PoolsAreSizedByEveryTemplateThatNamesAShardType)
{
    // Pools add up over templates: crateDebris needs 4 x 3, barrelDebris 1 x 2 and brokenDebris 1
    // x 1, together 15.
    EXPECT_EQ(mpDebris->GetFreeCount(NameId("shardA")), 4u * 3u + 1u * 2u + 1u);
    EXPECT_EQ(mpDebris->GetFreeCount(NameId("shardB")), 12u);
    // Crate, barrel, box and broken. The missing template does not count, and the out-of-range
    // ones are named by no actor, so they are not made yet.
    EXPECT_EQ(mpDebris->GetTemplateCount(), 4u);
    // Asking for a known template again must not enlarge its pool.
    mpDebris->CreateDebrisType(NameId("crateDebris"), *Find<Actor>("crate"));
    EXPECT_EQ(mpDebris->GetTemplateCount(), 4u);
    EXPECT_EQ(mpDebris->GetFreeCount(NameId("shardA")), 15u);

    // Ids that make nothing, or make something else, are logged and leave no pool.
    EXPECT_TRUE(Logged("odd: DebrisTypeTemplate"));
    EXPECT_TRUE(Logged("makes a Actor, not the class it needs"));
    EXPECT_EQ(mpDebris->GetFreeCount(Actor::sClassId), 0u);

    // Shards exist before anything breaks: they wait paused, yet already stand on the list of
    // explodables.
    Debris* parked = Find<Debris>(ShardName("shardA", 0).c_str());
    ASSERT_NE(parked, nullptr);
    EXPECT_TRUE(parked->IsPaused());
    EXPECT_TRUE(Objects().FindList(Actor::kExplodableList)->Contains(parked->GetId()));
}

TEST_F(DebrisTest, CountsOutsideTheirRangeAreClampedAndLogged)
{
    Actor* crate = Find<Actor>("crate");
    for (const OutOfRange& odd : kOutOfRange) {
        // No actor names these templates, so they are made on demand; the crate just lends its
        // reference and position.
        mpDebris->CreateDebrisType(NameId(odd.debris), *crate);
        EXPECT_EQ(mpDebris->GetFreeCount(NameId(odd.shard)), odd.pool) << odd.debris;
        EXPECT_TRUE(Logged(odd.logged)) << odd.debris;
        DebrisSpawnRequest request;
        request.actor = hxGame::ObjectRef<Actor>(crate);
        request.debrisType = NameId(odd.debris);
        request.origin = crate->GetPosition() - Vector3(1.0f, 0.0f, 0.0f);
        mpDebris->SpawnDebris(request);
        EXPECT_EQ(InUse(odd.shard).size(), odd.thrown) << odd.debris;
    }
}

TEST_F(DebrisTest, ShardsFadeAfterTheirLifeAndParkAgain)
{
    Break("crate");
    ASSERT_EQ(InUse("shardA").size(), 4u);
    EXPECT_EQ(mpDebris->GetInUseCount(NameId("shardA")), 4u);
    // 180 frames are three seconds. shardA flies for two and fades for two, so it is one second
    // into its fade, at 0.5. Another 62 frames pass the four-second end by a small margin.
    GameFrame(180);
    // The pointer is kept past the shard's end, which works because the shard is parked and not
    // destroyed.
    Debris* shard = InUse("shardA").front();
    EXPECT_TRUE(shard->IsFading());
    EXPECT_NEAR(shard->GetFadeFraction(), 0.5f, 0.01f);
    GameFrame(62);
    EXPECT_TRUE(InUse("shardA").empty());
    EXPECT_EQ(mpDebris->GetFreeCount(NameId("shardA")), 15u);
    EXPECT_TRUE(shard->IsPaused());
}

TEST_F(DebrisTest, WithoutAFadeShardsParkAsSoonAsTheirLifeIsOver)
{
    Break("box");
    // The life of shardB is one second, or 60 frames; 58 and then 62 frames look just before and
    // just after it.
    GameFrame(58);
    ASSERT_EQ(InUse("shardB").size(), 4u);
    EXPECT_FALSE(InUse("shardB").front()->IsFading());
    GameFrame(4);
    EXPECT_TRUE(InUse("shardB").empty());
}

TEST_F(DebrisTest, AFourthBreakageInFlightThrowsNoShards)
{
    // Three breakages of four shards use up all 12. A fourth has to go without; it may not take
    // back shards that are still flying.
    for (int i = 0; i < 3; ++i)
        Break("box");
    EXPECT_EQ(InUse("shardB").size(), 12u);
    Break("box");
    EXPECT_EQ(InUse("shardB").size(), 12u);
    EXPECT_EQ(mpDebris->GetFreeCount(NameId("shardB")), 0u);
}

TEST_F(DebrisTest, KilledShardsAreParkedNotDestroyed)
{
    Break("crate");
    std::vector<Debris*> flying = InUse("shardA");
    ASSERT_EQ(flying.size(), 4u);
    // Two ways for a shard to end early: killed directly, or carried far out of the level. Both
    // give it back, so 2 fly and 15 - 2 = 13 are free.
    flying[0]->OnKill();
    flying[1]->SetPosition(Vector3(2000.0f, 0.0f, 0.0f));
    // Makes the body agree with the new position before the frame runs.
    flying[1]->PushTransformToBody();
    GameFrame();
    // Would remove a shard that had been destroyed, so finding it by name afterwards proves it was
    // parked.
    Objects().PurgeDeadObjects();
    EXPECT_EQ(InUse("shardA").size(), 2u);
    EXPECT_EQ(mpDebris->GetFreeCount(NameId("shardA")), 13u);
    EXPECT_NE(Find<Debris>(flying[1]->GetName()), nullptr);
}

TEST_F(DebrisTest, ImpactSoundsAreThrottledAcrossAllShards)
{
    LoadLevelSounds({47, 48, 49, 50, 51});
    struct Step {
        std::uint64_t wait;
        int32_t kind;
        int sound; // the positional entry heard, or -1
    };
    // Refused calls do not restart the wait: after the sound at 600 ms, calls 400 and 500 ms later
    // are refused and the one 600 ms later plays. The unknown kind does restart it, so a call 400
    // ms on is refused and one 200 ms after that is heard.
    const Step steps[] = {
        {0, 1, -1},   {600, 1, 48}, {400, 1, -1}, {100, 2, -1}, // exactly 500 ms is too soon
        {100, 5, 51}, {600, 6, -1}, // an unknown kind plays nothing but still waits its turn
        {400, 3, -1}, {200, 4, 50},
    };
    for (const Step& step : steps) {
        mpSoundClock->AdvanceMilliseconds(step.wait);
        EXPECT_EQ(mpDebris->PlayImpactSound(step.kind, Vector3(0.0f, 0.0f, 0.0f)), step.sound >= 0)
            << "after " << step.wait << " ms, kind " << step.kind;
        if (step.sound >= 0) {
            const auto [channel, volume] = PositionalSoundChannel(static_cast<std::uint32_t>(step.sound));
            EXPECT_GE(channel, 0) << "kind " << step.kind;
            EXPECT_FLOAT_EQ(volume, 0.5f) << "kind " << step.kind;
        }
    }
    // Without the level's sounds nothing plays, even when the throttle allows it.
    GetLevelServices().mpLevelSounds = nullptr;
    mpSoundClock->AdvanceMilliseconds(600);
    EXPECT_FALSE(mpDebris->PlayImpactSound(1, Vector3(0.0f, 0.0f, 0.0f)));
}

TEST_F(DebrisTest, LeavingARoomRecyclesAndClearingStartsOver)
{
    Break("crate");
    // Recycling parks flying shards and keeps pools and templates; Clear drops both, so a template
    // asked for afterwards has to be built anew.
    mpDebris->RecycleAllShards();
    EXPECT_TRUE(InUse("shardA").empty());
    EXPECT_EQ(mpDebris->GetFreeCount(NameId("shardA")), 15u);

    mpDebris->Clear();
    Objects().PurgeDeadObjects();
    EXPECT_EQ(mpDebris->GetTemplateCount(), 0u);
    // The last of shardA's 15 shards, numbered from 0.
    EXPECT_EQ(Find<Debris>(ShardName("shardA", 14).c_str()), nullptr);
    mpDebris->CreateDebrisType(NameId("boxDebris"), *Find<Actor>("box"));
    EXPECT_NE(Find<Debris>(ShardName("shardB", 0).c_str()), nullptr);
}

} // namespace
} // namespace hxTest
