/*
 * Works out in the constructor how a blast reaches a target; the getters only hand out the
 * results. Distance is measured to the nearest point of the target's collision box, but the push
 * points towards its position. Both push and force shrink evenly with that distance.
 */
#include "Objects/Actor/ExplosionImpact.h"

#include "Debris/Debris.h"
#include "Characters/Player/PlayerCharacter.h"

namespace {

constexpr float kAtCentre = 1.1920929e-7f;

} // namespace

ExplosionImpact::ExplosionImpact(const Actor& source, const Vector3& centre, const Actor& target)
    : mCentre(centre), mTargetPosition(target.GetPosition())
{
    const PlayerCharacter* player = GetPlayerCharacter();
    if (player != nullptr) {
        mPlayerPower = player->GetExplosionPower();
        mPlayerFill = player->GetGaugeFill();
    }
    mSourcePower = source.GetExplosionScale();
    mRadius = source.GetExplosionRadius();
    mFromPlayer = player != nullptr && source.IsA(PlayerCharacter::sClassId) ? 1 : 0;

    mPush = mTargetPosition - centre;
    const float d = Length(target.GetClosestPoint(centre) - centre);
    if (d < kAtCentre)
        mPush = Vector3(0.0f, 1.0f, 0.0f);
    mClose = d < kCloseDistance && mFromPlayer != 0 ? 1 : 0;
    // A distance equal to the radius is already outside. Falloff and force then stay 0.
    if (!(mRadius > d)) {
        mPush = Vector3(0.0f, 0.0f, 0.0f);
        return;
    }
    mInRange = 1;
    // Radius 4 and distance 1 give 0.75, so a push of 28.5 before the factors.
    mFalloff = 1.0f - d / mRadius;
    // A target whose centre is the blast's own gets the push straight up.
    const float length = Length(mPush);
    mPush = (length > 0.0f ? mPush * (1.0f / length) : Vector3(0.0f, 1.0f, 0.0f)) * (mFalloff * kPush);
    if (target.IsA(Debris::sClassId))
        mPush = mPush * kDebrisPushFactor;
    if (mFromPlayer != 0)
        mPush = mPush * player->GetLevelPushFactor();
    mForce = target.GetMaxExplosionDamage() * mFalloff * mPlayerPower * (mFromPlayer != 0 ? mPlayerFill : mSourcePower);
}
