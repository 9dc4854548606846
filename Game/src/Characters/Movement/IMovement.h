#pragma once

#include "hxcore/maths/Vector3.h"

// Whatever a path walker steers: it is sent to a point and says when it is there.
class IMovement {
public:
    virtual ~IMovement() = default;

    virtual void MoveTo(const Vector3& target) = 0;
    virtual bool HasArrived() const = 0;
    virtual Vector3 GetPosition() const = 0;
};
