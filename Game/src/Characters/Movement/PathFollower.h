#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>

class IMovement;
class Path;

// Walks an IMovement along a path node by node, serving each node's pause. A path whose last node
// links on starts again from node 0; any other is walked forth and back, waiting the end delay at
// either end.
class PathFollower {
public:
    enum State : int32_t { kIdle = 0, kStart = 1, kTravelling = 2 };

    // Takes only a path with nodes (an object of another class is none); the node index stays what
    // it was.
    void SetPath(const hxGame::ObjectRef<Path>& path, float endDelay, const Vector3& offset);
    void ClearPath() { mPath.Reset(); }
    void Update(IMovement& mover, float dt);
    // Makes the node current and sends the mover to it; an index without a node changes nothing.
    void GoToNode(IMovement& mover, int32_t index);
    // The current node's position; the origin when there is no such node.
    Vector3 GetCurrentNodePosition();

    int32_t GetState() const { return mState; }
    int32_t GetNodeIndex() const { return mNodeIndex; }
    bool IsReversing() const { return mReverse; }

private:
    // Adds dt to the end timer; true, with the timer cleared, once it had passed the end delay.
    bool EndWaitOver(float dt);

    hxGame::ObjectRef<Path> mPath;
    int32_t mState = kIdle;
    bool mReverse = false;
    int32_t mNodeIndex = 0;
    float mEndDelay = 0.0f;
    float mEndTimer = 0.0f;
    float mPause = 0.0f;
    Vector3 mOffset{0.0f, 0.0f, 0.0f};
};
