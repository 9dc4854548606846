/*
 * Gives the soldier's states the senses and actions they work with: range and sight tests on the
 * hero, checks for ground, walls and fellow soldiers, aiming, firing and turning. Each frame the
 * base update runs first, then the current state, the death handling and the weapon. A hit comes
 * in through TakeDamage, which stores the reaction and then switches state. Facing is -1 towards
 * negative x and 1 towards positive x, and the probes, the look-ahead and the hit reaction all
 * build on that sign. OnCreate must precede OnActivate, since one registers the states and the
 * other enters the first.
 */
#include "Characters/AI/AICharacterSoldier.h"

#include "Characters/AI/EnemyWeapon.h"
#include "Characters/AI/SoldierStates.h"
#include "Characters/CollisionProbes.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/Weapons/WeaponTemplate.h"
#include "hxcore/Random.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Fragment/DebugPrimFragment.h"
#include "hxrender/Model/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

HX_REGISTER_CLASS(AICharacterSoldier, AICharacter, "Visible")
HX_REGISTER_PROPERTIES(AICharacterSoldier)

namespace {

constexpr float kCollisionWidth = 0.9f;
constexpr float kCollisionHeight = 1.4f;
constexpr float kFeelerReach = 0.6f;
// Distance from an arm joint along its own x axis to the point shots leave from.
constexpr float kMuzzleReach = 0.8f;
// Bounds of the random look-ahead each soldier draws in OnCreate, so that soldiers do not all
// react to one another at the same distance.
constexpr float kMinLookAhead = 0.4f;
constexpr float kMaxLookAhead = 1.4f;
// Damage kinds that hurt without a flinch.
constexpr int32_t kAcidDamage = PlayerCharacter::kDamageAcid;
constexpr int32_t kDirectDamage = PlayerCharacter::kDamageDirect;
// Another soldier is met by a sweep of the soldier's sensor as the floor would meet it.
constexpr uint16_t kSoldierSweepGroup = 1;
constexpr uint16_t kSoldierSweepMask = 16;

} // namespace

void AICharacterSoldier::DeclareProperties(hxGame::Serialiser<AICharacterSoldier>& table)
{
    using T = AICharacterSoldier;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_CLASSID<T>>("WeaponType", &T::mWeaponType, "WeaponTemplate", "TEMPLATE"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("IdealShootRadius", &T::mIdealShootRadius, 7.0f, 0.0f, 1000.0f, "TEMPLATE"));
}

AICharacterSoldier::AICharacterSoldier() { mTurnSpeed = kTwoPi; }

AICharacterSoldier::~AICharacterSoldier() = default;

void AICharacterSoldier::OnCreate()
{
    // Cleared first so that a repeated OnCreate does not pile up spheres. Radii follow Scale.x and
    // offsets Scale.y: at scale 1 the upper sphere spans heights 0.22 to 0.78 and the lower one
    // -0.54 to 0.14.
    mCollisionSpheres.clear();
    mCollisionSpheres.push_back(CollisionSphere{0.28f * Scale.x, Vector3(0.0f, 0.5f * Scale.y, 0.0f)});
    mCollisionSpheres.push_back(CollisionSphere{0.34f * Scale.x, Vector3(0.0f, -0.2f * Scale.y, 0.0f)});
    std::snprintf(MeshName, sizeof MeshName, "%s", kMeshName);
    // Without this flag CollisionWDH keeps the values it already has.
    if (ScaleCollisionWDH != 0) {
        CollisionWDH.x = kCollisionWidth;
        CollisionWDH.y = kCollisionHeight;
    }
    AICharacter::OnCreate();
    // Downward feelers, one on each side: index 0 at negative x, index 1 at positive x.
    // IsWayAheadBlocked picks them by these indices, so the order must stay.
    AddRayProbe(0, Vector4(-kFeelerReach * Scale.x, 0.0f, -kFeelerReach * Scale.x, -Scale.y));
    AddRayProbe(1, Vector4(kFeelerReach * Scale.x, 0.0f, kFeelerReach * Scale.x, -Scale.y));
    mStateMachine.Initialise(this);
    RegisterSoldierStates(mStateMachine);
    mWeapon = EnemyWeapon::Create(*this, mWeaponType);
    mLookAhead = Random::RangeFloat(kMinLookAhead, kMaxLookAhead);
    // Zero stands for no pending reaction. It is also the value of kWalk, but TakeDamage stores
    // only kHitFront or kHitBack, so the two cannot be confused.
    mPendingHitAnimation = 0;
}

void AICharacterSoldier::OnActivate()
{
    LoadAnimations(kAnimationCount, kAnimationNames);
    AICharacter::OnActivate();
    mStateMachine.ChangeState("Patrolling");
    PlayAnimation(kAim, true, 0.1f, true, 0.0f, 1.0f);
    RememberPlayerPosition();
    // A joint the model lacks, or no model at all, gives the no-joint index: that arm never fires.
    mRightArmJoint = FindJoint(kRightArmJointName);
    mLeftArmJoint = FindJoint(kLeftArmJointName);
}

void AICharacterSoldier::OnDeactivate()
{
    AICharacter::OnDeactivate();
    // The state's loops stop with it.
    mStateMachine.ExitCurrentState();
}

void AICharacterSoldier::OnDestroy()
{
    EnemyWeapon::Destroy(mWeapon);
    mStateMachine.Shutdown();
    AICharacter::OnDestroy();
}

// The state runs before the weapon, so a shot it asks for is handled ahead of the weapon's own
// update in the same frame. The weapon reference is resolved anew on each use and may come back
// null.
void AICharacterSoldier::Update(float dt)
{
    AICharacter::Update(dt);
    mStateMachine.Update(dt);
    UpdateDeath(dt);
    if (WeaponTemplate* weapon = GameObjects::Live(mWeapon))
        weapon->Update(dt);
    KillIfOutOfWorld();
}

void AICharacterSoldier::DebugRender(float)
{
    hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment;
    if (fragment == nullptr || IsUpdatable() == 0)
        return;
    DrawDebugSweepProbes();
    const Vector3 flat(0.0f, 0.0f, 0.0f);
    // Green is the vision range and red the shooting radius; the small circles further down mark
    // the left muzzle in red and the right one in green.
    fragment->AddCircle(Position, flat, mVisionRange, Colour(0, 255, 0, 255), 30);
    fragment->AddCircle(Position, flat, mIdealShootRadius, Colour(255, 0, 0, 255), 30);
    Vector3 muzzle(0.0f, 0.0f, 0.0f);
    if (GetMuzzlePoint(mLeftArmJoint, muzzle))
        fragment->AddCircle(muzzle, flat, 0.1f, Colour(255, 0, 0, 255), 10);
    if (GetMuzzlePoint(mRightArmJoint, muzzle))
        fragment->AddCircle(muzzle, flat, 0.1f, Colour(0, 255, 0, 255), 10);
    const StateMachine::BaseState* state = mStateMachine.GetCurrentState();
    DrawDebugText(state != nullptr ? state->GetName() : nullptr);
}

void AICharacterSoldier::Explode(const Vector3& centre)
{
    AICharacter::Explode(centre);
    PlaySoundOnce(kDieSound);
}

void AICharacterSoldier::OnExplosionImpact(const ExplosionImpact& impact)
{
    // Stored before the base handles the blast, so that damage dealt during that call already
    // finds the right source for its front or back reaction.
    mLastHitSource = impact.GetCentre();
    AICharacter::OnExplosionImpact(impact);
}

// The base goes first and gets the same pointers, so the kind tested below is the one it leaves
// behind. Every hit is heard, but acid and direct damage end there without a flinch.
void AICharacterSoldier::TakeDamage(float* damage, int32_t* kind, float* falloff)
{
    AICharacter::TakeDamage(damage, kind, falloff);
    PlaySoundOnce(kHitSound);
    if (*kind == kAcidDamage || *kind == kDirectDamage)
        return;
    // A boost hit has no blast centre, so the hero's own position serves as the source. Other
    // kinds use the source stored last.
    if (*kind == PlayerCharacter::kDamageBoost)
        if (const PlayerCharacter* player = GetPlayerCharacter())
            mLastHitSource = player->GetPosition();
    // The front reaction when the soldier faces where the hit came from.
    const bool sourceOnLeft = Position.x > mLastHitSource.x;
    // Front when the source lies on the side faced. With the soldier at x 5 and the source at x 3,
    // the source is on the left: facing -1 gives kHitFront, facing 1 gives kHitBack. An equal x
    // counts as right. The choice is stored before the state change so that the new state can read
    // it on entry.
    mPendingHitAnimation = sourceOnLeft == (mFacing == -1) ? kHitFront : kHitBack;
    mStateMachine.ChangeState("HitByExplosion");
}

// Straight-line distance, height included; a hero exactly at the range is outside it.
bool AICharacterSoldier::IsPlayerInVisionRange() const
{
    const PlayerCharacter* player = GetPlayerCharacter();
    return player != nullptr && Length(player->GetPosition() - Position) < mVisionRange;
}

bool AICharacterSoldier::IsPlayerInShootRadius() const
{
    const PlayerCharacter* player = GetPlayerCharacter();
    return player != nullptr && Length(player->GetPosition() - Position) < mIdealShootRadius;
}

// Without a hero, his physics object or the soldier's own body the test is not run, and sight
// keeps whatever it held before.
bool AICharacterSoldier::LookAtPlayer(LineOfSight& sight) const
{
    const PlayerCharacter* player = GetPlayerCharacter();
    const hxPhysics::IPhysicsObject* target = player != nullptr ? player->GetPhysicsObject() : nullptr;
    return target != nullptr && mBody && sight.Test(*mBody, *target, Vector3(0.0f, 0.0f, 0.0f));
}

bool AICharacterSoldier::CanSeePlayer()
{
    // The exemption is used up by this call whatever the result, even without a hero, so a second
    // call in the same frame checks the facing again.
    const bool ignoreFacing = std::exchange(mIgnoreFacingOnce, false);
    const PlayerCharacter* player = GetPlayerCharacter();
    return player != nullptr && LookAtPlayer(mLineOfSight) && IsPlayerInVisionRange() &&
           (ignoreFacing || IsFacing(player->GetPosition()));
}

// Without a hero the earlier position stays.
void AICharacterSoldier::RememberPlayerPosition()
{
    if (const PlayerCharacter* player = GetPlayerCharacter())
        mLastPlayerPosition = player->GetPosition();
}

// Filter for the sweep in IsBlockedBySoldier. It turns down bodies without an owner, the soldier
// himself, the dead and other classes; the class check is what makes the cast below valid. The
// facing it notes means something only after a sweep that returned true.
bool AICharacterSoldier::AcceptBlockingSoldier(hxPhysics::IPhysicsObject* body)
{
    hxGame::Object* object = body != nullptr ? body->GetUserObject() : nullptr;
    if (object == nullptr || object == this || object->IsDead() || !object->IsA(sClassId))
        return false;
    mBlockingSoldierFacing = static_cast<AICharacterSoldier*>(object)->GetFacing();
    return true;
}

bool AICharacterSoldier::IsBlockedBySoldier()
{
    if (mpSensor == nullptr)
        return false;
    hxPhysics::PhysicsObjectFunctor<AICharacterSoldier> filter(this, &AICharacterSoldier::AcceptBlockingSoldier);
    hxPhysics::SweepHitResult hit;
    // The sweep runs along x only: at x 2 with a look-ahead of 0.9 it ends at 2.9 when facing 1
    // and at 1.1 when facing -1.
    const Vector3 ahead = Position + Vector3(static_cast<float>(mFacing) * mLookAhead, 0.0f, 0.0f);
    return mpSensor->ConvexSweep(Position, ahead, &hit, &filter, nullptr, 0.0f, kSoldierSweepMask, kSoldierSweepGroup);
}

// The two probes read in opposite senses: a feeler that hits nothing means the ground ends, while
// a sweep that hits means a wall. A probe that does not exist counts as no obstacle.
bool AICharacterSoldier::IsWayAheadBlocked()
{
    const int32_t side = mFacing == -1 ? 0 : 1;
    hxCollision::RayTest* feeler = static_cast<size_t>(side) < GetRayProbeCount() ? GetRayProbe(side) : nullptr;
    hxCollision::SweepTest* wall = static_cast<size_t>(side) < GetSweepProbeCount() ? GetSweepProbe(side) : nullptr;
    return (feeler != nullptr && !feeler->IsHit()) || (wall != nullptr && wall->IsHit());
}

void AICharacterSoldier::TurnBack()
{
    SetFacing(-mFacing, true, kYawLeft, kYawRight);
    mWalkSpeed = 0.0f;
    PlayAnimation(kTurn, false, 0.1f, true, 0.0f, 1.0f);
}

float AICharacterSoldier::AimFraction(const LineOfSight& sight) const
{
    const Vector3 d = sight.GetSightPoint() - Position;
    const float length = Length(d);
    // A sight that ends at the soldier has no direction: the aim stays level.
    if (!(length > 0.0f))
        return 0.5f;
    // Only the vertical share of the direction counts, so left and right give the same fraction.
    // Level gives acos(0) / pi = 0.5, and 45 degrees upwards gives acos(-0.707) / pi = 0.75. The
    // clamp keeps rounding from pushing the ratio past 1, where acos returns NaN.
    return std::acos(std::clamp(-d.y / length, -1.0f, 1.0f)) / kPi;
}

// On false, out is left untouched, so callers must check the result before using the point.
bool AICharacterSoldier::GetMuzzlePoint(int32_t joint, Vector3& out) const
{
    const ISkeleton* skeleton = mModel != nullptr ? mModel->GetSkeleton() : nullptr;
    const Matrix44* joints = GetJointMatrices();
    if (skeleton == nullptr || joints == nullptr || joint < 0 ||
        static_cast<uint32_t>(joint) >= skeleton->GetJointCount())
        return false;
    const Matrix44& m = joints[joint];
    Vector4 world;
    // The point is first built in the model's space, kMuzzleReach along the joint's x axis, and
    // then taken to world space by the model's transform.
    mModel->GetTransform()->TransformPoint(world, m.GetTranslation() + m.GetXAxis().GetVector3() * kMuzzleReach);
    out = world.GetVector3();
    return true;
}

// False both when the weapon no longer exists and when it holds the shot back.
bool AICharacterSoldier::FireWeapon(const Vector3& from, const Vector3& towards)
{
    WeaponTemplate* weapon = GameObjects::Live(mWeapon);
    return weapon != nullptr && weapon->Fire(from, towards, GetParent());
}

void AICharacterSoldier::ResetWeapon()
{
    if (WeaponTemplate* weapon = GameObjects::Live(mWeapon))
        weapon->Reset();
}

void AICharacterSoldier::PlaySoundOnce(uint32_t sound, float volumeFactor) const
{
    PlayLevelSound3D(sound, Position, volumeFactor);
}
