#pragma once

#include "Characters/Player/States/PlayerStates.h"

#include <cstdint>

// Sliding slowly down a wall the stick pushes into; a jump leaves it.
class CCStateWallSlide : public PlayerCharacter::BasePlayerState {
public:
    static constexpr float kSlideFallSpeed = -7.5f;
    // The falling state still wall-jumps on a press this soon after the slide ends.
    static constexpr float kWallJumpGrace = 1.0f / 6.0f;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

private:
    // The stick still pushes into a wall the hero can slide on.
    bool HoldsWall();

    int32_t mSlideSide = 1;
    int32_t mSlideSound = -1;
    std::uint32_t mSparkEffect = 0;
};

// Hanging still on a ledge until the hero pulls up, lets go or the ledge goes.
class CCStateLedgeGrab : public PlayerCharacter::BasePlayerState {
public:
    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

    void LetGo();
};
