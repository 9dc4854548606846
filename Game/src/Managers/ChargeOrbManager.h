#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>
#include <vector>

class Actor;

// The level's charge orbs ("ChargeOrbMgr"): released around a spot, they wait a moment, then fly
// to the nearest collector and give it their charge.
class ChargeOrbManager : public hxGame::Object {
    HX_CLASS(ChargeOrbManager)

public:
    static constexpr const char* kObjectName = "ChargeOrbMgr";
    static constexpr uint32_t kOrbCount = 128;
    static constexpr float kStartDelay = 0.3f;
    static constexpr float kSpeed = 7.0f * 60.0f / 32.0f;
    static constexpr float kSearchStart = 10000000.0f;
    // The orbs' charge divisor without a hero's meter: the first explosion level's.
    static constexpr float kDefaultChargeDivisor = 1.2f;
    // The positional sound of a collected orb, and its share of the sound-effect volume.
    static constexpr uint32_t kPickUpSound = 22;
    static constexpr float kPickUpVolume = 0.8f;

    struct ChargeOrb {
        Vector3 position{0.0f, 0.0f, 0.0f};
        float delay = 0.0f;
        int32_t active = 0;
        uint32_t particle = 0;
        float charge = 0.0f;
    };

    void Update(float seconds) override;
    void OnDeactivate() override {}
    void OnCreate() override;

    // The orbs a blast earns from what its victim gives at full force: the share of its falloff,
    // times the hero's charge gain, rounded up.
    static int32_t OrbsEarned(int32_t base, float falloff);

    void SpawnOrbs(const Vector3& centre, float radius, int32_t count);
    // The actor becomes the only collector; every orb is dropped with its effect.
    void SetCollector(const hxGame::ObjectRef<Actor>& actor);
    void AddCollector(const hxGame::ObjectRef<Actor>& actor);
    void RemoveCollector(const hxGame::ObjectRef<Actor>& actor);
    const std::vector<hxGame::ObjectRef<Actor>>& GetCollectorList() const { return mCollectors; }
    Vector3 RandomDiscOffset(float radius);

    float GetTotalCharge() const { return mTotalCharge; }
    const ChargeOrb& GetOrb(uint32_t index) const { return mOrbs[index]; }

private:
    Actor* NearestCollector(const Vector3& position);
    void Collect(ChargeOrb& orb, Actor& collector);

    ChargeOrb mOrbs[kOrbCount];
    float mLastAngle = 0.0f;
    float mLastDistance = 0.0f;
    Vector3 mLastOffset{0.0f, 0.0f, 0.0f};
    float mTotalCharge = 0.0f;
    std::vector<hxGame::ObjectRef<Actor>> mCollectors;
};
