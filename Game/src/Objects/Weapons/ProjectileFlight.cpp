// The projectile in flight: homing, falling, the sweep along its path and what it meets, the hero
// it touches and the hero's blast that deflects or destroys it.
#include "Objects/Weapons/Projectile.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/CollisionGroups.h"
#include "Objects/Weapons/WeaponTemplate.h"
#include "Settings/TuningConstants.h"
#include "hxcore/Hash.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The hero while he lives: one destroyed and awaiting the purge counts as none.
PlayerCharacter* LiveHero()
{
    PlayerCharacter* hero = GetPlayerCharacter();
    return hero != nullptr && !hero->hxGame::Object::IsDead() ? hero : nullptr;
}

} // namespace

bool Projectile::TryNormalise(const Vector3& v, Vector3& out)
{
    const float length = Length(v);
    if (!(length > 0.0f))
        return false;
    out = v * (1.0f / length);
    return true;
}

void Projectile::Update(float dt)
{
    Actor::Update(dt);
    if (hxGame::Object::IsDead())
        return;
    if (mHoming != 0)
        Home(dt);
    if (mFalls != 0)
        mVelocity.y += gcGravity * dt;
    if (mBody)
        mBody->SetLinearVelocity(mVelocity);
    const Vector3 start = Position;
    mSweepEnd = start + mVelocity * dt;
    Sweep(start);
    if (HasAnimation())
        mAnimator.Update(dt);
    TouchHero();
    if (GetParent().GetId() == CRC32String(kDropRoom) && Position.y < 0.0f && mVelocity.y < 0.0f) {
        Kill();
        return;
    }
    if (mExplodeNow != 0) {
        Explode(Position);
        Kill();
    }
}

void Projectile::Home(float dt)
{
    const PlayerCharacter* hero = LiveHero();
    Vector3 toHero;
    Vector3 heading;
    // Without a hero, a flight, or with the hero right here there is no error to turn by.
    if (hero == nullptr || !TryNormalise(hero->GetPosition() - Position, toHero) || !TryNormalise(mVelocity, heading))
        return;
    mDirection = heading;
    // Rounding can take the product of two unit vectors just past 1.
    float a = std::min(std::acos(std::clamp(Dot(mDirection, toHero), -1.0f, 1.0f)), kHomingMaxError);
    a = dt * kHomingGain * a;
    if (Cross(mDirection, toHero).z < 0.0f)
        a = -a;
    if (a > FLT_EPSILON || a < -FLT_EPSILON) {
        mDirection = Matrix44::MakeRotationZ(a).MultiplyVector3(mDirection).GetVector3();
        mVelocity = mDirection * mSpeed;
    }
}

void Projectile::Sweep(const Vector3& start)
{
    if (!mBody)
        return;
    hxPhysics::PhysicsObjectFunctor<Projectile> hits(this, &Projectile::OnSweepHit);
    mBody->ConvexSweep(start, mSweepEnd, nullptr, &hits, nullptr, 0.0f,
                       mDeflected != 0 ? kDeflectedSweepMask : kSweepMask, mCollisionGroup);
}

bool Projectile::OnSweepHit(hxPhysics::IPhysicsObject* body)
{
    Vector3 velocity(0.0f, 0.0f, 0.0f);
    mBody->GetLinearVelocity(velocity);
    const uint16_t group = body->GetCollisionGroup();
    // One-way platforms stop only what comes down onto them.
    if (group == CollisionGroups::kOneWay && velocity.y > 0.0f)
        return true;
    const bool laser = mProjectileType == WeaponTemplate::kLaser || mProjectileType == WeaponTemplate::kLaserBeam;
    if (group == CollisionGroups::kMovable && laser)
        mExplodeNow = 1;
    else
        Die();
    return true;
}

void Projectile::TouchHero()
{
    PlayerCharacter* hero = LiveHero();
    if (hero == nullptr || !hero->SphereOverlapsCollisionSpheres(Sphere{mSweepEnd, CollisionWDH.x}) ||
        !hero->IsVulnerable())
        return;
    hero->TakeHit(Position, mDamage, true, kHitKnockBack, PlayerCharacter::kDamageOther);
    Die();
}

void Projectile::TakeDamage(float*, int32_t* kind, float*)
{
    // The laser types ignore damage: the hero's detonation ends them by its own walk.
    if (mDeflectable == 0)
        return;
    const PlayerCharacter* hero = LiveHero();
    if (*kind == PlayerCharacter::kDamagePlayerBlast && hero != nullptr &&
        Length(hero->GetPosition() - Position) < kDeflectRange)
        Deflect(hero->GetPosition());
    else
        Die();
}

void Projectile::Deflect(const Vector3& heroPosition)
{
    mSpeed *= mDeflectionSpeedMultiplier;
    // Away from the hero in the plane; straight up when he stands right at it.
    if (!TryNormalise(Position - heroPosition, mDirection) || (mDirection.x == 0.0f && mDirection.y == 0.0f))
        mDirection = Vector3(0.0f, 1.0f, 0.0f);
    mDirection.z = 0.0f;
    Position.z = 0.0f;
    if (mBody) {
        Matrix44 m;
        mBody->GetTransform(m);
        m.SetTranslation(Position);
        mBody->SetTransform(m);
    }
    mVelocity = mDirection * mSpeed;
    mHoming = 0;
    // The sweep now meets characters too: a deflected shot can hit enemies.
    mDeflected = 1;
}
