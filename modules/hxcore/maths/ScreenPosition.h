#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

// A point on the 1280 x 720 reference screen, with its depth; laid out like a Vector3.
struct ScreenPosition {
    float x, y, depth;

    ScreenPosition(float x_, float y_, float depth_) : x(x_), y(y_), depth(depth_), mUnused(0) {}
    explicit ScreenPosition(const Vector3& v) : ScreenPosition(v.x, v.y, v.z) {}

    float GetX() const { return x; }
    float GetY() const { return y; }

    std::uint32_t mUnused; // keeps the Vector3 layout; never read
};

static_assert(sizeof(ScreenPosition) == sizeof(Vector3), "ScreenPosition has the Vector3 layout");
