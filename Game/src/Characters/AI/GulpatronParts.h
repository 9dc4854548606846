#pragma once

#include "UI/Hud/PlayerHUDElement.h"
#include "hxcore/maths/Vector3.h"

#include <cstdint>

class PlayerCharacter;

// The boss's absorb field: while it shows, a hero standing inside his own blast reach of the boss
// cannot detonate and his gauge drains. The states switch it on and off; its particle shows it.
class GulpatronAbsorbField {
public:
    static constexpr const char* kParticle = "ad_gulpatron_absorb_field.ptl";
    static constexpr float kDrainRate = 60.0f;

    void Init();
    // Make and remove the particle, as the boss comes and goes.
    void Activate();
    void Deactivate();
    void SetActive(bool active) { mActive = active ? 1 : 0; }
    bool IsActive() const { return mActive != 0; }
    bool IsShown() const { return mHidden == 0; }
    // Once a frame with the boss's position; the hero may be null.
    void Update(const Vector3& centre, PlayerCharacter* player);

private:
    int32_t mActive = 0;
    float mReach = 0.0f;
    Vector3 mCentre{0.0f, 0.0f, 0.0f};
    uint32_t mParticle = 0;
    int32_t mHidden = 1;
};

// The boss's health on the HUD: a fill of 1 to 20, and a danger pulse, started once, while the
// health is below 0.
class GulpatronMeter : public PlayerHUDElement {
public:
    static constexpr const char* kMovie = "hud_gulpatron_meter.ffx";
    static constexpr int32_t kEmptyFill = 1;
    static constexpr int32_t kFullFill = 20;

    void Load();
    void Reload();
    void SetMaximum(float maximum) { mMaximum = maximum; }
    void SetValue(float value);
    // The fill a health shows against a maximum: one step a twentieth of the way, 1 for a maximum
    // that leaves no steps.
    static int32_t Fill(float value, float maximum);

private:
    int32_t mPulsing = 0;
    float mMaximum = 0.0f;
};
