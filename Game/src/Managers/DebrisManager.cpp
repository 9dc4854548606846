/*
 * Keeps a level's shards ready in two lists per shard type, free and in use, and moves references
 * between them, so breaking an object need not create any. CreateDebrisType makes a template and
 * gives it this manager to register its pools with; SpawnDebris later passes a request on to that
 * template. A debris type must therefore be created before a spawn of it does anything. Shards go
 * out through TakeShard and come back through ReturnShard, which finds the pool from the type
 * stored on the shard. Clear destroys shards and templates alike and also runs on destruction.
 */
#include "Managers/DebrisManager.h"

#include "Debris/Debris.h"
#include "Debris/DebrisTypeTemplate.h"
#include "Level/LevelSounds.h"
#include "Objects/Actor/GameObjects.h"
#include "hxcore/platform/Timer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

const Vector3 kParkedPosition(-100.0f, -100.0f, 0.0f);
// The positional sounds of the shards' kinds 1 to 5: metal, glass, wood, rock, vortex.
constexpr uint32_t kChunkHitSounds[] = {48, 47, 49, 50, 51};
constexpr float kChunkHitVolume = 0.5f;

} // namespace

DebrisManager::DebrisManager(std::unique_ptr<Timer> timer) : mpTimer(std::move(timer))
{
    if (!mpTimer)
        mpTimer.reset(Timer::Create());
}

DebrisManager::~DebrisManager() { Clear(); }

void DebrisManager::CreateDebrisType(uint32_t debrisType, const hxGame::Object& owner)
{
    char name[hxGame::Object::kNameSize];
    std::snprintf(name, sizeof name, "DebrisType_%08x", debrisType);
    // A repeated call ends here, so the pools of one debris type are not registered twice.
    if (mTemplates.contains(debrisType))
        return;
    hxGame::ObjectRef<hxGame::Object> made =
        GameObjects::CreateChecked(debrisType, name, DebrisTypeTemplate::sClassId, owner, "DebrisTypeTemplate");
    auto* debrisTemplate = static_cast<DebrisTypeTemplate*>(made.Get());
    if (debrisTemplate == nullptr)
        return;
    debrisTemplate->RegisterPools(*this);
    // Only a template that was really made is stored, so a failed id can be tried again and
    // SpawnDebris ignores it meanwhile.
    mTemplates[debrisType] = hxGame::ObjectRef<DebrisTypeTemplate>(debrisTemplate);
}

void DebrisManager::CreateShards(uint32_t shardType, uint32_t count, const hxGame::Object& owner)
{
    if (shardType == 0)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        char name[hxGame::Object::kNameSize];
        // The counter runs on across types and calls, which keeps names apart: a batch of 3 and
        // then one of 2 end in 0 to 2 and 3 to 4.
        std::snprintf(name, sizeof name, "ShardType_%08x_%u", shardType, mShardCounter++);
        hxGame::ObjectRef<hxGame::Object> made =
            GameObjects::CreateChecked(shardType, name, Debris::sClassId, owner, "DebrisType");
        auto* shard = static_cast<Debris*>(made.Get());
        // One failure ends the whole batch; shards already made stay in the pool.
        if (shard == nullptr)
            return;
        shard->SetShardType(shardType);
        shard->SetPosition(kParkedPosition);
        shard->SetActive(1);
        // The index operator inserts a null pointer for a new type. It is filled at once because
        // the other methods use a found pool without a null check.
        std::unique_ptr<ShardPool>& pool = mPools[shardType];
        if (!pool)
            pool = std::make_unique<ShardPool>();
        pool->free.emplace_back(shard);
    }
}

void DebrisManager::SpawnDebris(DebrisSpawnRequest request)
{
    if (!kDebrisOn)
        return;
    const auto found = mTemplates.find(request.debrisType);
    if (found == mTemplates.end())
        return;
    if (DebrisTypeTemplate* debrisTemplate = found->second.Get())
        debrisTemplate->Spawn(request.actor, &request.origin, &request.scale);
}

hxGame::ObjectRef<Debris> DebrisManager::TakeShard(uint32_t shardType)
{
    const auto found = mPools.find(shardType);
    if (found == mPools.end() || found->second->free.empty())
        return {};
    ShardPool& pool = *found->second;
    // Shards leave at the front and return at the back, so the one free longest goes next: from A,
    // B, C, taking and returning A leaves B, C, A. The reference is copied before the erase
    // removes it.
    hxGame::ObjectRef<Debris> shard = pool.free.front();
    pool.free.erase(pool.free.begin());
    pool.inUse.push_back(shard);
    return shard;
}

void DebrisManager::ReturnShard(const hxGame::ObjectRef<Debris>& shard)
{
    const Debris* debris = static_cast<const Debris*>(shard.GetPointer());
    if (debris == nullptr)
        return;
    const auto found = mPools.find(debris->GetShardType());
    if (found == mPools.end())
        return;
    ShardPool& pool = *found->second;
    // A shard that is not in use is ignored, so returning it twice cannot list it as free twice.
    const auto entry = std::find(pool.inUse.begin(), pool.inUse.end(), shard);
    if (entry == pool.inUse.end())
        return;
    // The erase invalidates the iterator and may change what the caller's reference points at, so
    // a copy is kept for the free list.
    hxGame::ObjectRef<Debris> kept = *entry;
    pool.inUse.erase(entry);
    pool.free.push_back(kept);
}

void DebrisManager::RecycleAllShards()
{
    for (auto& [type, pool] : mPools) {
        // Walks a copy, so a shard that goes back through ReturnShard can leave the real list
        // during the loop.
        const std::vector<hxGame::ObjectRef<Debris>> inUse = pool->inUse;
        for (hxGame::ObjectRef<Debris> shard : inUse)
            if (Debris* debris = shard.Get())
                debris->ReturnToPool();
    }
    if (mpTimer)
        mpTimer->Reset();
}

bool DebrisManager::PlayImpactSound(int32_t kind, const Vector3& position)
{
    if (!mpTimer)
        return false;
    // Whole milliseconds are compared: 500,999 microseconds count as 500 and are refused, 501,000
    // pass.
    if (mpTimer->GetElapsedMicroseconds() / 1000 <= kSoundGapMilliseconds)
        return false;
    mpTimer->Reset();
    if (kind < 1 || kind > static_cast<int32_t>(std::size(kChunkHitSounds)))
        return false;
    // Kinds start at 1 and the table at 0, so kind 3 plays sound 49. A negative result counts as
    // not played.
    return PlayLevelSound3D(kChunkHitSounds[kind - 1], position, kChunkHitVolume) >= 0;
}

void DebrisManager::Clear()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    for (auto& [type, pool] : mPools) {
        // Without an object manager only the references are dropped.
        if (manager != nullptr) {
            for (const auto* list : {&pool->free, &pool->inUse})
                for (const hxGame::ObjectRef<Debris>& shard : *list)
                    manager->DestroyObjectById(shard.GetId());
        }
    }
    mPools.clear();
    if (manager != nullptr)
        for (auto& [type, debrisTemplate] : mTemplates)
            manager->DestroyObjectById(debrisTemplate.GetId());
    mTemplates.clear();
    mShardCounter = 0;
    if (mpTimer)
        mpTimer->Reset();
}

size_t DebrisManager::GetFreeCount(uint32_t shardType) const
{
    // Looking up with find leaves the map unchanged, and an unknown type counts as 0.
    const auto found = mPools.find(shardType);
    return found != mPools.end() ? found->second->free.size() : 0;
}

size_t DebrisManager::GetInUseCount(uint32_t shardType) const
{
    const auto found = mPools.find(shardType);
    return found != mPools.end() ? found->second->inUse.size() : 0;
}
