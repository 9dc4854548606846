#include "Characters/Movement/PathReturnHelper.h"

#include "Characters/Movement/IMovement.h"

void PathReturnHelper::Start(const std::vector<Vector3>& points, IMovement& mover)
{
    if (points.empty())
        return;
    mCurrent = 0;
    mover.MoveTo(points.front());
    mDone = false;
}

bool PathReturnHelper::Update(const std::vector<Vector3>& points, IMovement& mover)
{
    if (points.empty())
        return false;
    if (mDone)
        return true;
    if (!mover.HasArrived())
        return false;
    // The owner may have shortened its list meanwhile: past its end is the end.
    if (mCurrent + 1 < points.size()) {
        ++mCurrent;
        mover.MoveTo(points[mCurrent]);
        return false;
    }
    mDone = true;
    return true;
}
