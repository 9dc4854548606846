/*
 * Steers a mover along a path's nodes, giving it the next target once it has arrived and the
 * node's pause has run out. At the end it waits, then either goes back to node 0 or walks the
 * nodes in reverse.
 */
#include "Characters/Movement/PathFollower.h"

#include "Characters/Movement/IMovement.h"
#include "Objects/MapObjects/Path.h"

void PathFollower::SetPath(const hxGame::ObjectRef<Path>& path, float endDelay, const Vector3& offset)
{
    hxGame::ObjectRef<Path> candidate = path;
    candidate.Resolve();
    // A path of the wrong class or without nodes is ignored, and the one being followed stays in
    // force.
    if (!candidate.IsA(Path::sClassId) || candidate.Get()->GetNumNodes() < 1)
        return;
    mPath = candidate;
    mEndDelay = endDelay;
    mOffset = offset;
    mState = kStart;
}

Vector3 PathFollower::GetCurrentNodePosition()
{
    Path* path = mPath.Get();
    PathNode* node = path != nullptr ? path->GetNode(mNodeIndex).Get() : nullptr;
    return node != nullptr ? node->GetPosition() : Vector3(0.0f, 0.0f, 0.0f);
}

void PathFollower::GoToNode(IMovement& mover, int32_t index)
{
    Path* path = mPath.Get();
    PathNode* node = path != nullptr ? path->GetNode(index).Get() : nullptr;
    // Index and pause stay unchanged for a missing node, so the next Update tries the same step
    // again.
    if (node == nullptr)
        return;
    mNodeIndex = index;
    mover.MoveTo(node->GetPosition() + mOffset);
    mPause = node->GetPauseTime();
}

bool PathFollower::EndWaitOver(float dt)
{
    // With a delay of 0.5 and steps of 0.2 the timer reaches 0.2, 0.4 and 0.6, and the fourth call
    // answers true. Even a delay of zero takes two calls.
    if (mEndTimer <= mEndDelay) {
        mEndTimer += dt;
        return false;
    }
    mEndTimer = 0.0f;
    return true;
}

void PathFollower::Update(IMovement& mover, float dt)
{
    Path* path = mPath.Get();
    if (path == nullptr)
        return;
    if (mState == kStart) {
        if (PathNode* node = path->GetNode(mNodeIndex).Get())
            mover.MoveTo(node->GetPosition() + mOffset);
        mState = kTravelling;
    }
    if (mState != kTravelling || !mover.HasArrived())
        return;
    if (mPause > 0.0f) {
        mPause -= dt;
        return;
    }
    if (!mReverse) {
        if (mNodeIndex + 1 < path->GetNumNodes()) {
            GoToNode(mover, mNodeIndex + 1);
        } else if (EndWaitOver(dt)) {
            PathNode* last = path->GetNode(path->GetNumNodes() - 1).Get();
            if (last == nullptr || last->IsLast())
                mReverse = true;
            else
                GoToNode(mover, 0);
        }
    }
    // Tested separately, not as an else, so that a turn made just above sends the mover back in
    // the same Update.
    if (mReverse) {
        if (mNodeIndex - 1 >= 0)
            GoToNode(mover, mNodeIndex - 1);
        else if (EndWaitOver(dt))
            mReverse = false;
    }
}
