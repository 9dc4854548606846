#pragma once

#include "Characters/AI/AICharacterSticky.h"

#include <cstdint>

// A sticky enemy's state: its frame update, and its steering of the body in every physics step.
class StickyStateBase : public AICharacterSticky::StateMachine::BaseState {
public:
    virtual void PhysicsStep(float) {}

protected:
    AICharacterSticky& Owner() { return *mpOwner; }
};

// Sits and now and then looks around, until the hero comes within sight.
class StickyStateIdle : public StickyStateBase {
public:
    void Enter() override;
    void Exit() override;
    void Update(float dt) override;

private:
    void RestartLookTimer();

    float mLookTimer = 0.0f;
    int32_t mSoundChannel = -1;
};

// Rolls toward the hero in sight until it is close.
class StickyStateInRange : public StickyStateBase {
public:
    void Enter() override {}
    void Exit() override {}
    void Update(float dt) override;
    void PhysicsStep(float dt) override;
};

// Hops after the close hero and sticks to it on touching it.
class StickyStateInPursuit : public StickyStateBase {
public:
    void Enter() override;
    void Exit() override;
    void Update(float dt) override;
    void PhysicsStep(float dt) override;

private:
    int32_t mLoopChannel = -1;
};

// Rides on the hero at the place it stuck, turning and squashing with it, and drains its gauge.
class StickyStateAttached : public StickyStateBase {
public:
    void Enter() override;
    void Exit() override;
    void Update(float dt) override;
    void PhysicsStep(float dt) override;

private:
    Vector3 mOffset{0.0f, 0.0f, 0.0f};
    float mTimeAttached = 0.0f;
    int32_t mHeroFacing = 1;
    bool mHeroCrouched = false;
    // The drain this enemy added, so that it takes back only its own.
    bool mDraining = false;
    int32_t mLoopChannel = -1;
};

// Flies where the blast sent it until it comes to rest.
class StickyStateHitWithExplosion : public StickyStateBase {
public:
    void Enter() override;
    void Exit() override {}
    void Update(float dt) override;
};
