/*
 * Turns the breaking of an actor into flying shards. RegisterPools has to run first: it stores the
 * manager and asks it for enough shards of each kind to cover the allowed number of breakages at
 * once. Spawn then goes through the same kinds and LaunchShards takes shards from that manager,
 * scatters them over the actor and pushes them. Both paths clamp the counts in the same way, so a
 * single breakage asks for no more than its share of the pool.
 */
#include "Debris/DebrisTypeTemplate.h"

#include "Debris/Debris.h"
#include "Managers/DebrisManager.h"
#include "hxcore/Application.h"
#include "hxcore/Random.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

#include <algorithm>

HX_REGISTER_CLASS(DebrisTypeTemplate, hxGame::Object, "Visible")
HX_REGISTER_PROPERTIES(DebrisTypeTemplate)

namespace {

// Scales the force properties down to launch speeds: the defaults 10 to 25 become 0.1 to 0.25.
constexpr float kForceScale = 0.01f;

const char* const kCountNames[] = {"NumberShardsType1", "NumberShardsType2", "NumberShardsType3", "NumberShardsType4",
                                   "NumberShardsType5"};

// The file's values are stored as read; beyond the schema's range they would overflow the pool size or
// make pools and launch loops of billions.
int32_t LimitedCount(int32_t count) { return std::clamp(count, 0, DebrisTypeTemplate::kMaxCount); }

// Logs when the clamp changes a value, for example 12 to 10. RegisterPools uses this overload,
// while Spawn uses the quiet one so that the message is not repeated with each breakage.
int32_t LimitedCount(const hxGame::Object& owner, const char* property, int32_t count)
{
    const int32_t limited = LimitedCount(count);
    if (limited != count)
        hxCore::Print("%s: %s %d is outside 0..%d, %d used\n", owner.GetName(), property, count,
                      DebrisTypeTemplate::kMaxCount, limited);
    return limited;
}

} // namespace

void DebrisTypeTemplate::DeclareProperties(hxGame::Serialiser<DebrisTypeTemplate>& table)
{
    using T = DebrisTypeTemplate;
    using namespace hxGame;
    using TypeField = uint32_t T::*;
    using CountField = int32_t T::*;
    // Member pointers in the same order as the name tables, so one index ties a property name to
    // its field.
    static const TypeField kTypes[] = {&T::DebrisType1, &T::DebrisType2, &T::DebrisType3, &T::DebrisType4,
                                       &T::DebrisType5};
    static const CountField kCounts[] = {&T::NumberShardsType1, &T::NumberShardsType2, &T::NumberShardsType3,
                                         &T::NumberShardsType4, &T::NumberShardsType5};
    static const char* const kTypeNames[] = {"DebrisType1", "DebrisType2", "DebrisType3", "DebrisType4", "DebrisType5"};
    for (int i = 0; i < kShardKinds; ++i) {
        table.Add(std::make_unique<Serialise_CLASSID<T>>(kTypeNames[i], kTypes[i], "Debris", "none"));
        // Only the first kind has shards by default, 4 of them; the others start at 0.
        table.Add(std::make_unique<Serialise_S32<T>>(kCountNames[i], kCounts[i], i == 0 ? 4 : 0, 0, kMaxCount, "none"));
    }
    table.Add(std::make_unique<Serialise_F32<T>>("MinDebrisExplosionForce", &T::MinDebrisExplosionForce, 10.0f, 0.0f,
                                                 50.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("MaxDebrisExplosionForce", &T::MaxDebrisExplosionForce, 25.0f, 0.0f,
                                                 50.0f, "none"));
    // The numbers in this list must match kNoDirection, kExternalExplosion and kInternalExplosion,
    // which LaunchShards compares against.
    table.Add(std::make_unique<Serialise_ENUM<T>>("DebrisExplosionType", &T::DebrisExplosionType, "ExternalExplosion",
                                                  "none", "None,0,ExternalExplosion,1,InternalExplosion,2,"));
    table.Add(std::make_unique<Serialise_S32<T>>("MaxSimultaneous", &T::MaxSimultaneous, 3, 0, kMaxCount, "none"));
    table.Add(std::make_unique<Serialise_POSITION<T>>("PositionInEditor", &T::PositionInEditor, "HIDDEN"));
}

DebrisTypeTemplate::DebrisTypeTemplate() { SetSerialisable(0); }

DebrisTypeTemplate::ShardKind DebrisTypeTemplate::GetKind(int32_t index) const
{
    switch (index) {
    case 0: return {DebrisType1, NumberShardsType1};
    case 1: return {DebrisType2, NumberShardsType2};
    case 2: return {DebrisType3, NumberShardsType3};
    case 3: return {DebrisType4, NumberShardsType4};
    // Serves index 4 and also any index outside the range.
    default: return {DebrisType5, NumberShardsType5};
    }
}

void DebrisTypeTemplate::RegisterPools(DebrisManager& manager)
{
    // Kept as a plain pointer, so the manager must outlive later Spawn calls.
    mDebrisManager = &manager;
    const int32_t simultaneous = LimitedCount(*this, "MaxSimultaneous", MaxSimultaneous);
    for (int32_t i = 0; i < kShardKinds; ++i) {
        const ShardKind kind = GetKind(i);
        // The defaults give 4 * 3 = 12 shards for the first kind. Both factors are clamped to 10,
        // so a pool never exceeds 100.
        const int32_t count = LimitedCount(*this, kCountNames[i], kind.count) * simultaneous;
        if (count > 0)
            manager.CreateShards(kind.type, static_cast<uint32_t>(count), *this);
    }
}

void DebrisTypeTemplate::Spawn(const hxGame::ObjectRef<Actor>& actor, const Vector3* origin, const Vector3* scale)
{
    for (int32_t i = 0; i < kShardKinds; ++i) {
        const ShardKind kind = GetKind(i);
        LaunchShards(kind.type, LimitedCount(kind.count), actor, origin, scale);
    }
}

// scale must point to a value whenever a shard is launched; origin is read only for an external
// explosion.
void DebrisTypeTemplate::LaunchShards(uint32_t shardType, int32_t count, hxGame::ObjectRef<Actor> actor,
                                      const Vector3* origin, const Vector3* scale)
{
    Actor* breaking = actor.Get();
    if (shardType == 0 || count <= 0 || breaking == nullptr || mDebrisManager == nullptr)
        return;
    Vector3 direction(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < count; ++i) {
        hxGame::ObjectRef<Debris> taken = mDebrisManager->TakeShard(shardType);
        Debris* shard = taken.Get();
        // An empty pool costs this shard only; the breakage goes on with fewer pieces.
        if (shard == nullptr)
            continue;
        const Vector3& size = breaking->GetSize();
        // Picks a point inside the actor's box at the actor's own depth: a size of 2 by 4 gives
        // offsets of up to 1 in x and 2 in y.
        const float dy = Random::RangeFloat(-size.y * 0.5f, size.y * 0.5f);
        const float dx = Random::RangeFloat(-size.x * 0.5f, size.x * 0.5f);
        const Vector3 at = breaking->GetPosition() + Vector3(dx, dy, 0.0f);
        shard->SetPosition(at);
        // External pushes away from the given origin, internal away from the actor's centre. With
        // neither, direction keeps its initial zero for every shard.
        if (DebrisExplosionType == kExternalExplosion)
            direction = at - *origin;
        else if (DebrisExplosionType == kInternalExplosion)
            direction = at - breaking->GetPosition();
        shard->SetScale(*scale);
        // Position and scale are set before this and the velocity after it. Debris::Respawn copies
        // the transform to the body and clears its speed, so a push given before a respawn would
        // be lost.
        shard->TakeFromPool();
        // A zero direction stays zero: the shard gets no push.
        if (LengthSquared(direction) > 0.0f)
            direction = Normalise(direction);
        // An offset of (3, 4, 0) normalises to (0.6, 0.8, 0), and a force of 20 makes the velocity
        // (0.12, 0.16, 0).
        shard->SetVelocity(direction *
                           (Random::RangeFloat(MinDebrisExplosionForce, MaxDebrisExplosionForce) * kForceScale));
    }
}
