#pragma once

#include "Characters/Player/States/PlayerStates.h"

#include <cstdint>

namespace hxPhysics {
class IPhysicsObject;
}

// What the rising states share: the take-off and the end of the rise.
class JumpStateBase : public PlayerCharacter::BasePlayerState {
public:
    static constexpr float kJumpSpeed = 10.5f;
    static constexpr float kHoldAcceleration = 24.75f;
    static constexpr float kHoldTime = 1.0f / 3.0f;

protected:
    // Launch or jump speed, and the jump sound on every fourth take-off.
    void TakeOff();
    // True when the rise is over: falling speed or a ceiling. Inside a one-way platform the fall
    // passes through it; a ceiling stops the rise at once.
    bool EndRise();

    float mHoldTime = 0.0f;
    bool mHolding = false;
    int32_t mJumpCount = 0;
};

// Rising: a jump that grows while the button is held, air control, the mid-air detonation and the
// double jump.
class CCStateJumping : public JumpStateBase {
public:
    static constexpr float kBoostJumpTime = 0.25f;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

private:
    void CheckMidairDetonation();

    float mBoostJumpTime = 0.0f;
};

// Take-off under a low ceiling: no air control, no hold, no double jump, no dash.
class CCStateCrouchJumping : public JumpStateBase {
public:
    void Update(float dt) override;
    void Enter() override;
    void Exit() override {}
};

// Descending: air control, a jump buffer, wall jumps, ledge grabs, wall slides and the landing.
class CCStateFalling : public PlayerCharacter::BasePlayerState {
public:
    static constexpr float kJumpBufferTime = 0.15f;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override {}

    bool CanStartWallSlide();
    // A hit body the hero can slide on: anything but laser fields and electrified walls.
    static bool IsWallSlideSurface(hxPhysics::IPhysicsObject* body);

private:
    void Land(float h);

    float mFallDistance = 0.0f;
    bool mTerminal = false;
    float mJumpBuffer = 0.0f;
};

// Falling without room to stand.
class CCStateCrouchFalling : public PlayerCharacter::BasePlayerState {
public:
    void Update(float dt) override;
    void Enter() override;
    void Exit() override {}
};
