#pragma once

#include "Objects/Actor/Actor.h"

#include <cstdint>

class PlayerCharacter;

// A collectable the hero takes by touching it: credits, charge, a Sparkule, a recharge enhancer or
// an ability. Placed pick-ups hover and spin without a body in the world; loose ones (dropped, or
// knocked by a blast) fall and bounce. Taking one plays its sound, applies it to the hero and the
// progress records and ends the pick-up.
class PickUp : public Actor {
    HX_CLASS(PickUp)

public:
    enum Kind : int32_t {
        kCredits,
        kChargeSmall,
        kChargeLarge,
        kSparkule,
        kRechargeGreen,
        kRechargeGold,
        kEnableBoost,
        kEnableAimMode,
        kEnableEvasiveDash,
        kEnableThreeHitCombo,
        kEnableDoubleJump,
        kEnableExplosionShield,
        kKindCount
    };

    static constexpr uint16_t kGroup = 256;
    static constexpr uint16_t kMask = 58375;
    // The extra mask bit of a loose pick-up: it also rests on plain actors.
    static constexpr uint16_t kLooseMaskBit = 8;
    static constexpr int32_t kEffectPool = 4; // "credit_effect.ptl"
    static constexpr float kSoundVolume = 0.8f;
    static constexpr float kBobHeight = 0.1f;
    // Below this height a pick-up has left the level.
    static constexpr float kLowestY = -10.0f;

    static void DeclareProperties(hxGame::Serialiser<PickUp>& table);

    PickUp();

    void Update(float dt) override;
    void OnActivate() override;
    void SetVelocity(const Vector3& velocity) override { Knock(velocity); }
    void SetModelTransform(const Matrix44& body) override;

    int32_t GetKind() const { return PickUpType; }
    bool IsPlaced() const { return IsPickupUndamaged != 0; }

private:
    void SetUpBody();
    // Pushed: a placed pick-up turns loose for good, then takes half the push as an impulse.
    void Knock(const Vector3& velocity);
    void MakeBodyLoose();
    // True when this gold recharger was found before and has been switched off.
    bool CheckGoldRecharger();
    // True when the hero took the pick-up.
    bool CheckCollection(PlayerCharacter& player);
    void ApplyToPlayer(PlayerCharacter& player);
    void StartHelpOnce();
    void UpdateMotion(float dt);

    int32_t PickUpType = kCredits;
    int32_t PickUpValue = 0;
    int32_t IsPickupUndamaged = 1;
    float mCollectDelay = 0.0f;
    float mSpinAngle = 0.0f;
};
