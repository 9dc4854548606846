/*
 * Gives walking figures a boxed body with a slightly smaller ghost sensor, probes, sphere overlap
 * tests and a facing that can turn over time. CreateBody makes both boxes, and the sensor then
 * enters and leaves the world together with the body. The sweep probes borrow the sensor, so
 * UpdateSweepProbes has to move it onto the body before they are queried. SetFacing only requests
 * a timed turn; UpdateTurn must then run with the frame time until it completes. Overlap and
 * closest-point queries use the collision spheres around Position, not the physics boxes.
 */
#include "Characters/Character.h"

#include "Characters/CollisionProbes.h"
#include "Level/CollisionGroups.h"
#include "Level/LevelServices.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/PhysicsObject.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Fragment/DebugPrimFragment.h"
#include "hxrender/Model/Model.h"

#include <cmath>

HX_REGISTER_CLASS(Character, Actor, "Visible")
HX_REGISTER_PROPERTIES(Character)

namespace {

constexpr float kFlyingSpeedSquared = 3.0f;
constexpr float kSideImpulse = 0.2f;
constexpr float kProbeThreshold = -0.7f;
constexpr float kSensorScale = 0.99f;
constexpr float kBodyDepth = 0.9f;

hxPhysics::PhysicsObject* MakeBox(const Vector3& size, float mass, int32_t kind)
{
    return new hxPhysics::PhysicsObject(new hxPhysics::BoxPrimitive(size), mass, kind, true);
}

} // namespace

void Character::DeclareProperties(hxGame::Serialiser<Character>& table)
{
    using T = Character;
    using namespace hxGame;
    // Left is -1 and right is 1; SetFacing and UpdateTurn test for -1 and treat other values as
    // right.
    table.Add(std::make_unique<Serialise_ENUM<T>>("Facing", &T::mFacing, "Facing_Left", "none",
                                                  "Facing_Left,-1,Facing_Right,1,"));
}

Character::Character()
{
    mCollisionGroup = CollisionGroups::kCharacter;
    mCollisionMask = CollisionGroups::kCharacterMask;
    mModelYaw = kPi * 0.5f;
    mModelUsesRotation = 1;
}

Character::~Character() { DestroyBody(); }

void Character::OnCreate()
{
    Actor::OnCreate();
    // A derived class that fills the list before calling this keeps its own spheres. Otherwise one
    // is made from the width, a radius of 0.5 for a Scale.x of 1, so that the sphere queries have
    // something to work on.
    if (mCollisionSpheres.empty())
        mCollisionSpheres.push_back(CollisionSphere{0.5f * Scale.x, Vector3(0.0f, 0.0f, 0.0f)});
    CreateSweepProbes();
    ExplosionsCauseDamage = 1;
}

void Character::OnActivate()
{
    Actor::OnActivate();
    SetModel(mModel);
}

void Character::OnDeactivate()
{
    ClearModel();
    UnloadAnimations();
    Actor::OnDeactivate();
}

void Character::OnDestroy()
{
    DeleteSweepProbes();
    DeleteRayProbes();
    // Destroyed while still active: the model instance goes with the character.
    UnloadModel();
    Actor::OnDestroy();
}

void Character::CreateBody()
{
    CollisionShape = 2;
    CollisionWDH.z = kBodyDepth;
    const Vector3 size(CollisionWDH.x, CollisionWDH.y, kBodyDepth);
    hxPhysics::PhysicsObject* body = MakeBox(size, PhysicsMass, PhysicsMode);
    body->SetUserObject(this);
    body->SetCollider(this);
    body->SetFriction(PhysicsFriction);
    body->SetRestitution(PhysicsRestitution);
    mBody.reset(body);
    delete mpSensor;
    mpSensor = MakeBox(size * kSensorScale, PhysicsMass, hxPhysics::kKindGhost);
}

void Character::DestroyBody()
{
    Actor::DestroyBody();
    delete mpSensor;
    mpSensor = nullptr;
}

void Character::AddBodyToWorld()
{
    Actor::AddBodyToWorld();
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    if (mpSensor != nullptr && world != nullptr)
        mpSensor->AddToWorld(world, kAxisLocks, mCollisionGroup, mCollisionMask, static_cast<int>(GetId()));
}

void Character::RemoveBodyFromWorld()
{
    Actor::RemoveBodyFromWorld();
    if (mpSensor != nullptr)
        mpSensor->RemoveFromWorld();
}

void Character::CreateSweepProbes()
{
    const float dx = 0.1f * Scale.x;
    // The vertical reach grows with the body's height: a height of 2 and a Scale.y of 1 give 0.02
    // + 0.1 = 0.12.
    const float dy = 0.01f * CollisionWDH.y + 0.1f * Scale.y;
    // The order is a contract: 0 left, 1 right, 2 up, 3 down, and callers fetch probes by these
    // numbers. Each gets the address of mpSensor, not its value, so a sensor rebuilt by CreateBody
    // can still be reached.
    AddSweepProbe(0, Vector3(-dx, 0.0f, 0.0f), &mpSensor, Vector3(-1.0f, 0.0f, 0.0f), kProbeThreshold, 0);
    AddSweepProbe(1, Vector3(dx, 0.0f, 0.0f), &mpSensor, Vector3(1.0f, 0.0f, 0.0f), kProbeThreshold, 0);
    AddSweepProbe(2, Vector3(0.0f, dy, 0.0f), &mpSensor, Vector3(0.0f, 1.0f, 0.0f), kProbeThreshold, 0);
    AddSweepProbe(3, Vector3(0.0f, -dy, 0.0f), &mpSensor, Vector3(0.0f, -1.0f, 0.0f), kProbeThreshold, 0);
}

void Character::UpdateSweepProbes()
{
    // The sensor is a separate object and takes over the body's transform here; otherwise the
    // probes would sweep from where it last stood.
    if (mBody && mpSensor != nullptr) {
        Matrix44 m;
        mBody->GetTransform(m);
        mpSensor->SetTransform(m);
    }
    for (auto& probe : mSweepProbes)
        probe->SetOrigin(Position);
    if (mSweepProbes.size() > 2)
        mSweepProbes[2]->IsHit();
}

void Character::DrawDebugSweepProbes()
{
    if (hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment)
        for (auto& probe : mSweepProbes)
            probe->DrawDebug(*fragment);
}

hxCollision::SweepTest* Character::AddSweepProbe(int32_t index, const Vector3& motion,
                                                 hxPhysics::IPhysicsObject* const* body, const Vector3& filterDirection,
                                                 float filterThreshold, uint16_t mask)
{
    // The probe goes to the end whatever index says, so index must equal the number of probes
    // before the call for the return to be the new one.
    mSweepProbes.push_back(
        std::make_unique<hxCollision::SweepTest>(motion, body, &filterDirection, filterThreshold, mask));
    return GetSweepProbe(index);
}

hxCollision::RayTest* Character::AddRayProbe(int32_t index, const Vector4& segment)
{
    mRayProbes.push_back(std::make_unique<hxCollision::RayTest>(segment.x, segment.y, segment.z, segment.w,
                                                                mCollisionGroup, mCollisionMask));
    return GetRayProbe(index);
}

void Character::DeleteSweepProbes() { mSweepProbes.clear(); }

void Character::DeleteRayProbes() { mRayProbes.clear(); }

void Character::UpdateRayProbeOrigins()
{
    for (auto& probe : mRayProbes)
        probe->SetOrigin(Position);
}

bool Character::IsAnySweepProbeHit()
{
    for (auto& probe : mSweepProbes)
        if (probe->IsHit())
            return true;
    return false;
}

bool Character::IsAnySweepProbeHitInGroup(uint16_t mask)
{
    for (auto& probe : mSweepProbes)
        if (probe->IsHitInGroup(mask))
            return true;
    return false;
}

void Character::SetFacing(int32_t facing, bool timed, float leftYaw, float rightYaw)
{
    // The test is against the requested side, not the one reached: a repeated request changes
    // neither the yaws nor a turn under way, even when timed is false.
    if (facing == mTargetFacing)
        return;
    mTargetFacing = facing;
    mYawLeft = leftYaw;
    mYawRight = rightYaw;
    if (timed) {
        mTurning = true;
        return;
    }
    mFacing = facing;
    mTurning = false;
    mModelYaw = facing == -1 ? leftYaw : rightYaw;
}

void Character::UpdateTurn(float dt)
{
    if (!mTurning)
        return;
    // Left turns lower the yaw and right turns raise it, both across the seam at 0 and two pi, so
    // the left yaw must be the larger. With right 1.57 and left 4.71, a left turn runs from 1.57
    // down to 0, wraps to 6.28, and on falling to 4.71 or just below snaps to 4.71. At the default
    // speed of pi this half circle takes about one second.
    const float step = mTurnSpeed * dt;
    bool ended = false;
    if (mTargetFacing == -1) {
        mModelYaw -= step;
        if (mModelYaw < 0.0f)
            mModelYaw += kTwoPi;
        if (mYawRight < mModelYaw && mModelYaw <= mYawLeft) {
            mModelYaw = mYawLeft;
            ended = true;
        }
    } else {
        mModelYaw += step;
        if (mModelYaw > kTwoPi)
            mModelYaw -= kTwoPi;
        if (mYawRight <= mModelYaw && mModelYaw < mYawLeft) {
            mModelYaw = mYawRight;
            ended = true;
        }
    }
    if (ended) {
        mFacing = mTargetFacing;
        mTurning = false;
    }
}

Vector3 Character::GetClosestPoint(const Vector3& p) const
{
    Vector3 result(0.0f, 0.0f, 0.0f);
    float best = 100000.0f;
    for (const CollisionSphere& sphere : mCollisionSpheres) {
        const Vector3 c = Position + sphere.offset;
        const Vector3 d = p - c;
        const float l = Length(d);
        // The nearest centre wins, whatever its radius, and a tie goes to the later sphere. A
        // point 2 to the right of a sphere of radius 0.5 gives the surface point 0.5 to the right;
        // a point inside is pushed out to the surface.
        if (best >= l) {
            best = l;
            // At a sphere's centre there is no direction to go: the centre is the answer.
            result = l > 0.0f ? c + d * (sphere.radius / l) : c;
        }
    }
    return result;
}

bool Character::AcceptHit(const hxPhysics::HitResult& hit, hxPhysics::IPhysicsObject* hitBody)
{
    if (hitBody != nullptr && hitBody->GetCollisionGroup() == CollisionGroups::kMovable) {
        if (hitBody->GetKind() == hxPhysics::kKindStatic)
            return true;
        Vector3 v(0.0f, 0.0f, 0.0f);
        hitBody->GetLinearVelocity(v);
        // A body faster than about 1.73, the root of 3, is knocked away and the hit returns false
        // without asking Actor; slower ones go on to Actor's own test.
        if (hitBody->GetKind() == hxPhysics::kKindDynamic && LengthSquared(v) > kFlyingSpeedSquared) {
            Matrix44 m;
            hitBody->GetTransform(m);
            // The impulse is the offset from the character to the body. Close to the middle its x
            // is widened to 0.2, so 0.05 becomes 0.2 and -0.05 becomes -0.2, and the body is
            // pushed sideways too.
            Vector3 d = m.GetTranslation() - Position;
            if (d.x > -kSideImpulse && d.x < 0.0f)
                d.x = -kSideImpulse;
            else if (d.x >= 0.0f && d.x < kSideImpulse)
                d.x = kSideImpulse;
            hitBody->ApplyImpulse(d);
            return false;
        }
    }
    return Actor::AcceptHit(hit, hitBody);
}

bool Character::SphereOverlapsCollisionSpheres(Sphere s) const
{
    // Play is in the plane z = 0, so depth must not count; s is a copy and the caller's sphere
    // keeps its z.
    s.centre.z = 0.0f;
    for (const CollisionSphere& sphere : mCollisionSpheres)
        if (sphere.radius + s.radius >= Length(Position + sphere.offset - s.centre))
            return true;
    return false;
}

bool Character::IntersectsBox(const AABB& box) const
{
    for (const CollisionSphere& sphere : mCollisionSpheres)
        if (box.IntersectsSphere(Position + sphere.offset, sphere.radius))
            return true;
    return false;
}

int32_t Character::FindJoint(const char* name) const
{
    const ISkeleton* skeleton = mModel != nullptr ? mModel->GetSkeleton() : nullptr;
    const int32_t index = skeleton != nullptr && name != nullptr ? FindJointIndexByName(skeleton->GetData(), name) : -1;
    // kNoJoint is not negative, so callers must compare with it. GetJointTransform rejects it as
    // out of range for a skeleton of, say, 60 joints.
    return index >= 0 ? index : kNoJoint;
}

Matrix44 Character::GetOwnTransform() const
{
    Matrix44 m = Matrix44::Identity();
    m.SetTranslation(Position);
    return m;
}

Matrix44 Character::GetJointTransform(int32_t joint) const
{
    const ISkeleton* skeleton = mModel != nullptr ? mModel->GetSkeleton() : nullptr;
    const Matrix44* joints = GetJointMatrices();
    if (skeleton == nullptr || joints == nullptr || joint < 0 ||
        static_cast<uint32_t>(joint) >= skeleton->GetJointCount())
        return GetOwnTransform();
    Matrix44 m = joints[joint];
    Vector4 p;
    // Only the position goes through the model's transform; the rotation stays as it was in the
    // joint matrix.
    mModel->GetTransform()->TransformPoint(p, m.GetTranslation());
    m.SetTranslation(p.GetVector3());
    return m;
}

void Character::DrawDebugText(const char* stateName) const
{
    hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment;
    if (fragment == nullptr)
        return;
    char line[160];
    std::snprintf(line, sizeof line, "NAME: %s", GetName());
    fragment->AddText(Position, line, 1.0f);
    std::snprintf(line, sizeof line, "POS: %.3f, %.3f", static_cast<double>(Position.x),
                  static_cast<double>(Position.y));
    fragment->AddText(Position - Vector3(0.0f, 0.4f, 0.0f), line, 1.0f);
    if (stateName != nullptr) {
        std::snprintf(line, sizeof line, "STATE: %s", stateName);
        fragment->AddText(Position - Vector3(0.0f, 0.8f, 0.0f), line, 1.0f);
    }
}

bool CollisionSpheresOverlap(const Character& a, const Character& b)
{
    for (const CollisionSphere& sa : a.GetCollisionSpheres())
        for (const CollisionSphere& sb : b.GetCollisionSpheres()) {
            // Comparing squares spares a root for each pair: radii of 0.5 and 0.7 touch at a
            // squared distance of 1.44.
            const float r = sa.radius + sb.radius;
            if (LengthSquared(a.GetPosition() + sa.offset - (b.GetPosition() + sb.offset)) <= r * r)
                return true;
        }
    return false;
}
