/*
 * Runs a floating, armed enemy that patrols a path, hunts the hero and shoots from two guns in
 * turn. In an update the flight direction picks the turret's target side, the current state acts,
 * and then the common enemy update, the weapon, the movement animation and the turret follow. A
 * blast switches to the state HitByExplosion, and mGroundControl stays 0 until the sentry has
 * slowed down, which also holds the turret still. Sight tests and the trail of way-points both
 * rest on IsPathBlocked, which sweeps the body and a slightly larger ghost sensor.
 */
#include "Characters/AI/AICharacterSentry.h"

#include "Characters/AI/EnemyWeapon.h"
#include "Characters/AI/SentryStates.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/MapObjects/Path.h"
#include "Objects/Weapons/WeaponTemplate.h"
#include "hxaudio/AudioManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"
#include "hxrender/Fragment/DebugPrimFragment.h"

#include <cmath>

HX_REGISTER_CLASS(AICharacterSentry, AICharacter, "Visible")
HX_REGISTER_PROPERTIES(AICharacterSentry)

namespace {

constexpr float kCollisionWidth = 0.3f;
constexpr float kCollisionHeight = 1.3f;
constexpr float kSphereRadius = 0.3f;
constexpr float kSphereHeight = 0.3f;
constexpr float kModelDrop = 0.2f;
// The sensor is a tenth larger than the collision box: 0.3 by 1.3 gives 0.33 by 1.43.
constexpr float kSensorScale = 1.1f;
constexpr float kHoverVolume = 0.8f;
constexpr float kMuzzleStart = 0.3f;
constexpr float kMuzzleAim = 0.6f;
// Compared with a squared length, so the sentry counts as idle below a speed of about 0.32.
constexpr float kIdleSpeedSquared = 0.1f;
constexpr float kFastAnimationSpeed = 1.5f;
// Slower than this along x, the flight has no direction for the turret to swing to.
constexpr float kSwingSpeed = 0.01f;
// Small offsets off the half turns decide which way round the turret swings.
constexpr float kSwingOffset = 0.01f;

hxAudio::AudioManager& Audio() { return hxAudio::AudioManager::GetInstance(); }

} // namespace

void AICharacterSentry::DeclareProperties(hxGame::Serialiser<AICharacterSentry>& table)
{
    using T = AICharacterSentry;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_OBJREF<T, Path>>("PatrolPath", &T::mPatrolPath, "Path", "none"));
    table.Add(std::make_unique<Serialise_ENUM<T>>("Facing", &T::mFacing, "Facing_Left", "HIDDEN",
                                                  "Facing_Left,-1,Facing_Right,1,"));
    table.Add(std::make_unique<Serialise_F32<T>>("PatrolMovementSpeed", &T::mPatrolMovementSpeed, 2.0f, 0.0f, 100.0f,
                                                 "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("PursueMovementSpeed", &T::mPursueMovementSpeed, 4.0f, 0.0f, 100.0f,
                                                 "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("RetreatRange", &T::mRetreatRange, 2.0f, 0.0f, 100.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("WeaponType", &T::mWeaponType, "WeaponTemplate", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("HitVelocityDamping", &T::mHitVelocityDamping, 0.9f, 0.0f, 100.0f,
                                                 "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("HitMinSpeed", &T::mHitMinSpeed, 2.0f, 0.0f, 100.0f, "TEMPLATE"));
    // Both speeds are in radians per second. UpdateTurret blends between them by the angle still
    // to go, the minimum near the target and the maximum half a turn away.
    table.Add(std::make_unique<Serialise_F32<T>>("TurretMinRotationSpeed", &T::mTurretMinRotationSpeed, 1.0f, 0.0f,
                                                 100.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("TurretMaxRotationSpeed", &T::mTurretMaxRotationSpeed, 6.0f, 0.0f,
                                                 100.0f, "TEMPLATE"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("TurretAimBuffer", &T::mTurretAimBuffer, 0.1f, 0.0f, 4.0f, "TEMPLATE"));
}

AICharacterSentry::~AICharacterSentry() = default;

void AICharacterSentry::OnCreate()
{
    // Only the width and height are replaced; the depth keeps its own value.
    if (ScaleCollisionWDH != 0) {
        CollisionWDH.x = kCollisionWidth;
        CollisionWDH.y = kCollisionHeight;
    }
    vecModelOffset = Vector3(0.0f, -kModelDrop * Scale.y, 0.0f);
    mCollisionSpheres.clear();
    mCollisionSpheres.push_back(CollisionSphere{kSphereRadius * Scale.x, Vector3(0.0f, kSphereHeight * Scale.y, 0.0f)});
    mCollisionGroup = kCollisionGroup;
    mCollisionMask = kCollisionMask;
    AICharacter::OnCreate();
    mStateMachine.Initialise(this);
    // The states must be registered before OnActivate, which asks for "Patrolling" by name.
    RegisterSentryStates(mStateMachine);
    // The result is dropped on purpose: the call resolves the reference early, and a path of the
    // wrong class is reported at creation.
    GetPatrolPath();
    mWeapon = EnemyWeapon::Create(*this, mWeaponType);
    mMover.SetBraking(mHitVelocityDamping);
    const Vector3 sensorSize = CollisionWDH * kSensorScale;
    // A ghost body takes part in tests without pushing anything, so the larger box can probe for
    // room without getting the sentry stuck.
    mBlockSensor = std::make_unique<hxPhysics::PhysicsObject>(new hxPhysics::BoxPrimitive(sensorSize), PhysicsMass,
                                                              hxPhysics::kKindGhost, true);
}

void AICharacterSentry::OnActivate()
{
    LoadAnimations(kAnimationCount, kAnimationNames);
    AICharacter::OnActivate();
    // Gravity is switched off because the sentry hovers, and any speed left from before is
    // cleared. The cast skips this when there is no body or it is of another kind.
    if (auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(mBody.get())) {
        body->SetGravity(Vector3(0.0f, 0.0f, 0.0f));
        body->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
    }
    mStateMachine.ChangeState("Patrolling");
    // A joint the model lacks, or no model at all, gives the no-joint index: that gun never fires.
    mLeftGunJoint = FindJoint(kLeftGunJointName);
    mRightGunJoint = FindJoint(kRightGunJointName);
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    // -1 stands for no channel. Update and OnDeactivate test for it before they touch the audio
    // manager.
    mHoverSoundChannel = sounds != nullptr ? sounds->PlaySound3D(kHoverSound, Position, 1, kHoverVolume) : -1;
    // Starting at its own place, the last known target names no far-off point before the hero has
    // been seen.
    mLastKnownTarget = Position;
}

void AICharacterSentry::OnDeactivate()
{
    if (mHoverSoundChannel >= 0)
        Audio().StopSoundEffect(mHoverSoundChannel);
    // Forgetting the channel keeps a later Update from moving a sound that has been stopped.
    mHoverSoundChannel = -1;
    AICharacter::OnDeactivate();
}

void AICharacterSentry::OnDestroy()
{
    mBlockSensor.reset();
    EnemyWeapon::Destroy(mWeapon);
    mPatrolPath.Reset();
    mStateMachine.Shutdown();
    mPathFollower.ClearPath();
    AICharacter::OnDestroy();
}

void AICharacterSentry::AddBodyToWorld()
{
    AICharacter::AddBodyToWorld();
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    // The sensor joins with the same group, mask and id as the sentry, so a hit on it can be
    // traced back to its owner.
    if (mBlockSensor && world != nullptr)
        mBlockSensor->AddToWorld(world, kAxisLocks, mCollisionGroup, mCollisionMask, static_cast<int>(GetId()));
}

void AICharacterSentry::RemoveBodyFromWorld()
{
    // The sensor leaves first, the reverse of the order in AddBodyToWorld.
    if (mBlockSensor)
        mBlockSensor->RemoveFromWorld();
    AICharacter::RemoveBodyFromWorld();
}

void AICharacterSentry::Update(float dt)
{
    if (mHoverSoundChannel >= 0)
        Audio().SetChannel3DAttributes(mHoverSoundChannel, &Position, nullptr);
    // The target is chosen before the state acts, so it follows the velocity the body had at the
    // start of this update.
    UpdateTurretTarget();
    mStateMachine.Update(dt);
    AICharacter::Update(dt);
    // The weapon is an object of its own and may be gone before the sentry, hence the live check
    // here and wherever it is used.
    if (WeaponTemplate* weapon = GameObjects::Live(mWeapon))
        weapon->Update(dt);
    UpdateMovementAnimation();
    UpdateTurret(dt);
    UpdateDeath(dt);
}

void AICharacterSentry::DebugRender(float)
{
    mStateMachine.Render();
    // A trail of fewer than two points has no segment, and the loop draws nothing.
    if (hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment)
        for (size_t i = 1; i < mTrail.size(); ++i)
            fragment->AddLine(mTrail[i - 1], mTrail[i], Colour(0, 255, 0, 255));
    const StateMachine::BaseState* state = mStateMachine.GetCurrentState();
    DrawDebugText(state != nullptr ? state->GetName() : nullptr);
}

void AICharacterSentry::Explode(const Vector3& centre)
{
    PlaySoundOnce(kExplodeSound);
    AICharacter::Explode(centre);
}

void AICharacterSentry::OnExplosionImpact(const ExplosionImpact& impact)
{
    mStateMachine.ChangeState("HitByExplosion");
    PlaySoundOnce(kHitSound);
    // The clip is only noted here; UpdateMovementAnimation starts it and clears the note. A sentry
    // to the right of the blast plays kHitOpposite, otherwise kHit.
    mPendingHitAnimation = Position.x > impact.GetCentre().x ? kHitOpposite : kHit;
    AICharacter::OnExplosionImpact(impact);
}

void AICharacterSentry::UpdateGroundMovement(float dt)
{
    // Without a body Speed gives 0, which also counts as slow.
    const bool slow = Speed() < mHitMinSpeed;
    // A thrown sentry that has slowed down takes control again and hunts.
    if (mGroundControl == 0 && slow && mDead == 0) {
        mGroundControl = 1;
        mStateMachine.ChangeState("PlayerSpotted");
    }
    // A dead sentry does not get control back; it explodes as soon as its flight has slowed below
    // mHitMinSpeed.
    if (mDead != 0 && slow)
        SetExplodeImmediately(true);
    if (mBody)
        mMover.Update(*mBody, dt);
}

float AICharacterSentry::Speed() const
{
    Vector3 v(0.0f, 0.0f, 0.0f);
    if (mBody)
        mBody->GetLinearVelocity(v);
    return Length(v);
}

Path* AICharacterSentry::GetPatrolPath()
{
    // Resolved and checked anew on each call, so a path that has died since the last one gives
    // null instead of a stale pointer.
    mPatrolPath.Resolve();
    hxGame::Object* object = mPatrolPath.GetPointer();
    if (object != nullptr && object->IsDead())
        return nullptr;
    return GameObjects::CheckedAs<Path>(object, *this, "PatrolPath", mPathClassLogged);
}

bool AICharacterSentry::HasPatrolRoute()
{
    const Path* path = GetPatrolPath();
    // A path without nodes counts as no route.
    return path != nullptr && path->GetNumNodes() > 0;
}

void AICharacterSentry::SetPatrolPath(const hxGame::ObjectRef<Path>& path)
{
    hxGame::ObjectRef<Path> candidate = path;
    candidate.Resolve();
    // A reference that does not lead to a live Path is ignored and the present path stays.
    if (candidate.IsA(Path::sClassId) && !candidate.GetPointer()->IsDead())
        mPatrolPath = candidate;
}

void AICharacterSentry::SetMoveSpeed(float speed)
{
    // The mover gets the speed to fly by; the copy lets UpdateMovementAnimation tell pursuit from
    // patrol.
    mMover.SetSpeed(speed);
    mMoveSpeed = speed;
}

bool AICharacterSentry::IsPathBlocked(const Vector3& point)
{
    // Either sweep is enough to block, and each uses its own mask. With neither a body nor a
    // sensor the way counts as clear.
    if (mBody && mBlockTest.Test(*mBody, Position, point, mCollisionGroup, kBodyBlockMask))
        return true;
    return mBlockSensor && mBlockTest.Test(*mBlockSensor, Position, point, mCollisionGroup, kSensorBlockMask);
}

bool AICharacterSentry::IsInVisionRange(const Vector3& point) const
{
    // Squared lengths spare the root. A point exactly at the range is already outside.
    return LengthSquared(point - Position) < mVisionRange * mVisionRange;
}

bool AICharacterSentry::GetTargetPoint(Vector3& out) const
{
    const PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr)
        return false;
    // The aim is raised by half the sentry's own height plus 0.1, so that its box, centred there,
    // ends just above the hero's feet. With a height of 1.3 the point lies 0.75 above them.
    out = player->GetFootPosition() + Vector3(0.0f, CollisionWDH.y * 0.5f + 0.1f, 0.0f);
    return true;
}

bool AICharacterSentry::IsPlayerVisible(Vector3& target)
{
    // The cheap tests run first and the sweeps last. The target is written as soon as there is a
    // hero, even when the answer is false.
    return GetTargetPoint(target) && IsInVisionRange(target) && !IsPathBlocked(target);
}

void AICharacterSentry::PlaySoundOnce(uint32_t sound) const { PlayLevelSound3D(sound, Position); }

void AICharacterSentry::FireWeapon()
{
    WeaponTemplate* weapon = GameObjects::Live(mWeapon);
    if (weapon == nullptr)
        return;
    // A gun whose joint the model lacks hands every shot to the other.
    bool left = mFireLeftGun;
    if (GetGunJoint(left) == kNoJoint)
        left = !left;
    const int32_t joint = GetGunJoint(left);
    if (joint == kNoJoint)
        return;
    const Matrix44 m = GetJointTransform(joint);
    const Vector3 muzzle = m.GetTranslation();
    // The gun points along the x axis of its joint. Dropping z keeps the shot in the plane of
    // play, and the two points passed to the weapon lie 0.3 and 0.6 along that axis.
    Vector3 axis = m.GetXAxis().GetVector3();
    axis.z = 0.0f;
    // When the weapon does not fire, nothing is played and the same gun keeps its turn.
    if (!weapon->Fire(muzzle + axis * kMuzzleStart, muzzle + axis * kMuzzleAim, GetParent()))
        return;
    const int32_t shot = left ? kShootLeft : kShootRight;
    // The shot clip is laid on its own channel over the movement animation, so it is skipped when
    // nothing is playing.
    if (!IsAnimationPlaying(shot) && IsAnyChannelPlaying())
        PlayOnChannelAtFraction(shot, false, kShotChannel, 0.0f, 1.0f);
    mFireLeftGun = !mFireLeftGun;
    PlaySoundOnce(kFireSound);
}

void AICharacterSentry::ResetWeapon()
{
    if (WeaponTemplate* weapon = GameObjects::Live(mWeapon))
        weapon->Reset();
}

void AICharacterSentry::StartTrail(const Vector3& point)
{
    // The newest way-point is at the front and the oldest at the back; this first point stays last
    // as others are put before it.
    mTrail.assign(1, point);
    mTrailLastClear = Position;
}

void AICharacterSentry::UpdateTrail()
{
    if (mTrail.empty()) {
        mTrail.push_back(Position);
        return;
    }
    // While the front point is in reach, the present place is remembered. Once a corner hides it,
    // that remembered place becomes the new front, a point from which the old one could still be
    // reached.
    if (!IsPathBlocked(mTrail.front()))
        mTrailLastClear = Position;
    // The place that last saw the newest way-point, once: while it stays out of sight the same place
    // would be laid again every frame.
    else if (LengthSquared(mTrailLastClear - mTrail.front()) > 0.0f)
        mTrail.insert(mTrail.begin(), mTrailLastClear);
}

bool AICharacterSentry::ShortenTrail()
{
    // From the oldest way-point on; the newest is where the sentry is heading anyway.
    for (size_t i = mTrail.size(); i-- > 1;) {
        if (!IsPathBlocked(mTrail[i])) {
            // Everything newer than the reachable point is dropped and it becomes the front. With
            // four points and index 2 clear, indices 0 and 1 go and two points remain.
            mTrail.erase(mTrail.begin(), mTrail.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void AICharacterSentry::UpdateTurretTarget()
{
    Vector3 v(0.0f, 0.0f, 0.0f);
    if (mBody)
        mBody->GetLinearVelocity(v);
    // Below this speed the old target stays, so hovering in place does not make the turret flip.
    if (std::fabs(v.x) <= kSwingSpeed)
        return;
    if (v.x > 0.0f && mTurretSide == -1) {
        // Only swings to the right advance the count. The first and then one in three aims just
        // above 0, the others just below a full turn; both point the same way but are reached
        // round opposite sides.
        const uint32_t n = mTurretSwingCount++ % 3;
        mTurretTargetYaw = n != 0 ? kTwoPi - kSwingOffset : kSwingOffset;
        mTurretSide = 1;
    } else if (v.x < 0.0f && mTurretSide == 1) {
        // The same count, odd or even, picks the side of the half turn, so the way round varies
        // here too.
        mTurretTargetYaw = mTurretSwingCount % 2 != 0 ? kPi - kSwingOffset : kPi + kSwingOffset;
        mTurretSide = -1;
    }
}

void AICharacterSentry::UpdateTurret(float dt)
{
    if (mGroundControl == 0)
        return;
    // The shorter way round the circle: yaws of 0.1 and 6.2 are about 0.18 apart, not 6.1.
    float d = std::fabs(mTurretYaw - mTurretTargetYaw);
    if (d > kPi)
        d = kTwoPi - d;
    // With speeds of 1 and 6, a turret half a turn away moves at 6 radians per second and one a
    // quarter turn away at 3.5.
    const float step = (mTurretMinRotationSpeed + (mTurretMaxRotationSpeed - mTurretMinRotationSpeed) * d / kPi) * dt;
    int32_t turn = 0;
    // When the plain difference exceeds half a turn, the shorter way crosses 0, so the direction
    // is reversed: from 6.2 to 0.1 the yaw grows and wraps.
    if (mTurretYaw > mTurretTargetYaw + step)
        turn = mTurretYaw - mTurretTargetYaw > kPi ? 1 : -1;
    else if (mTurretYaw < mTurretTargetYaw - step)
        turn = mTurretTargetYaw - mTurretYaw > kPi ? -1 : 1;
    // Within one step the turret stays: it never snaps.
    if (turn > 0) {
        mTurretYaw += step;
        if (mTurretYaw > kTwoPi)
            mTurretYaw -= kTwoPi;
    } else if (turn < 0) {
        mTurretYaw -= step;
        if (mTurretYaw < 0.0f)
            mTurretYaw += kTwoPi;
    }
    // The aim clip covers a full turn and is set by fraction, not played: a yaw of half a turn
    // shows its middle.
    PlayOnChannelAtFraction(kAim, true, kAimChannel, mTurretYaw / kTwoPi, 0.0f);
}

void AICharacterSentry::UpdateMovementAnimation()
{
    // A fresh hit comes before everything else and restarts the clip, even if the last hit is
    // still showing.
    if (mPendingHitAnimation != 0) {
        PlayAnimation(mPendingHitAnimation, false, 0.1f, true, 0.0f, 1.0f);
        mPendingHitAnimation = 0;
        return;
    }
    // While the sentry is thrown, the hit clip must not be replaced by a flight clip.
    if (mGroundControl == 0 && (IsAnimationPlaying(kHitOpposite) || IsAnimationPlaying(kHit)))
        return;
    Vector3 v(0.0f, 0.0f, 0.0f);
    if (mBody)
        mBody->GetLinearVelocity(v);
    int32_t animation = kIdle;
    if (LengthSquared(v) >= kIdleSpeedSquared) {
        // The larger part of the velocity picks the clip; when both are equal the vertical one
        // wins. A velocity of (-2, 1) plays kLeft.
        if (std::fabs(v.y) < std::fabs(v.x))
            animation = v.x > 0.0f ? kRight : kLeft;
        else
            animation = v.y > 0.0f ? kUp : kDown;
    }
    if (IsAnimationPlaying(animation))
        return;
    // Moving faster than the patrol speed counts as pursuit. The rate is chosen only when a clip
    // starts, because one already playing returns above.
    const bool pursuing = mPatrolMovementSpeed < mMoveSpeed && mGroundControl != 0;
    PlayAnimation(animation, true, 0.3f, true, 0.0f, pursuing ? kFastAnimationSpeed : 1.0f);
}
