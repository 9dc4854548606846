/*
 * Stores one light's settings, with bloom, shadow and fog values beside them, as a plain value.
 * Setters keep what they are given without range checks or clamping, so whoever fills the record
 * must keep its values sensible. The vector and colour getters hand out pointers to the members
 * themselves, which show later changes and last only as long as the record does. The display
 * device holds a list of these and copies a caller's light into its slot.
 */
#pragma once

#include "hxcore/maths/Colour.h"
#include "hxcore/maths/Vector3.h"

#include <cstdint>

// The engine's light record; shaders read its fields through the effect semantics.
class LightState {
public:
    LightState() = default;
    // Copies every field, the enabled flag included, so nothing of the previous light survives in
    // the target.
    void Assign(const LightState& other) { *this = other; }

    void SetPosition(const Vector3& v) { mPosition = v; }
    const Vector3* GetPosition() const { return &mPosition; }
    void SetDirection(const Vector3& v) { mDirection = v; }
    const Vector3* GetDirection() const { return &mDirection; }
    void SetEnabled(std::uint32_t v) { mEnabled = v; }
    std::uint32_t IsEnabled() const { return mEnabled; }
    void SetType(std::int32_t v) { mType = v; }
    std::int32_t GetType() const { return mType; }
    void SetRange(float v) { mRange = v; }
    float GetRange() const { return mRange; }
    void SetIntensity(float v) { mIntensity = v; }
    float GetIntensity() const { return mIntensity; }
    void SetColour(const Colour& c) { mColour = c; }
    const Colour* GetColour() const { return &mColour; }
    void SetBloomPower(float v) { mBloomPower = v; }
    float GetBloomPower() const { return mBloomPower; }
    void SetBloomRange(float v) { mBloomRange = v; }
    float GetBloomRange() const { return mBloomRange; }
    void SetShadowExtents(const Vector3& v) { mShadowExtents = v; }
    const Vector3* GetShadowExtents() const { return &mShadowExtents; }
    void SetCastsShadow(std::uint32_t v) { mCastsShadow = v; }
    std::uint32_t GetCastsShadow() const { return mCastsShadow; }
    void SetFogEnabled(std::uint32_t v) { mFogEnabled = v; }
    std::uint32_t GetFogEnabled() const { return mFogEnabled; }
    void SetFogStartRange(float v) { mFogStartRange = v; }
    float GetFogStartRange() const { return mFogStartRange; }
    void SetFogEndRange(float v) { mFogEndRange = v; }
    float GetFogEndRange() const { return mFogEndRange; }
    void SetFogDensity(float v) { mFogDensity = v; }
    float GetFogDensity() const { return mFogDensity; }
    void SetFogColour(const Colour& c) { mFogColour = c; }
    const Colour* GetFogColour() const { return &mFogColour; }

private:
    Vector3 mPosition{0, 0, 0};
    // Starts at unit length; SetDirection does not normalise what replaces it.
    Vector3 mDirection{0, 0, 1};
    // A new light is off, so a slot in the device's list that has not been set yet reports itself
    // disabled.
    std::uint32_t mEnabled = 0;
    std::int32_t mType = 4;
    float mRange = 1.0f;
    float mIntensity = 1.0f;
    Colour mColour;
    float mBloomPower = 0.3f;
    float mBloomRange = 1.0f;
    Vector3 mShadowExtents{20, 20, 20};
    std::uint32_t mCastsShadow = 0;
    std::uint32_t mFogEnabled = 0;
    float mFogStartRange = 0.0f;
    float mFogEndRange = 100.0f;
    float mFogDensity = 1.0f;
    Colour mFogColour;
};
