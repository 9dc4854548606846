#pragma once

#include "hxcore/maths/Matrix44.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ParticleFX;
namespace hxPhysics {
class IPhysicsObject;
}

// What a new particle is made from: the effect file, its loop mode, a body whose transform it
// follows (or null) and an emission scale of which only x counts.
struct ParticleRequest {
    const char* file = nullptr;
    int32_t loopMode = 0;
    const hxPhysics::IPhysicsObject* attached = nullptr;
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

// The level's one owner of particle effects ("ParticleMgr"). Effects are referred to by particle
// id; frequent ones come from 33 pools of loaded instances. At most 128 particles live at once.
// An id is not handed out twice, so one kept after its particle has gone reaches nothing.
class ParticleManager : public hxGame::Object {
    HX_CLASS(ParticleManager)

public:
    static constexpr const char* kObjectName = "ParticleMgr";
    static constexpr uint32_t kPoolCount = 33;
    static constexpr uint32_t kNoPool = kPoolCount;
    static constexpr uint32_t kMaxLive = 128;
    static constexpr uint8_t kRealTimeGroup = 255;
    static constexpr int32_t kOrbPool = 5;
    static constexpr int32_t kDustPool = 18;
    static constexpr int32_t kHitPool1 = 22;
    static constexpr int32_t kHitPool2 = 23;
    static constexpr int32_t kComboPool2 = 30;
    static constexpr int32_t kComboPool3 = 31;

    // The live manager, or null once the level has destroyed it.
    static ParticleManager* Find();
    static uint32_t NullParticleId();
    static const char* GetPoolFile(uint32_t index);

    ParticleManager();

    void Update(float seconds) override;
    void Render() override;
    void OnCreate() override;
    void OnDestroy() override;

    // 0 when 128 particles live; NullParticleId when the effect cannot be had.
    uint32_t CreateParticle(const ParticleRequest& request);
    uint32_t CreatePooledParticle(int32_t pool, int32_t loopMode, const hxPhysics::IPhysicsObject* attached,
                                  const Vector3& scale);
    bool TriggerParticle(uint32_t id, const Vector3& position, int32_t removeWhenFinished);
    ParticleFX* TriggerParticleFX(uint32_t id, const Vector3& position, int32_t removeWhenFinished);
    // Mode 1 removes the particle at once; any other lets it finish first.
    bool StopParticle(uint32_t id, int32_t mode);
    bool StopEmitting(uint32_t id);
    bool SetParticlePosition(uint32_t id, const Vector3& position);
    bool SetParticleVisible(uint32_t id, int32_t visible);
    bool DisableParticleCulling(uint32_t id);
    uint32_t GetNumParticles() const { return static_cast<uint32_t>(mLive.size()); }
    ParticleFX* GetParticleFX(uint32_t id) const;
    void RemoveAllParticles();
    void OnRoomActivated() {}

protected:
    ~ParticleManager() override;

private:
    struct Entry {
        ParticleFX* effect = nullptr;
        const hxPhysics::IPhysicsObject* attached = nullptr;
        int32_t removeWhenFinished = 0;
        uint32_t pool = kNoPool;
        int32_t visible = 1;
        int32_t cull = 1;
    };
    struct Slot {
        std::unique_ptr<ParticleFX> effect;
        bool inUse = false;
    };
    struct Pool {
        std::string file;
        std::vector<Slot> slots;
        uint32_t count = 0;
        uint32_t hash = 0;
        bool created = false;
        bool failed = false;
    };

    void InitialisePool(uint32_t index, const char* file, uint32_t count, bool lazy);
    void CreatePoolInstances(Pool& pool);
    void FreePool(Pool& pool);
    ParticleFX* TakeFromPool(Pool& pool);
    void ReturnToPool(Pool& pool, ParticleFX* effect);
    uint32_t FindPool(uint32_t hash) const;
    uint32_t NewId();
    uint32_t AddEntry(const Entry& entry, int32_t loopMode, const Vector3& scale);
    Entry* FindEntry(uint32_t id);
    void RemoveParticle(uint32_t id);
    static float ClampStep(float seconds);

    std::unordered_map<uint32_t, Entry> mLive;
    Pool mPools[kPoolCount];
    uint32_t mLastId = 0;
};
