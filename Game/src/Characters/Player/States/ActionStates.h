#pragma once

#include "Characters/Player/States/PlayerStates.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>

class Actor;

// A short horizontal dash that ignores gravity and damage, with a shockwave prop.
class CCStateEvasiveDash : public PlayerCharacter::BasePlayerState {
public:
    static constexpr float kDashSpeed = 16.875f;
    static constexpr float kDashTime = 19.0f / 60.0f;
    static constexpr const char* kLeftPropType = "evasive_dash_shockwave_left";
    static constexpr const char* kRightPropType = "evasive_dash_shockwave_right";

    CCStateEvasiveDash();
    ~CCStateEvasiveDash() override;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

private:
    static hxGame::ObjectRef<Actor> CreateProp(const char* type, const char* name);
    void PlaceProp();

    float mDashTime = 0.0f;
    int32_t mDirection = 1;
    hxGame::ObjectRef<Actor> mShockwaveLeft;
    hxGame::ObjectRef<Actor> mShockwaveRight;
    hxGame::ObjectRef<Actor> mActiveShockwave;
};

// Damage is off until something outside moves the hero on; only death leaves it from within.
class CCStateHit : public PlayerCharacter::BasePlayerState {
public:
    void Update(float dt) override;
    void Enter() override;
    void Exit() override;
};

// A developer fly mode: the stick moves the hero freely.
class CCStateDebug : public PlayerCharacter::BasePlayerState {
public:
    static constexpr float kFlySpeed = 10.0f;
    static constexpr std::uint32_t kLeaveAction = 1040;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

private:
    bool mJustEntered = false;
};
