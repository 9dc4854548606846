#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxcore/platform/Timer.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Actor;
class Debris;
class DebrisTypeTemplate;

// A breaking actor's request for debris: itself, its debris type, the point its shards fly away
// from and its scale.
struct DebrisSpawnRequest {
    hxGame::ObjectRef<Actor> actor;
    uint32_t debrisType = 0;
    Vector3 origin{0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

// Makes every shard of a level in advance, parks them and hands them out and back per shard
// type; owns one template per debris type; lets through at most one chunk-hit sound every 500 ms.
class DebrisManager {
public:
    static constexpr uint64_t kSoundGapMilliseconds = 500;
    // Debris is switched on and nothing turns it off.
    static constexpr bool kDebrisOn = true;

    // The sound throttle reads the given timer; a null timer makes a started one of its own.
    explicit DebrisManager(std::unique_ptr<Timer> timer = nullptr);
    ~DebrisManager();
    DebrisManager(const DebrisManager&) = delete;
    DebrisManager& operator=(const DebrisManager&) = delete;

    // The owner names who asked, for the log line of an id that makes no template.
    void CreateDebrisType(uint32_t debrisType, const hxGame::Object& owner);
    void CreateShards(uint32_t shardType, uint32_t count, const hxGame::Object& owner);
    void SpawnDebris(DebrisSpawnRequest request);
    hxGame::ObjectRef<Debris> TakeShard(uint32_t shardType);
    void ReturnShard(const hxGame::ObjectRef<Debris>& shard);
    void RecycleAllShards();
    // Whether a chunk-hit sound of kind 1 to 5 may play now; restarts the gap when it may.
    bool PlayImpactSound(int32_t kind, const Vector3& position);
    void Clear();

    size_t GetFreeCount(uint32_t shardType) const;
    size_t GetInUseCount(uint32_t shardType) const;
    size_t GetTemplateCount() const { return mTemplates.size(); }

private:
    struct ShardPool {
        std::vector<hxGame::ObjectRef<Debris>> free;
        std::vector<hxGame::ObjectRef<Debris>> inUse;
    };

    std::unordered_map<uint32_t, hxGame::ObjectRef<DebrisTypeTemplate>> mTemplates;
    std::unordered_map<uint32_t, std::unique_ptr<ShardPool>> mPools;
    uint32_t mShardCounter = 0;
    std::unique_ptr<Timer> mpTimer;
};
