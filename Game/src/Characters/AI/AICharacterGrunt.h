#pragma once

#include "Characters/AI/AIWalker.h"
#include "Settings/TuningConstants.h"
#include "hxcore/StateMachine.h"

#include <cstdint>

// The simplest enemy, the "mite": it walks back and forth along its platform, turns back at walls
// and ledges and hurts the hero by touch. One state, "Patrolling", for as long as it is active.
class AICharacterGrunt : public AIWalker {
    HX_CLASS(AICharacterGrunt)

public:
    using StateMachine = hxGame::StateMachine<AICharacterGrunt>;

    static constexpr float kWalkSpeed = ConvertTuningValue(1.2f);
    static constexpr float kWalkVolume = 0.6f;

    enum Animation : int32_t { kAnimWalk, kAnimTurn, kAnimHitUp, kAnimHitDown, kAnimationCount };
    static const char* const kAnimationNames[kAnimationCount];

    // Entries of the level's positional sound table.
    static constexpr uint32_t kWalkSound = 0;
    static constexpr uint32_t kHitSound = 1;
    static constexpr uint32_t kDeathSound = 2;

    AICharacterGrunt();

    // Object and actor operations.
    void Update(float dt) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    Vector3 GetClosestPoint(const Vector3& point) const override;
    void Explode(const Vector3& centre) override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;

    const char* GetStateName() const override;
    bool IsInState(const char* name) const { return mStateMachine.IsInState(name); }

protected:
    ~AICharacterGrunt() override;

private:
    StateMachine mStateMachine;
};
