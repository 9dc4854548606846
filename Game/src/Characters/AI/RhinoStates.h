#pragma once

#include "Characters/AI/AICharacterRhino.h"

#include <cstdint>
#include <vector>

namespace hxPhysics {
class IPhysicsObject;
}

using RhinoState = AICharacterRhino::StateMachine::BaseState;

// Walks along the facing and turns back at walls and ledges, as the mite does, until it sees the
// hero; decides nothing in the air or while turning.
class RhinoStatePatrolling : public RhinoState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override;

private:
    void PlayWalk();

    int32_t mWalkSoundChannel = -1;
};

// Stands and stares for the length of its spotting animation, then charges.
class RhinoStateSpotting : public RhinoState {
public:
    void Enter() override;
    void Update(float dt) override;
    void Exit() override {}
};

// Runs at the charge speed and smashes the actors in its way, until a wall throws it back, it has
// been in the air for a moment or it has not seen the hero for the charge's duration.
class RhinoStateCharging : public RhinoState {
public:
    // Damage a frame of the charge does to each actor in its way.
    static constexpr float kSmashDamage = 10.0f;
    // The sweep looks this many frames' travel ahead.
    static constexpr float kSmashLookAhead = 2.0f;
    // A hit whose normal points up this much is ground the rhino runs on.
    static constexpr float kGroundNormalY = 0.9f;
    static constexpr float kMaxAirTime = 0.1f;
    static constexpr float kWallBounceX = 13.0f;
    static constexpr float kWallBounceY = 5.0f;
    static constexpr float kChargeSoundChance = 0.4f;

    void Enter() override;
    void Update(float dt) override;
    void Exit() override {}

private:
    // Notes each actor the sweep meets, apart from enemies; every hit counts.
    bool ListHit(hxPhysics::IPhysicsObject* body);
    void Smash(float travel);
    void BounceOffWall();

    float mChargeTimer = 0.0f;
    float mAirTime = 0.0f;
    bool mCollided = false;
    std::vector<uint32_t> mHitObjects;
};
