#include "Characters/AI/AIWalker.h"

#include "Characters/CollisionProbes.h"
#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/maths/Vector4.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"

AIWalker::AIWalker(float sphereRadius, float sphereHeight) : mSphereRadius(sphereRadius), mSphereHeight(sphereHeight)
{
    mTurnSpeed = kTurnSpeed;
}

void AIWalker::OnCreate()
{
    // With a sphere of its own the character adds no default one.
    mCollisionSpheres.clear();
    mCollisionSpheres.push_back(CollisionSphere{mSphereRadius * Scale.x, Vector3(0.0f, mSphereHeight * Scale.y, 0.0f)});
    // Set before the actor's creation multiplies the size by the scale.
    if (ScaleCollisionWDH != 0) {
        CollisionWDH.x = kScaledWidth;
        CollisionWDH.y = kScaledHeight;
    }
    AICharacter::OnCreate();
    // A frame's share of the side probes' reach is shorter than the gap between the sensor and the
    // body's skin: a walker pressed against a wall would never see it and never turn. They look
    // their whole reach ahead.
    for (int32_t side = 0; side < 2 && static_cast<size_t>(side) < GetSweepProbeCount(); ++side)
        GetSweepProbe(side)->SetScaleByFrameTime(false);
    const float ahead = kFeelerAhead * Scale.x;
    const float depth = -kFeelerDepth * Scale.y;
    AddRayProbe(0, Vector4(-ahead, 0.0f, -ahead, depth));
    AddRayProbe(1, Vector4(ahead, 0.0f, ahead, depth));
}

void AIWalker::CreateBody()
{
    CollisionShape = 0;
    const float radius = CollisionWDH.x;
    auto* body = new hxPhysics::PhysicsObject(new hxPhysics::SpherePrimitive(radius), PhysicsMass, PhysicsMode, true);
    body->SetUserObject(this);
    body->SetCollider(this);
    body->SetFriction(PhysicsFriction);
    body->SetRestitution(PhysicsRestitution);
    mBody.reset(body);
    delete mpSensor;
    mpSensor = new hxPhysics::PhysicsObject(new hxPhysics::SpherePrimitive(kSensorScale * radius), PhysicsMass,
                                            hxPhysics::kKindGhost, true);
}

void AIWalker::DebugRender(float dt)
{
    AICharacter::DebugRender(dt);
    if (IsUpdatable() == 0 || mDead != 0)
        return;
    DrawDebugSweepProbes();
    DrawDebugText(GetStateName());
}

bool AIWalker::IsWallAhead()
{
    const int32_t side = FacingSide();
    return GetSweepProbeCount() > static_cast<size_t>(side) && GetSweepProbe(side)->IsHit();
}

bool AIWalker::IsWayAheadBlocked()
{
    const int32_t side = FacingSide();
    const bool noGround = GetRayProbeCount() > static_cast<size_t>(side) && !GetRayProbe(side)->IsHit();
    return noGround || IsWallAhead();
}

void AIWalker::TurnBack(int32_t animation)
{
    SetFacing(mFacing == -1 ? 1 : -1, true, kYawLeft, kYawRight);
    mWalkSpeed = 0.0f;
    PlayAnimation(animation, false, kBlendTime, true, 0.0f, 1.0f);
}

int32_t AIWalker::StartLoop(uint32_t sound, const Vector3& at, float volume)
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return sounds != nullptr ? sounds->PlaySound3D(sound, at, 1, volume) : -1;
}

void AIWalker::StopLoop(int32_t& channel)
{
    // Once stopped the channel may carry any other sound: it is forgotten.
    if (channel >= 0)
        hxAudio::AudioManager::GetInstance().StopSoundEffect(channel);
    channel = -1;
}
