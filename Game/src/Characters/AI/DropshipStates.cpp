/*
 * Flies a dropship along its path by moving an invisible guide point from node to node and giving
 * the body a velocity toward that point. On entry the ship, its body and the guide point are put
 * on the first node. Update then works in one of two modes, flying or dropping, and each mode
 * change sets a flag that makes the next update swap the sound loops. At the drop node the guide
 * waits for the body to catch up, the drops run, and the flight goes on. The last node, or a
 * missing one, leads to the idle state, which holds the body static.
 */
#include "Characters/AI/DropshipStates.h"

#include "Level/LevelSounds.h"
#include "Objects/MapObjects/Path.h"
#include "hxaudio/AudioManager.h"
#include "hxphysics/PhysicsObject.h"

#include <algorithm>

namespace {

constexpr float kBlendTime = 0.1f;
// How near the guide point or the body counts as at a node, at the least.
constexpr float kNearest = 0.3f;
// A still body's step toward the path's last node.
constexpr float kStillStep = 0.01f;
// A distance check allows one and a half frames of travel, so a long frame cannot carry the point
// or the body past its target unnoticed.
constexpr float kStepMargin = 1.5f;
// The body chases the guide point at this many times their distance a second.
constexpr float kChase = 2.0f;

} // namespace

void DropshipStateIdle::Enter() { mpOwner->SetBodyKind(hxPhysics::kKindStatic); }

// The flight steers by setting velocities, which move a dynamic body but not a static one.
void DropshipStateIdle::Exit() { mpOwner->SetBodyKind(hxPhysics::kKindDynamic); }

void DropshipStateFollowingPath::Enter()
{
    AICharacterDropship& ship = Owner();
    // A countdown left from a drop that was cut short would otherwise release an enemy early in
    // the next one.
    mSpawnCountdown = 0.0f;
    // Without gravity the ship keeps its height between velocity updates instead of sagging below
    // the guide point.
    auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(ship.GetPhysicsObject());
    if (body != nullptr)
        body->SetGravity(Vector3(0.0f, 0.0f, 0.0f));
    const PathNode* first = ship.FindNode(0);
    // With no first node there is nothing to fly along, so the state gives up before it starts the
    // flight loop.
    if (first == nullptr) {
        ChangeState("Idle");
        return;
    }
    const Vector3 start = first->GetPosition();
    ship.SetPosition(start);
    if (body != nullptr)
        body->SetTransform(Matrix44::MakeTranslation(start));
    mGuidePoint = start;
    mMoving = true;
    mDropping = false;
    mSeekingNode = true;
    // Enter starts the flight loop itself further down; a set flag would make the first update
    // start it a second time.
    mSwitchSound = false;
    ship.mCurrentNode = 0;
    // The first drop starts as soon as the dropship is over the drop node.
    mDropTimer = ship.mEnemySpawnRate + 1.0f;
    ship.PlayAnimation(AICharacterDropship::kAnimIdle, true, kBlendTime, true, 0.0f, 1.0f);
    mMoveSoundChannel = PlaySound(AICharacterDropship::kSoundFlightLoop, true, kFlightLoopVolume);
}

void DropshipStateFollowingPath::Exit() { StopLoops(); }

void DropshipStateFollowingPath::StopLoops()
{
    StopLevelSound3D(AICharacterDropship::kSoundFlightLoop, mMoveSoundChannel);
    StopLevelSound3D(AICharacterDropship::kSoundHoverLoop, mHoverSoundChannel);
    mSwitchSound = true;
}

void DropshipStateFollowingPath::Update(float dt)
{
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    const Vector3& at = Owner().GetPosition();
    if (mMoving) {
        if (mSwitchSound) {
            StopLevelSound3D(AICharacterDropship::kSoundHoverLoop, mHoverSoundChannel);
            mMoveSoundChannel = PlaySound(AICharacterDropship::kSoundFlightLoop, true, kFlightLoopVolume);
            mSwitchSound = false;
        }
        // A loop stays where it was started unless it is moved, so it is carried along with the
        // ship each frame.
        if (mMoveSoundChannel >= 0)
            audio.SetChannel3DAttributes(mMoveSoundChannel, &at, nullptr);
        FlyAlongPath(dt);
    } else if (mDropping) {
        if (mSwitchSound) {
            StopLevelSound3D(AICharacterDropship::kSoundFlightLoop, mMoveSoundChannel);
            mHoverSoundChannel = PlaySound(AICharacterDropship::kSoundHoverLoop, true);
            mSwitchSound = false;
        }
        if (mHoverSoundChannel >= 0)
            audio.SetChannel3DAttributes(mHoverSoundChannel, &at, nullptr);
        DropEnemies(dt);
    }
}

void DropshipStateFollowingPath::FlyAlongPath(float dt)
{
    AICharacterDropship& ship = Owner();
    PathNode* node = ship.FindNode(ship.mCurrentNode);
    // A node gone from the path ends the flight.
    if (node == nullptr) {
        mMoving = false;
        StopBody();
        ChangeState("Idle");
        return;
    }
    // The guide point moves 8 * dt a frame. At dt = 0.05 that is 0.4 and the limit is 0.6; at 1/60
    // the limit would be 0.2, so the minimum of 0.3 applies.
    const float near = std::max(kNearest, kGuideSpeed * dt * kStepMargin);
    if (!mSeekingNode || Length(mGuidePoint - node->GetPosition()) < near) {
        const float distance = Length(ship.GetPosition() - mGuidePoint);
        const float speed = BodySpeed();
        // The drop node is tested before the last node, so a path that ends at its drop node still
        // gets its drops; DropEnemies then ends the flight.
        if (ship.mCurrentNode == ship.mDropNodeIndex) {
            mSeekingNode = false;
            const float step = std::max(kNearest, speed * dt * kStepMargin);
            if (distance <= step && ship.mEnemySpawnType != 0 && ship.mEnemySpawnQuantity > 0) {
                mMoving = false;
                mDropping = true;
                mSwitchSound = true;
                // The return skips the chase velocity at the end, which would set the body moving
                // again.
                StopBody();
                return;
            }
        } else if (node->IsLast()) {
            mSeekingNode = false;
            // The distance limit is at least 0.45 here: the minimum step of 0.3 times the margin.
            // The chase slows as it closes in, so waiting for an exact arrival would take very
            // long.
            const float step = std::max(kNearest, (speed > 0.0f ? speed * dt : kStillStep) * kStepMargin);
            if (distance <= kStepMargin * step) {
                mMoving = false;
                StopBody();
                ChangeState("Idle");
                return;
            }
        } else if (mSeekingNode) {
            AdvanceNode();
        }
    }
    if (mSeekingNode)
        if (const PathNode* target = ship.FindNode(ship.mCurrentNode)) {
            // AdvanceNode may have changed the node in this same frame, so the target is looked up
            // again. A zero vector has no direction to normalise and is skipped.
            const Vector3 toward = target->GetPosition() - mGuidePoint;
            if (LengthSquared(toward) > 0.0f)
                mGuidePoint = mGuidePoint + Normalise(toward) * (kGuideSpeed * dt);
        }
    // The speed grows with the gap: behind a guide moving at 8 the body settles about 4 units
    // back, and once the guide waits it glides in ever more slowly.
    if (hxPhysics::IPhysicsObject* body = ship.GetPhysicsObject())
        body->SetLinearVelocity((mGuidePoint - ship.GetPosition()) * kChase);
}

// Does nothing at the last node. On a path of five entries, node 2 leads to 3, while entry 4 leads
// to whichever node it links to.
void DropshipStateFollowingPath::AdvanceNode()
{
    AICharacterDropship& ship = Owner();
    PathNode* node = ship.FindNode(ship.mCurrentNode);
    const Path* path = ship.FindPath();
    if (node == nullptr || path == nullptr || node->IsLast())
        return;
    // The last entry of a looping path links back to an earlier node.
    if (ship.mCurrentNode == path->GetNumNodes() - 1)
        ship.mCurrentNode = path->FindNode(node->GetNext());
    else
        ++ship.mCurrentNode;
}

void DropshipStateFollowingPath::DropEnemies(float dt)
{
    AICharacterDropship& ship = Owner();
    StopBody();
    const bool squeezing = ship.IsAnimationPlaying(AICharacterDropship::kAnimSqueeze);
    // The last squeeze may finish before the ship leaves, even though its enemy is already out.
    if (ship.mEnemiesDropped >= ship.mEnemySpawnQuantity && !squeezing) {
        PathNode* node = ship.FindNode(ship.mCurrentNode);
        if (node == nullptr || node->IsLast()) {
            ChangeState("Idle");
        } else {
            mMoving = true;
            mSeekingNode = true;
            // The swap back to the flight loop happens in the next update, once the moving branch
            // runs.
            mSwitchSound = true;
            AdvanceNode();
        }
        ship.PlayAnimation(AICharacterDropship::kAnimIdle, true, kBlendTime, true, 0.0f, 1.0f);
        mDropping = false;
        return;
    }
    // A squeeze is under way and its enemy is still inside; no new squeeze can start until the
    // countdown has run out.
    if (mSpawnCountdown > 0.0f) {
        mSpawnCountdown -= dt;
        if (mSpawnCountdown <= 0.0f)
            ship.DropEnemy();
    } else if (mDropTimer > ship.mEnemySpawnRate && !squeezing) {
        // A squeeze longer than the rate plays faster to fit; without a rate it plays as made.
        const float length = ship.GetAnimationDuration(AICharacterDropship::kAnimSqueeze);
        const float rate = ship.mEnemySpawnRate;
        const float speed = rate > 0.0f && length > rate ? length / rate : 1.0f;
        ship.PlayAnimation(AICharacterDropship::kAnimSqueeze, false, kBlendTime, true, 0.0f, speed);
        PlaySound(AICharacterDropship::kSoundExpel, false);
        // The release point shrinks with the faster animation: a squeeze of 1 second at a rate of
        // 0.5 plays at speed 2 and lets the enemy go after 0.3 seconds.
        mSpawnCountdown = kDropTime / speed;
        mDropTimer = 0.0f;
    }
    // The timer restarts with each squeeze, so the rate is measured from one start to the next and
    // not from the end of the animation.
    mDropTimer += dt;
}

int32_t DropshipStateFollowingPath::PlaySound(uint32_t index, bool loop, float volume)
{
    const Vector3& at = Owner().GetPosition();
    return loop ? PlayLevelSoundLoop3D(index, at, volume) : PlayLevelSound3D(index, at, volume);
}

// Without a body the speed is 0, and the callers fall back on their minimum distances.
float DropshipStateFollowingPath::BodySpeed()
{
    Vector3 v(0.0f, 0.0f, 0.0f);
    if (const hxPhysics::IPhysicsObject* body = Owner().GetPhysicsObject())
        body->GetLinearVelocity(v);
    return Length(v);
}

void DropshipStateFollowingPath::StopBody()
{
    if (hxPhysics::IPhysicsObject* body = Owner().GetPhysicsObject())
        body->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
}
