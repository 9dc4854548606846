#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Triggers/BaseTrigger.h"

#include <cstdint>

// A destructible power cell: a solid trigger that starts activated and powers down at its first hit.
// Powering down deactivates it once (its deactivation listeners hear it, and nothing hears it again),
// releases charge orbs and removes the box three seconds later. Its own explosion adds an effect and
// a sound.
class PowerBox : public BaseTrigger {
    HX_CLASS(PowerBox)

public:
    static void DeclareProperties(hxGame::Serialiser<PowerBox>& table);

    static constexpr float kPowerDownTime = 3.0f;
    static constexpr float kOrbRadius = 0.5f;
    static constexpr int32_t kExplosionPool = 10;
    static constexpr uint32_t kExplosionSound = 35;
    static constexpr float kWakeRadius = 3.0f;

    PowerBox();

    void Update(float seconds) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void Explode(const Vector3& centre) override;
    // Any damage, also none, powers a powered box down; later damage only costs health.
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;

    bool IsPoweringDown() const { return mPowerDownTimer >= 0.0f; }

private:
    void PowerDown();

    CharacterAnimator mAnimator;
    int32_t OrbSpawn = 0;
    float mPowerDownTimer = -1.0f; // negative while powered
};
