/*
 * Shared ground for the physics tests: a running world, a recorded log and short helpers to place
 * bodies and step time. Add builds a body, positions it and puts it in the world, AddBox and
 * AddFloor go through it, and Simulate then advances by whole substeps.
 */
#pragma once

#include "RecordingApp.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"
#include "hxphysics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hxPhysicsTest {

using hxPhysics::PhysicsObject;

// Length of one world substep. Step(1/60) therefore runs two of them, and Simulate(120) covers one
// second.
constexpr float kSubstep = 1.0f / 120.0f;

inline Matrix44 At(const Vector3& position)
{
    Matrix44 m = Matrix44::Identity();
    m.SetTranslation(position);
    return m;
}

inline Vector3 PositionOf(const hxPhysics::IPhysicsObject& body)
{
    Matrix44 m;
    body.GetTransform(m);
    return m.GetTranslation();
}

// A running world, a log, and bodies that are deleted before the world.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() { world.SetRunning(1); }

    PhysicsObject* Add(hxPhysics::CollisionPrimitive* primitive, const Vector3& position, int kind,
                       std::uint16_t group = 1, std::uint16_t mask = 0xFFFF, int axisLockFlags = 0)
    {
        // Every body made here has a mass of 1. The fixture keeps ownership, so the returned
        // pointer is good until bodies is cleared; adding more bodies does not move it.
        bodies.push_back(std::make_unique<PhysicsObject>(primitive, 1.0f, kind, true));
        PhysicsObject* body = bodies.back().get();
        body->SetTransform(At(position));
        body->AddToWorld(&world, axisLockFlags, group, mask, 0);
        return body;
    }

    PhysicsObject* AddBox(const Vector3& size, const Vector3& position, int kind, std::uint16_t group = 1,
                          std::uint16_t mask = 0xFFFF, int axisLockFlags = 0)
    {
        return Add(new hxPhysics::BoxPrimitive(size), position, kind, group, mask, axisLockFlags);
    }

    PhysicsObject* AddFloor(float top = 0.0f, std::uint16_t group = 1)
    {
        // The floor is 1 thick, so its centre lies half a unit below the wanted top.
        return AddBox(Vector3(100.0f, 1.0f, 10.0f), Vector3(0.0f, top - 0.5f, 0.0f), hxPhysics::kKindStatic, group);
    }

    void Simulate(int substeps)
    {
        for (int i = 0; i < substeps; ++i)
            world.Step(kSubstep);
    }

    hxTest::RecordingApp app;
    hxPhysics::PhysicsWorld world{nullptr, nullptr};
    std::vector<std::unique_ptr<PhysicsObject>> bodies;
};

} // namespace hxPhysicsTest
