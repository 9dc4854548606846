// The boss's fight proper: hovering, teleporting, laughing, the attract attack and the blade strike.
#include "Characters/AI/GulpatronStates.h"

#include "Characters/CollisionProbes.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ParticleManager.h"
#include "hxcore/Random.h"
#include "hxphysics/PhysicsObject.h"

namespace {

// The share of the arrival animation after which the boss goes back to hovering. An arrival of 2 s
// is left after 1.6 s.
constexpr float kArrivalShare = 0.8f;
constexpr float kLaughShare = 0.8f;
constexpr float kOrbSpread = 0.5f;
// This is held against a squared distance, so the pull ends about 0.32 units from the centre, not
// 0.1.
constexpr float kNearestPull = 0.1f;
constexpr int32_t kDamageOther = 2;

PlayerCharacter* Player() { return GetPlayerCharacter(); }

} // namespace

// Both tests run and the second does not depend on the first, so with a hit pending and the player
// close, "Blade" is the last state asked for. The beam state keeps its own pair in the opposite
// order, so the two must not be merged.
void GulpatronState::WatchHitThenPlayer() const
{
    if (Boss().mHitPending != 0)
        Boss().ChangeState("Hit");
    if (Boss().IsPlayerClose())
        Boss().ChangeState("Blade");
}

// Puts back what the fall and the stun changed: the body is static again, the absorb field is on,
// and only boost hits count. The random period drawn here is the time until the next teleport or
// attack.
void GulpatronStateHover::Enter()
{
    AICharacterGulpatron& boss = Boss();
    boss.PlayAnimation(AICharacterGulpatron::kAnimIdle, true, 0.5f, true, 0.0f, 1.0f);
    boss.SetBodyKind(hxPhysics::kKindStatic);
    boss.GetAbsorbField().SetActive(true);
    boss.mAcceptsExplosionHits = 0;
    boss.mAcceptsBoostHits = 1;
    mTimer = Random::RangeFloat(boss.mHoverMinPeriod, boss.mHoverMaxPeriod);
    mSound = PlayLevelSound(AICharacterGulpatron::kSoundHover, true);
}

void GulpatronStateHover::Update(float dt)
{
    AICharacterGulpatron& boss = Boss();
    if (const PlayerCharacter* player = Player())
        boss.FaceTowards(player->GetPosition(), true);
    WatchHitThenPlayer();
    if (mTimer < 0.0f) {
        // The attract and beam states set mTeleportNext before they come here, so an attack is
        // followed by a hover, a teleport and another hover. The teleport clears the flag, and
        // that second hover then picks an attack.
        if (boss.mTeleportNext != 0)
            boss.ChangeState("Teleport");
        else
            boss.ChooseNextAttack();
    }
    // Before the fight starts the boss never attacks.
    if (boss.mStarted != 0)
        mTimer -= dt;
}

void GulpatronStateHover::Exit() { AICharacterGulpatron::StopSound(mSound); }

void GulpatronStateTeleport::Enter()
{
    AICharacterGulpatron& boss = Boss();
    mPhase = 0;
    boss.TeleportOut();
    boss.mAcceptsBoostHits = 0;
    boss.mTeleportNext = 0;
    PlayLevelSound(AICharacterGulpatron::kSoundTeleport);
}

// Phase 0 waits for the vanishing to end before a new position is picked, and phase 1 waits for
// most of the arrival animation. An arrival that is no longer playing also ends the state, so a
// cut-off animation cannot hold the boss here.
void GulpatronStateTeleport::Update(float)
{
    AICharacterGulpatron& boss = Boss();
    if (mPhase == 0) {
        if (boss.IsTeleportOutDone()) {
            boss.TeleportIn(boss.PickTeleportPosition());
            mPhase = 1;
        }
    } else if (!boss.IsAnimationPlaying(AICharacterGulpatron::kAnimTeleportArrive) ||
               boss.GetAnimationTime(AICharacterGulpatron::kAnimTeleportArrive) >
                   kArrivalShare * boss.GetAnimationDuration(AICharacterGulpatron::kAnimTeleportArrive)) {
        boss.ChangeState("Hover");
    }
}

// A hit still pending is dropped here. Otherwise the hover that follows would send the boss into
// "Hit" at its first update.
void GulpatronStateTeleport::Exit()
{
    Boss().mAcceptsBoostHits = 1;
    Boss().mHitPending = 0;
}

void GulpatronStateLaugh::Enter()
{
    Boss().PlayAnimation(AICharacterGulpatron::kAnimLaugh, false, 0.2f, true, 0.0f, 1.0f);
    mElapsed = 0.0f;
    PlayLevelSound(Random::NextUnit() > 0.5f ? AICharacterGulpatron::kSoundLaugh1 : AICharacterGulpatron::kSoundLaugh2);
}

// The length is read from the animation at each update, and the elapsed time is tested before dt
// is added. At a share of 0.8, a laugh of 2.5 s gives way to the teleport once more than 2 s have
// passed.
void GulpatronStateLaugh::Update(float dt)
{
    AICharacterGulpatron& boss = Boss();
    if (const PlayerCharacter* player = Player())
        boss.FaceTowards(player->GetPosition(), true);
    WatchHitThenPlayer();
    if (mElapsed > kLaughShare * boss.GetAnimationDuration(AICharacterGulpatron::kAnimLaugh))
        boss.ChangeState("Teleport");
    mElapsed += dt;
}

void GulpatronAttractionField::Set(float radius, float acceleration, float maxSpeed)
{
    mRadius = radius;
    mAcceleration = acceleration;
    mMaxSpeed = maxSpeed;
}

// The centre is stored even while the field is off. While it is on, the player is steered through
// his own speeds and the other actors through impulses on their bodies.
void GulpatronAttractionField::Update(const Vector3& centre, float dt)
{
    mCentre = centre;
    if (mActive == 0)
        return;
    PullPlayer(dt);
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::ObjectList* list = manager != nullptr ? manager->FindList("ObjMgr::UpdatedObjects") : nullptr;
    if (list == nullptr)
        return;
    list->Walk([this, dt](hxGame::ObjectRef<hxGame::Object>& handle) {
        hxGame::Object* object = handle.Get();
        // The class test must come before the cast, since the list holds objects of other kinds,
        // and a handle may yield null.
        if (object != nullptr && object->IsActive() && object->IsA(Actor::sClassId))
            PullActor(*static_cast<Actor*>(object), dt);
    });
}

// Gravity goes off while the player is in the ring between the nearest distance and the radius,
// and comes back on as soon as he is outside it or almost at the centre. Without the second part
// he would float on after leaving the field.
void GulpatronAttractionField::PullPlayer(float dt) const
{
    PlayerCharacter* player = Player();
    if (player == nullptr)
        return;
    // The value called distance is a square, which is why it is compared with the radius squared:
    // for a radius of 5 the limit is 25.
    const Vector3 d = mCentre - player->GetPosition();
    const float distance = LengthSquared(d);
    if (!(distance > kNearestPull && distance < mRadius * mRadius)) {
        player->mGravityEnabled = true;
        return;
    }
    player->mGravityEnabled = false;
    Vector3 v =
        Vector3(player->GetHorizontalSpeed(), player->GetVerticalSpeed(), 0.0f) + Normalise(d) * (mAcceleration * dt);
    // With something overhead, the upward part is dropped so that the pull does not press the
    // player into it. The sideways part stays.
    if (player->GetSweepProbe(PlayerCharacter::kProbeUp)->IsHit() && v.y > 0.0f)
        v.y = 0.0f;
    // Scaling the whole vector keeps its direction: (6, 8) has length 10 and becomes (3, 4) under
    // a limit of 5.
    if (Length(v) > mMaxSpeed)
        v = Normalise(v) * mMaxSpeed;
    player->SetHorizontalSpeed(v.x);
    player->SetVerticalSpeed(v.y, false);
    player->HeartbeatRumble(dt);
}

// An actor already above the maximum speed gets no further push but is not slowed, unlike the
// player, whose speed is cut to the limit. An object at the centre itself, such as the boss, has
// distance 0 and is passed over.
void GulpatronAttractionField::PullActor(Actor& actor, float dt) const
{
    hxPhysics::IPhysicsObject* body = actor.GetPhysicsObject();
    const Vector3 u = mCentre - actor.GetPosition();
    const float distance = LengthSquared(u);
    if (body == nullptr || !(distance > kNearestPull && distance < mRadius * mRadius))
        return;
    Vector3 v(0.0f, 0.0f, 0.0f);
    body->GetLinearVelocity(v);
    if (LengthSquared(v) > 0.0f && Length(v) > mMaxSpeed)
        return;
    // The impulse is scaled by mass so that light and heavy bodies gain the same speed,
    // acceleration times dt. A body that is not a PhysicsObject counts as mass 0 and gets a zero
    // impulse.
    const auto* rigid = dynamic_cast<const hxPhysics::PhysicsObject*>(body);
    const float mass = rigid != nullptr ? rigid->GetMass() : 0.0f;
    actor.AddImpulse(Normalise(u) * (dt * mAcceleration * mass));
}

void GulpatronStateAttract::Enter()
{
    AICharacterGulpatron& boss = Boss();
    mField.Set(boss.mAttractionRadius, boss.mAttractionAcceleration, boss.mAttractionMaxSpeed);
    boss.PlayAnimation(AICharacterGulpatron::kAnimAttract, false, 0.1f, true, 0.0f, 1.0f);
    boss.QueueAnimation(AICharacterGulpatron::kAnimAttractCycle, true, 0.1f, false, 0.0f,
                        CharacterAnimator::kQueueChannel);
    mPhase = 1;
    mTimer = Random::RangeFloat(boss.mAttractMinPeriod, boss.mAttractMaxPeriod);
    if (ParticleManager* particles = ParticleManager::Find()) {
        mParticle = particles->CreateParticle({kParticle, 0, nullptr, {1.0f, 1.0f, 1.0f}});
        particles->TriggerParticle(mParticle, boss.GetPosition(), 0);
        particles->DisableParticleCulling(mParticle);
    }
    mSound = PlayLevelSound(AICharacterGulpatron::kSoundAttract, true);
}

// The field stays off until the looping animation has taken over from the opening one. The timer
// runs from Enter, so the opening uses up part of the period.
void GulpatronStateAttract::Update(float dt)
{
    AICharacterGulpatron& boss = Boss();
    if (mPhase == 1 && boss.IsAnimationPlaying(AICharacterGulpatron::kAnimAttractCycle)) {
        mField.SetActive(true);
        mPhase = 2;
    } else if (mPhase == 2) {
        // This comes before the field's update, which turns gravity on again for a player out of
        // reach. In the opposite order he would hang in the air wherever he stood.
        if (PlayerCharacter* player = Player())
            player->mGravityEnabled = false;
        mField.Update(boss.GetPosition(), dt);
        boss.AbsorbNearbyActors();
    }
    WatchHitThenPlayer();
    if (mTimer < 0.0f) {
        // The factor is the chance of a laugh: 0.25 gives about one in four. Either way a teleport
        // follows, straight after the laugh or after a hover through mTeleportNext.
        if (boss.mLaughStateRandomFactor > Random::NextUnit()) {
            boss.ChangeState("Laugh");
        } else {
            boss.mTeleportNext = 1;
            boss.ChangeState("Hover");
        }
    }
    mTimer -= dt;
}

// The attack can end at any moment through a hit or a close player, so gravity has to be given
// back here. The field restores it only while it is being updated.
void GulpatronStateAttract::Exit()
{
    AICharacterGulpatron::StopSound(mSound);
    mField.SetActive(false);
    if (PlayerCharacter* player = Player())
        player->mGravityEnabled = true;
    if (ParticleManager* particles = ParticleManager::Find(); particles != nullptr && mParticle != 0)
        particles->StopParticle(mParticle, 1);
    mParticle = 0;
}

void GulpatronStateBlade::Enter()
{
    AICharacterGulpatron& boss = Boss();
    boss.PlayAnimation(AICharacterGulpatron::kAnimBladeStrike, false, 0.1f, true, 0.0f, 1.0f);
    mElapsed = 0.0f;
    mStruck = 0;
    mEffectPending = 0;
    boss.SetBladeActive(true);
    boss.mAcceptsBoostHits = 0;
    PlayLevelSound(AICharacterGulpatron::kSoundBlade);
}

// The boss keeps turning after the player during the swing. Past kStrikeTime the blow falls once,
// guarded by mStruck, and past kPutAwayTime the blade is put away. The state ends when no
// animation channel plays any more.
void GulpatronStateBlade::Update(float dt)
{
    AICharacterGulpatron& boss = Boss();
    if (const PlayerCharacter* player = Player())
        boss.FaceTowards(player->GetPosition(), true);
    boss.SetBladeYaw(boss.GetModelYaw());
    // Tested before the strike below sets it, so the explosion appears one update after the blow.
    if (mEffectPending != 0) {
        mEffectPending = 0;
        boss.PlayCloseExplosion(boss.GetFootPosition());
    }
    // The strike lands wherever the hero then is.
    if (mStruck == 0 && mElapsed > kStrikeTime) {
        boss.SetBladeVisible(true);
        Strike();
        mStruck = 1;
        mEffectPending = 1;
    }
    if (mStruck != 0 && mElapsed > kPutAwayTime)
        boss.SetBladeActive(false);
    mElapsed += dt;
    if (!boss.IsAnyChannelPlaying())
        boss.ChangeState("Hover");
}

// A player who cannot be hurt is neither thrown nor damaged and drops no orbs. The caller marks
// the blow as struck all the same, so it is not tried again.
void GulpatronStateBlade::Strike() const
{
    AICharacterGulpatron& boss = Boss();
    PlayerCharacter* player = Player();
    if (player == nullptr || !player->IsVulnerable())
        return;
    const int32_t facing = boss.GetFacing();
    // He is thrown the way the boss faces and slightly upwards, then turned to face the boss.
    player->Launch(Vector3(static_cast<float>(facing), 0.1f, 0.0f), boss.mBladePlayerHitSpeed, false, false);
    player->SetFacing(-facing, false, 3.0f * Character::kPi * 0.5f, Character::kPi * 0.5f);
    // Half the configured damage is dealt, and the orb count follows that half, cut to a whole
    // number: a setting of 3 deals 1.5, and at 5 orbs per damage 7 are spawned.
    const float damage = boss.mBladePlayerDamage * 0.5f;
    player->TakeDamage(damage, kDamageOther, boss.GetPosition());
    if (auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName))
        orbs->SpawnOrbs(player->GetPosition(), kOrbSpread,
                        static_cast<int32_t>(static_cast<float>(boss.mBeamOrbsPerDamage) * damage));
}

void GulpatronStateBlade::Exit()
{
    Boss().mHitPending = 0;
    Boss().mAcceptsBoostHits = 1;
}
