#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>

class Actor;
class DebrisManager;

// How one kind of actor breaks: up to five shard types with their counts, the launch force range,
// how launch directions are chosen and how many breakages may be in flight at once.
class DebrisTypeTemplate : public hxGame::Object {
    HX_CLASS(DebrisTypeTemplate)

public:
    static constexpr int32_t kShardKinds = 5;
    static constexpr int32_t kNoDirection = 0;
    static constexpr int32_t kExternalExplosion = 1;
    static constexpr int32_t kInternalExplosion = 2;
    // Largest shard count and "MaxSimultaneous" the schema allows; values read beyond it are clamped.
    static constexpr int32_t kMaxCount = 10;

    static void DeclareProperties(hxGame::Serialiser<DebrisTypeTemplate>& table);

    DebrisTypeTemplate();

    void RegisterPools(DebrisManager& manager);
    void Spawn(const hxGame::ObjectRef<Actor>& actor, const Vector3* origin, const Vector3* scale);
    void LaunchShards(uint32_t shardType, int32_t count, hxGame::ObjectRef<Actor> actor, const Vector3* origin,
                      const Vector3* scale);

private:
    struct ShardKind {
        uint32_t type = 0;
        int32_t count = 0;
    };

    uint32_t DebrisType1 = 0;
    int32_t NumberShardsType1 = 0;
    uint32_t DebrisType2 = 0;
    int32_t NumberShardsType2 = 0;
    uint32_t DebrisType3 = 0;
    int32_t NumberShardsType3 = 0;
    uint32_t DebrisType4 = 0;
    int32_t NumberShardsType4 = 0;
    uint32_t DebrisType5 = 0;
    int32_t NumberShardsType5 = 0;
    float MinDebrisExplosionForce = 0.0f;
    float MaxDebrisExplosionForce = 0.0f;
    int32_t DebrisExplosionType = 0;
    int32_t MaxSimultaneous = 3;
    Vector3 PositionInEditor{0.0f, 0.0f, 0.0f};
    DebrisManager* mDebrisManager = nullptr;

    ShardKind GetKind(int32_t index) const;
};
