#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

namespace hxPhysics {

class PhysicsObject;

// What a query reports about its closest hit.
struct HitResult {
    HitResult()
        : point(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f), position(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 0.0f)
    {
    }

    Vector3 point;
    Vector3 normal;
    // The point on the query's line at the hit: for a sweep, where the swept shape's origin stands.
    Vector3 position;
    // Unit vector from the query's start towards its end.
    Vector3 direction;
    // Along the line from the start to the hit.
    float distance = 0.0f;
    // The hit body's 16-bit collision group; written by the body queries only.
    std::uint32_t group = 0;
    PhysicsObject* object = nullptr;
};

// The record the game passes to sweeps. It starts cleared like HitResult, so a record read after a
// miss holds zeros rather than stale stack bytes.
struct SweepHitResult : HitResult {};

} // namespace hxPhysics
