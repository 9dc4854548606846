#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstddef>
#include <vector>

class IMovement;

// Walks a mover through a list of points its owner keeps, one after the other, and says when the
// last is reached.
class PathReturnHelper {
public:
    // Sends the mover to the first point; an empty list starts nothing.
    void Start(const std::vector<Vector3>& points, IMovement& mover);
    // True once the last point is reached; false for an empty list and while under way.
    bool Update(const std::vector<Vector3>& points, IMovement& mover);
    bool IsDone() const { return mDone; }

private:
    size_t mCurrent = 0;
    bool mDone = false;
};
