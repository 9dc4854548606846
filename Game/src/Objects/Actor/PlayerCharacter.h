#pragma once

#include "Objects/Actor/Actor.h"

// The player's character as far as level objects need it: the explosion power, gauge fill and
// push factor that every blast reads, and the charge it collects.
class PlayerCharacter : public Actor {
    HX_CLASS(PlayerCharacter)

public:
    static constexpr const char* kObjectName = "PlayerObject";

    float GetExplosionPower() const { return mExplosionPower; }
    void SetExplosionPower(float power) { mExplosionPower = power; }
    float GetGaugeFill() const { return mGaugeFill; }
    void SetGaugeFill(float fill) { mGaugeFill = fill; }
    float GetLevelPushFactor() const { return mLevelPushFactor; }
    void SetLevelPushFactor(float factor) { mLevelPushFactor = factor; }
    void SetDead(int32_t dead) { mDead = dead; }

    void AddCharge(float charge) override { mChargeTotal += charge; }
    float GetChargeTotal() const { return mChargeTotal; }

private:
    float mExplosionPower = 1.0f;
    float mGaugeFill = 1.0f;
    float mLevelPushFactor = 1.0f;
    float mChargeTotal = 0.0f;
};

// The one player character, found by its object name; null when there is none.
PlayerCharacter* GetPlayerCharacter();
