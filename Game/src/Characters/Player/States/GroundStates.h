#pragma once

#include "Characters/Player/States/PlayerStates.h"

#include <cstdint>
#include <vector>

namespace hxPhysics {
class IPhysicsObject;
}

// Standing, with a fidget now and then.
class CCStateIdle : public PlayerCharacter::BasePlayerState {
public:
    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

private:
    void ChooseNext();
    // The time to the next fidget: a whole number of idle loops.
    float IdleLoops() const;

    float mIdleTimer = 0.0f;
};

// Walking, running and boosting, with a skid when turning at speed.
class CCStateWalking : public PlayerCharacter::BasePlayerState {
public:
    static constexpr float kSkidSpeed = 4.6875f;
    static constexpr float kRunAnimationSpeed = 3.0f;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

private:
    void ChooseNext();
    void BrakeToAim();
    // The dust follows the hero until the speed points the way it faces.
    void UpdateSkid();
    void StartSkid();
    void UpdateLocomotion(float speed);
    // The layer that was showing hands its phase to `layer`, which fades in over the other two.
    void CrossFadeTo(int32_t layer);

    // The locomotion layer showing (walk, run or boost); the run layer is `mRunLayer`.
    int32_t mLayer = PlayerAnim::kWalkLayer;
    std::uint32_t mSkidEffect = 0;
};

// Crouched: turns in place, cannot walk, and blasts low and forward.
class CCStateCrouch : public PlayerCharacter::BasePlayerState {
public:
    void Update(float dt) override;
    void Enter() override;
    void Exit() override;
    bool ResolveMovement(Vector3 from, Vector3& to) override;
};

// A timed slide from a crouch that kicks what it meets upward.
class CCStateSlide : public PlayerCharacter::BasePlayerState {
public:
    static constexpr float kMinTime = 1.0f / 3.0f;
    static constexpr float kMaxTime = 4.0f / 3.0f;
    static constexpr float kBounceSpeed = 1.8f;
    static constexpr float kKickForce = 25.0f;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;
    bool ResolveMovement(Vector3 from, Vector3& to) override;

private:
    struct KickedObject {
        std::uint32_t id;
        bool kicked;
    };
    // The kick ray's filter: lists each actor it crosses and lets the ray go on.
    bool ListKickable(hxPhysics::IPhysicsObject* body);
    void Kick();

    float mSlideTime = 0.0f;
    std::vector<KickedObject> mKickedObjects;
    int32_t mSlideSound = -1;
};
