// The three-hit combo and the boost: enemies hit by the hero's blasts, the early detonation they
// allow, and the charge along the ground with its strikes.
#include "Characters/AI/AICharacter.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Characters/Player/PlayerEffects.h"
#include "Input/RumbleController.h"
#include "Level/LevelSounds.h"
#include "Managers/ParticleManager.h"
#include "Managers/TrophyManager.h"
#include "SaveGame/Progress.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Random.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Tracks enemies hit by blasts to allow an early detonation, and runs the boost with its strikes.
// OnEnemyHit stores a stage for each enemy, and UpdateCombo turns the stages of those in reach
// into mComboActive and mComboTriple, which Detonate reads. SetBoosting starts and ends the
// boost's sound, rumble and particles, and UpdateBoostTiming ends it when time or speed runs out.
// AddTouchingEnemy collects contacts that UpdateBoostStrikes turns into strikes on enemies during
// a boost, or into damage to the hero outside one.
constexpr float kComboReach = 1.3f;
constexpr float kComboLow = 0.1f;
constexpr float kComboHigh = 0.75f;
constexpr float kSmashTime = 0.3f;
constexpr float kSmashStillY = 2.0f;
constexpr float kSmashMaxMove = 2.0f;
constexpr float kSmashDamage = 10.0f;
constexpr float kStrikeDamage = 20.0f;
constexpr float kStrikeInterval = 1.0f / 30.0f;
constexpr float kStrikeLift = 180.0f;
constexpr float kStrikeFreeze = 0.1f;
constexpr float kContactKnockBack = 10.0f;
constexpr int32_t kStrikeSound = 10;
constexpr int32_t kBoostSound = 11;
constexpr int32_t kBoostPoolRight = 21;
constexpr int32_t kBoostPoolLeft = 20;
constexpr int32_t kSparkPool = 22;
constexpr int32_t kBigSparkPool = 23;
constexpr float kSparkSpacing = 0.2f;

// Objects are kept as ids and looked up at each use, since they may be gone by then. Id 0, a
// vanished object and one of another class all give null, so callers must test the result.
template <class T>
T* FindObject(uint32_t id)
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::Object* object = manager != nullptr && id != 0 ? manager->FindObject(id).Get() : nullptr;
    return object != nullptr && object->IsA(T::sClassId) ? static_cast<T*>(object) : nullptr;
}

// Lists the damageable objects a boost sweep meets, apart from characters, and lets none block.
class SmashFilter : public hxPhysics::CollisionFunctor {
public:
    explicit SmashFilter(std::vector<uint32_t>& targets) : mTargets(targets) {}

    bool operator()(hxPhysics::IPhysicsObject* body) override
    {
        hxGame::Object* object = body != nullptr ? body->GetUserObject() : nullptr;
        // An object already listed is skipped, so several contacts with it in one sweep still lead
        // to one strike.
        if (object != nullptr && object->IsA(Actor::sClassId) && !object->IsA(Character::sClassId) &&
            static_cast<Actor*>(object)->IsDamageable() != 0 &&
            std::find(mTargets.begin(), mTargets.end(), object->GetId()) == mTargets.end())
            mTargets.push_back(object->GetId());
        return false;
    }

private:
    // Refers to the caller's list, which must outlive the filter.
    std::vector<uint32_t>& mTargets;
};

void Strike(Actor& target, const Vector3& source, float amount)
{
    // Set before the damage, so the origin is already in place if this blow breaks the target.
    target.SetDebrisOrigin(source);
    float damage = amount;
    int32_t kind = PlayerCharacter::kDamageBoost;
    float factor = 1.0f;
    target.TakeDamage(&damage, &kind, &factor);
}

} // namespace

void PlayerCharacter::OnEnemyHit(uint32_t enemyId)
{
    if (IsInvulnerable())
        return;
    if (TrophyManager* trophies = TrophyManager::Find())
        trophies->OnStickyHit(enemyId);
    // An enemy goes through three stages: the first hit stores 0, the second raises it to 1, and
    // the third removes the entry and its particle effect. A fourth hit would start again at 0.
    auto found = mComboHits.find(enemyId);
    if (found != mComboHits.end()) {
        if (found->second > 0) {
            if (Actor* enemy = FindObject<Actor>(enemyId))
                enemy->SetParticleEffect(-1);
            mComboHits.erase(found);
        } else {
            found->second = 1;
        }
        ++mComboRepeatHits;
        return;
    }
    // Without the ability nothing is stored, so each hit counts as a new one and no combo can
    // open.
    if (mHasThreeHitCombo)
        mComboHits.emplace(enemyId, 0);
    ++mComboNewHits;
}

void PlayerCharacter::UpdateCombo()
{
    mComboActive = false;
    mComboTriple = false;
    // While a blast is pending both flags stay down, so one combo cannot set off a second blast.
    if (mDetonationPending)
        return;
    const float fill = GetGaugeFill();
    const bool inWindow = fill > kComboLow && fill < kComboHigh;
    for (const auto& [id, count] : mComboHits) {
        Actor* enemy = FindObject<Actor>(id);
        if (enemy == nullptr)
            continue;
        // Measured to the nearest point of the enemy, so a large one is in reach by its edge and
        // not by its centre.
        if (inWindow && Length(enemy->GetClosestPoint(Position) - Position) < kComboReach) {
            mComboActive = true;
            enemy->SetParticleEffect(count);
            mComboTriple = mComboTriple || count == 1;
        } else {
            enemy->SetParticleEffect(-1);
        }
    }
    // Past the window the hits are forgotten. This comes after the loop, which has just switched
    // off the effects of the listed enemies; clearing first would leave them showing.
    if (fill >= kComboHigh)
        mComboHits.clear();
}

void PlayerCharacter::UpdateComboHitStop()
{
    // One freeze and one effect cover all hits since the last call, however many enemies the blast
    // caught.
    if (mComboNewHits > 0 || mComboRepeatHits > 0) {
        if (VexaroonApp* app = VexaroonApp::GetInstance())
            app->SetFreezeTime(kHitStop);
        StartCloseExplosionEffect();
    }
    mComboNewHits = 0;
    mComboRepeatHits = 0;
    mHitCounter = 0;
}

// With start false this only asks whether a boost is possible. The speed must be strictly above
// kBoostSpeed, in either direction.
bool PlayerCharacter::TryBoost(bool start)
{
    const bool can = std::fabs(mHorizontalSpeed) > kBoostSpeed && mHasBoost && IsInState("Walking");
    if (can && start)
        SetBoosting(true);
    return can;
}

void PlayerCharacter::SetBoosting(bool on)
{
    ParticleManager* particles = mParticleManager.Get();
    if (on) {
        mBoosting = true;
        VexaroonApp* app = VexaroonApp::GetInstance();
        // Without an app the period is zero, so the next timing update with a positive step ends
        // the boost.
        mBoostTimeLeft = app != nullptr ? app->GetPlayerProgress()->GetBoostPeriodFactor() : 0.0f;
        mBoostSoundChannel = PlayLevelSound(kBoostSound);
        if (RumbleController* rumble = GetRumble())
            rumble->SetPulse(mBoostTimeLeft);
        // Only created when no effect is held; otherwise a second start would overwrite the id of
        // the running one and nothing could stop it.
        if (particles != nullptr && mBoostEffectId == ParticleManager::NullParticleId()) {
            mBoostEffectId = particles->CreatePooledParticle(mFacing == 1 ? kBoostPoolRight : kBoostPoolLeft, 0,
                                                             mBody.get(), Vector3(1.0f, 1.0f, 1.0f));
            particles->TriggerParticle(mBoostEffectId, Position, 0);
        }
        return;
    }
    mBoosting = false;
    // Preset to a full interval, so the first update of the next boost can strike at once.
    mBoostHitTimer = kStrikeInterval;
    if (mBoostSoundChannel != -1)
        hxAudio::AudioManager::GetInstance().StopSoundEffect(mBoostSoundChannel);
    mBoostSoundChannel = -1;
    if (RumbleController* rumble = GetRumble())
        rumble->SetPulse(0.0f);
    if (particles != nullptr)
        particles->StopParticle(mBoostEffectId, 1);
    mBoostEffectId = ParticleManager::NullParticleId();
}

void PlayerCharacter::UpdateBoostTiming(float dt)
{
    if (!mBoosting)
        return;
    mBoostTimeLeft -= dt;
    // A boost lasts at exactly kBoostSpeed, although TryBoost would not start one there.
    if (std::fabs(mHorizontalSpeed) < kBoostSpeed || mBoostTimeLeft < 0.0f)
        SetBoosting(false);
}

void PlayerCharacter::AddTouchingEnemy(uint32_t id)
{
    if (std::find(mTouchingEnemies.begin(), mTouchingEnemies.end(), id) == mTouchingEnemies.end())
        mTouchingEnemies.push_back(id);
}

void PlayerCharacter::UpdateBoostStrikes(float dt)
{
    if ((mBoosting || (mFastTime >= kSmashTime && !mDashing)) && mBody) {
        // Vertical speeds below 2 are dropped, so small vertical motion does not tilt the sweep of
        // a hero running on the ground.
        Vector3 m(mHorizontalSpeed, std::fabs(mVerticalSpeed) < kSmashStillY ? 0.0f : mVerticalSpeed, 0.0f);
        m = m * dt;
        // Long steps are cut to 2 units with the direction kept: speed 90 over 1/30 s would be 3
        // units and becomes 2.
        if (Length(m) > kSmashMaxMove)
            m = m * (kSmashMaxMove / Length(m));
        mBoostTargets.clear();
        SmashFilter filter(mBoostTargets);
        hxPhysics::SweepHitResult hit;
        mBody->ConvexSweep(Position, Position + m, &hit, &filter, nullptr, 0.0f, 0, 0);
        // Targets are struck after the sweep has returned, so nothing takes damage while the
        // physics query is still running.
        for (uint32_t id : mBoostTargets)
            if (Actor* target = FindObject<Actor>(id))
                Strike(*target, Position, kSmashDamage);
    }
    bool struck = false;
    bool started = false;
    if (mBoosting) {
        // Exactly zero marks the first update after a strike. That update only starts the timer,
        // and it keeps the contact list for the next one. At 1/60 s a step, strikes land on every
        // second update.
        started = mBoostHitTimer == 0.0f;
        mBoostHitTimer += dt;
        if (mBoostHitTimer >= kStrikeInterval && !started)
            for (uint32_t id : mTouchingEnemies) {
                Actor* enemy = FindObject<Actor>(id);
                if (enemy == nullptr)
                    continue;
                // Touched enemies are lifted even if they take no strike. The speed scales with
                // the time step: 180 over 1/60 s is 3.
                enemy->SetVelocity(Vector3(0.0f, kStrikeLift * dt, 0.0f));
                if (enemy->GetMaxExplosionDamage() > 0.0f) {
                    Strike(*enemy, Position, kStrikeDamage);
                    SpawnHitSpark(enemy->GetPosition());
                    // The interval was tested before the loop, so resetting the timer here does
                    // not spare the enemies still to come.
                    mBoostHitTimer = 0.0f;
                    struck = true;
                }
            }
    } else if (IsVulnerable()) {
        for (uint32_t id : mTouchingEnemies) {
            auto* enemy = FindObject<AICharacter>(id);
            if (enemy == nullptr || enemy->IsHitFlashActive() || !(enemy->GetContactDamage() > 0.0f))
                continue;
            TakeHit(enemy->GetPosition(), enemy->GetContactDamage(), true, kContactKnockBack, kDamageOther);
            // One enemy at most hurts the hero in an update, however many touch it.
            break;
        }
    }
    if (struck) {
        if (VexaroonApp* app = VexaroonApp::GetInstance())
            app->SetFreezeTime(kStrikeFreeze);
        PlayLevelSound(kStrikeSound);
    }
    if (!started)
        mTouchingEnemies.clear();
}

void PlayerCharacter::SpawnHitSpark(const Vector3& at)
{
    ParticleManager* particles = mParticleManager.Get();
    // Sparks closer than 0.2 to the last one are dropped. Both sides are squared, which avoids a
    // square root.
    if (particles == nullptr || LengthSquared(at - mLastTrailPosition) <= kSparkSpacing * kSparkSpacing)
        return;
    const int32_t pool = Random::NextUnit() > 0.75f ? kBigSparkPool : kSparkPool;
    const float u1 = Random::NextUnit();
    const float u2 = Random::NextUnit();
    const uint32_t id = particles->CreatePooledParticle(pool, 0, nullptr, Vector3(1.0f, 1.0f, 1.0f));
    // A u1 of 1 moves the spark 0.6 sideways, and a u2 of 1 moves it 0.72 up.
    particles->TriggerParticle(id, at + Vector3(u1, 1.2f * u2, 0.0f) * 0.6f, 1);
    mLastTrailPosition = at;
}

void PlayerCharacter::HeartbeatRumble(float dt)
{
    if (mDying)
        return;
    mRumblePhase += dt;
    // The level swings between 0.05 and 0.55, a little under four times a second.
    if (RumbleController* rumble = GetRumble())
        rumble->SetMinimumLevel(std::sin(24.0f * mRumblePhase) * 0.25f + 0.3f);
}

void PlayerCharacter::PulseRumble(float dt)
{
    if (mDying)
        return;
    mRumbleTimer += dt;
    // Gives a cycle of about 0.2 s, with the pulse held during its first half.
    if (mRumbleTimer > 0.2f)
        mRumbleTimer = 0.0f;
    if (mRumbleTimer < 0.1f)
        if (RumbleController* rumble = GetRumble())
            rumble->HoldPulse();
}
