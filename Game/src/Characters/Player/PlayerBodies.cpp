// The hero's bodies and poses, its probes and where its model stands.
#include "Characters/CollisionProbes.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"
#include "hxrender/Model/Model.h"

namespace {

constexpr float kDepth = 0.8f;
// Shrinks a sensor by 1% across the direction it is swept in, which leaves a small gap to surfaces
// the body already touches on those sides.
constexpr float kSensorScale = 0.99f;
constexpr float kStandRise = 0.335f;
constexpr float kCrouchDrop = 0.315f;
constexpr float kHeadProbeDrop = 0.325f;
constexpr float kProbeThreshold = -0.7f;

// The user object is set only when one is given: the two bodies carry the hero, the sensors pass
// null and share just the collider.
std::unique_ptr<hxPhysics::IPhysicsObject> MakeBox(float width, float height, float mass, int32_t kind,
                                                   hxPhysics::ICollider* collider, hxGame::Object* user)
{
    auto body = std::make_unique<hxPhysics::PhysicsObject>(
        new hxPhysics::BoxPrimitive(Vector3(width, height, kDepth)), mass, kind, true);
    body->SetCollider(collider);
    if (user != nullptr)
        body->SetUserObject(user);
    return body;
}

} // namespace

void PlayerCharacter::CreateBody()
{
    const float x = CollisionWDH.x;
    const float y = CollisionWDH.y;
    constexpr int32_t ghost = hxPhysics::kKindGhost;
    mBody = MakeBox(x, y, 1.0f, PhysicsMode, this, this);
    // The crouched box is as high as the hero is wide and 5% narrower than the standing one: a
    // width of 1.0 gives 0.95 by 1.0.
    mpSpareBody = MakeBox(0.95f * x, x, 1.0f, hxPhysics::kKindKinematic, this, this);
    // These plain pointers remember which box is which, since SetBodyPose swaps the owners mBody
    // and mpSpareBody.
    mpStandingBody = mBody.get();
    mpCrouchedBody = mpSpareBody.get();
    mpStandingSensor = MakeBox(x, kSensorScale * y, 1.0f, ghost, this, nullptr);
    mpStandingSideSensor = MakeBox(kSensorScale * x, y, 1.0f, ghost, this, nullptr);
    mpCrouchedSensor = MakeBox(x, kSensorScale * x, 1.0f, ghost, this, nullptr);
    mpCrouchedSideSensor = MakeBox(kSensorScale * x, x, 1.0f, ghost, this, nullptr);
    mpHeadSensorBody = MakeBox(kSensorScale * x, kSensorScale * x, 1.0f, ghost, this, nullptr);
    mpHeadSensor = mpHeadSensorBody.get();
    // With the pose set to none first, SetBodyPose does not return early and picks the sensors and
    // spheres. It also lifts Position by kStandRise, as each change to standing does.
    mBodyPose = kPoseNone;
    SetBodyPose(kPoseStanding);
}

void PlayerCharacter::DestroyBody()
{
    // The sensors are owned here, not by the character base.
    mpSensor = nullptr;
    mpSideSensor = nullptr;
    mpHeadSensor = nullptr;
    mpStandingBody = nullptr;
    mpCrouchedBody = nullptr;
    Actor::DestroyBody();
    // The spare is whichever box the current pose does not use; the one in mBody is left to the
    // base call above.
    mpSpareBody.reset();
    mpStandingSensor.reset();
    mpStandingSideSensor.reset();
    mpCrouchedSensor.reset();
    mpCrouchedSideSensor.reset();
    mpHeadSensorBody.reset();
}

void PlayerCharacter::SetBodyPose(int32_t pose)
{
    // A repeated pose must stop here, or Position would be shifted a second time.
    if (pose == mBodyPose || mpStandingBody == nullptr || (pose != kPoseStanding && pose != kPoseCrouched))
        return;
    // The removal has to come before the swap, because RemoveBodyFromWorld works on the current
    // mBody and sensors and would otherwise miss the ones that are in the world.
    const bool active = IsActive() != 0;
    if (active)
        RemoveBodyFromWorld();
    const bool standing = pose == kPoseStanding;
    hxPhysics::IPhysicsObject* main = standing ? mpStandingBody : mpCrouchedBody;
    // Swapping the owners keeps the box in use in mBody and the other alive in mpSpareBody.
    if (mBody.get() != main)
        std::swap(mBody, mpSpareBody);
    mpSensor = standing ? mpStandingSensor.get() : mpCrouchedSensor.get();
    mpSideSensor = standing ? mpStandingSideSensor.get() : mpCrouchedSideSensor.get();
    const float x = CollisionWDH.x;
    const float y = CollisionWDH.y;
    const float r = 0.2f * x;
    if (standing) {
        // Position is the centre of the box, so it moves with the change of height. Crouching
        // takes off 0.315 and standing adds 0.335, a net rise of 0.02 for the pair.
        Position.y += kStandRise;
        mCollisionSpheres = {{r, Vector3(0.0f, 0.0f, 0.0f)}, {r, Vector3(0.0f, -0.25f * y, 0.0f)},
                             {r, Vector3(0.0f, 0.45f * y, 0.0f)}};
    } else {
        Position.y -= kCrouchDrop;
        // The offsets are shares of the standing height in both poses, as CollisionWDH does not
        // change with the pose.
        mCollisionSpheres = {{r, Vector3(0.0f, 0.2f * y, 0.0f)}, {r, Vector3(0.0f, -0.2f * y, 0.0f)}};
    }
    mBodyPose = pose;
    if (active) {
        AddBodyToWorld();
        // Position was shifted above, so the body just added has to be moved to it.
        PlaceBodies();
    }
}

void PlayerCharacter::PlaceBodies()
{
    Matrix44 m = Matrix44::Identity();
    m.SetTranslation(Position);
    // The box that is not in use is moved too, so a change of pose finds it in place. The sensors
    // follow later, in UpdateSweepProbes.
    for (hxPhysics::IPhysicsObject* body : {mpStandingBody, mpCrouchedBody})
        if (body != nullptr)
            body->SetTransform(m);
}

void PlayerCharacter::AddBodyToWorld()
{
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    if (world == nullptr)
        return;
    // Just the sensors of the current pose are added; the other pair stays out of the world until
    // SetBodyPose selects it.
    for (hxPhysics::IPhysicsObject* body : {mBody.get(), mpSensor, mpSideSensor, mpHeadSensor})
        if (body != nullptr)
            body->AddToWorld(world, kAxisLocks, mCollisionGroup, mCollisionMask, static_cast<int>(GetId()));
}

void PlayerCharacter::RemoveBodyFromWorld()
{
    for (hxPhysics::IPhysicsObject* body : {mBody.get(), mpSensor, mpSideSensor, mpHeadSensor})
        if (body != nullptr)
            body->RemoveFromWorld();
}

void PlayerCharacter::CreateSweepProbes()
{
    const float dx = 0.1f * Scale.x;
    const float dy = 0.1f * Scale.y;
    // The probe is given the address of the member pointer rather than the sensor itself, and
    // SetBodyPose repoints that member with the pose.
    AddSweepProbe(kProbeLeft, Vector3(-dx, 0.0f, 0.0f), &mpSensor, Vector3(-1.0f, 0.0f, 0.0f), kProbeThreshold,
                  kProbeMask);
    AddSweepProbe(kProbeRight, Vector3(dx, 0.0f, 0.0f), &mpSensor, Vector3(1.0f, 0.0f, 0.0f), kProbeThreshold,
                  kProbeMask);
    AddSweepProbe(kProbeUp, Vector3(0.0f, dy, 0.0f), &mpSideSensor, Vector3(0.0f, 1.0f, 0.0f), kProbeThreshold,
                  kProbeMask);
    AddSweepProbe(kProbeDown, Vector3(0.0f, -dy, 0.0f), &mpSideSensor, Vector3(0.0f, -1.0f, 0.0f), kProbeThreshold,
                  kPlayerMask);
    AddSweepProbe(kProbeHead, Vector3(0.0f, 0.65f, 0.0f), &mpHeadSensor, Vector3(0.0f, 1.0f, 0.0f), kProbeThreshold,
                  kProbeMask);
}

void PlayerCharacter::AddPlayerRayProbes()
{
    constexpr float h = kStandingHeight * 0.5f;
    // Four segments on the left, their mirror images on the right and one below. The place in the
    // table becomes the probe's index, so a new order would change what an index stands for.
    const Vector4 segments[] = {
        {-0.4f, h + 0.1f, -0.6f, h + 0.1f},   {-0.4f, h - 0.15f, -0.6f, h - 0.15f}, {-0.6f, h + 0.11f, -0.6f, h - 0.14f},
        {-0.5f, h, -0.5f, h + 0.3f},          {0.4f, h + 0.1f, 0.6f, h + 0.1f},     {0.4f, h - 0.15f, 0.6f, h - 0.15f},
        {0.6f, h + 0.11f, 0.6f, h - 0.14f},   {0.5f, h, 0.5f, h + 0.3f},            {0.0f, -0.8f * h, 0.0f, -1.5f},
    };
    int32_t index = 0;
    for (const Vector4& segment : segments)
        AddRayProbe(index++, segment);
}

void PlayerCharacter::UpdateSweepProbes()
{
    // The sensors take the body's transform before the probe origins are set, so both start from
    // the same place.
    if (mBody) {
        Matrix44 m;
        mBody->GetTransform(m);
        for (hxPhysics::IPhysicsObject* sensor : {mpSensor, mpSideSensor, mpHeadSensor})
            if (sensor != nullptr)
                sensor->SetTransform(m);
    }
    // The loop relies on left to down being consecutive numbers, and stops early when fewer probes
    // have been made.
    for (int32_t i = kProbeLeft; i <= kProbeDown && static_cast<size_t>(i) < GetSweepProbeCount(); ++i)
        GetSweepProbe(i)->SetOrigin(Position);
    if (GetSweepProbeCount() > kProbeHead) {
        Vector3 head = Position + Vector3(0.0f, 0.01f, 0.0f);
        // The head probe starts 0.01 above Position when crouched, and 0.01 - 0.325, or 0.315
        // below it, when standing.
        if (mBodyPose == kPoseStanding)
            head.y -= kHeadProbeDrop;
        GetSweepProbe(kProbeHead)->SetOrigin(head);
    }
    // This step can only turn the flag on, once the down probe no longer hits anything.
    if (!mWallCollision && GetSweepProbeCount() > kProbeDown && !GetSweepProbe(kProbeDown)->IsHit())
        mWallCollision = true;
}

void PlayerCharacter::DrawDebugSweepProbes()
{
    if (hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment)
        for (int32_t i = kProbeLeft; i <= kProbeDown && static_cast<size_t>(i) < GetSweepProbeCount(); ++i)
            GetSweepProbe(i)->DrawDebug(*fragment);
}

void PlayerCharacter::SetModelTransform(const Matrix44& body)
{
    if (mModel == nullptr)
        return;
    Matrix44 m = body * Matrix44::MakeScale(Scale);
    // The model's origin goes to the underside of the box, half its height below Position. The
    // crouched box is CollisionWDH.x high, hence the width here; in another pose the body's own
    // translation stands.
    if (mBodyPose == kPoseStanding)
        m.SetTranslation(Position - Vector3(0.0f, kStandingHeight * 0.5f, 0.0f));
    else if (mBodyPose == kPoseCrouched)
        m.SetTranslation(Position - Vector3(0.0f, 0.5f * CollisionWDH.x, 0.0f));
    mModel->SetTransform(m);
}
