#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

class Actor;

// How one explosion reaches one actor: whether it is in range, how deep into the blast (falloff),
// the push it gets and the damage force. Every blast is tied to the player's power, also the
// blasts the player did not cause; without a player the power is 1.
class ExplosionImpact {
public:
    static constexpr float kPush = 38.0f;
    static constexpr float kDebrisPushFactor = 0.01f;
    static constexpr float kCloseDistance = 1.3f;

    ExplosionImpact(const Actor& source, const Vector3& centre, const Actor& target);

    bool IsInRange() const { return mInRange != 0; }
    bool IsClose() const { return mClose != 0; }
    bool IsFromPlayer() const { return mFromPlayer != 0; }
    float GetForce() const { return mForce; }
    float GetFalloff() const { return mFalloff; }
    float GetRadius() const { return mRadius; }
    const Vector3& GetImpulse() const { return mPush; }
    const Vector3& GetCentre() const { return mCentre; }

private:
    Vector3 mCentre;
    Vector3 mTargetPosition;
    float mPlayerPower = 1.0f;
    float mSourcePower = 1.0f;
    float mPlayerFill = 1.0f;
    float mRadius = 0.0f;
    Vector3 mPush{0.0f, 0.0f, 0.0f};
    float mFalloff = 0.0f;
    float mForce = 0.0f;
    int32_t mInRange = 0;
    int32_t mClose = 0;
    int32_t mFromPlayer = 0;
};
