#pragma once

#include "Objects/Triggers/BaseTrigger.h"
#include "hxcore/geometry/AABB.h"

#include <cstdint>

// Area objects a trigger switches on and off: every change of the trigger's state toggles them. A
// power box toggles them once and is then forgotten.

// An invisible box, seen only through its ambient particle, that works on the hero's explosion
// gauge while it is on and he stands inside: a blue field drains the gauge faster, a red one
// freezes it and starts a fixed countdown to his explosion. Nothing collides with it.
class Field : public Actor {
    HX_CLASS(Field)

public:
    static void DeclareProperties(hxGame::Serialiser<Field>& table);

    static constexpr uint32_t kToggleMessage = CRC32String("Toggle");
    static constexpr int32_t kBlue = 0;
    static constexpr int32_t kRed = 1;
    static constexpr float kDrainRateBoost = 50.0f;

    Field();

    void Update(float seconds) override;
    void Render() override {}
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void WriteState(hxCore::IOStream& out) const override;
    void ReceiveMessage(uint32_t messageId) override;
    // Only while the field is on.
    void StartAmbientParticle() override;

    bool IsOn() const { return StartActive != 0; }

private:
    // Undoes what entering did, when the field is acting on the hero.
    void ReleasePlayer();

    Vector3 Dimensions{0.0f, 0.0f, 0.0f};
    AABB mBox;
    hxGame::ObjectRef<BaseTrigger> ToggleTrigger;
    float mExplosionTimer = 0.0f; // the property "ExplosionTimer": the field's own, not the actor's
    float ExpTimer = 0.0f;
    int32_t mColour = kBlue; // the property "Colour"
    int32_t StartActive = 1;
    int32_t mPlayerInside = 0;
};

// A laser barrier: a box body that blocks the hero, a hum, an attached light and a beam particle.
// Powering up or down takes effect on the body at once while the beam flickers for a second.
class LaserField : public Actor {
    HX_CLASS(LaserField)

public:
    static void DeclareProperties(hxGame::Serialiser<LaserField>& table);

    static constexpr uint32_t kToggleMessage = Field::kToggleMessage;
    static constexpr uint32_t kHumSound = 52;
    static constexpr uint32_t kPowerDownSound = 53;
    static constexpr float kTransitionTime = 1.0f;
    static constexpr float kFlickerTime = 0.1f;

    LaserField();

    void Update(float seconds) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void ReceiveMessage(uint32_t messageId) override;
    // Only while the laser is on.
    void AddBodyToWorld() override;

    // On, or powering down: the property "IsActive".
    bool IsOn() const { return mIsActive != 0; }
    bool IsBeamVisible() const { return mBeamVisible != 0; }

private:
    bool IsPoweringDown() const { return mTransitionTime > 0.0f && mTargetActive == 0; }
    void PowerDown();
    void PowerUp();
    void StartHum();
    void StopHum();

    Vector3 Dimensions{0.0f, 0.0f, 0.0f};
    hxGame::ObjectRef<BaseTrigger> PowerSource;
    int32_t mHumChannel = -1;
    int32_t mIsActive = 0;
    int32_t UsePlayerGuideArrow = 0;
    int32_t mTargetActive = 0;
    int32_t mBeamVisible = 1;
    float mTransitionTime = 0.0f;
    float mFlickerTime = 0.0f;
};
