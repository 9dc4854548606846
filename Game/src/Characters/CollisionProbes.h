#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxphysics/HitResult.h"

#include <cstdint>

namespace hxRender {
class DebugPrimFragment;
}
namespace hxPhysics {
class IPhysicsObject;
}

namespace hxCollision {

// A short 2D segment relative to its owner's position, cast through the physics world the first
// time its result is asked for after each SetOrigin.
class RayTest {
public:
    RayTest(float startX, float startY, float endX, float endY, uint16_t group, uint16_t mask);

    void SetOrigin(const Vector3& origin);
    bool IsHit();
    const hxPhysics::HitResult& GetHitResult();
    hxPhysics::IPhysicsObject* GetHitObject();
    uint32_t GetHitGroup();
    bool IsHitInGroup(uint16_t mask);
    void DrawDebug(hxRender::DebugPrimFragment& fragment) const;

private:
    void Evaluate();

    float mStartX;
    float mStartY;
    float mEndX;
    float mEndY;
    uint16_t mGroup;
    uint16_t mMask;
    bool mEvaluated = false;
    Vector3 mOrigin{0.0f, 0.0f, 0.0f};
    Vector3 mEvaluatedOrigin{0.0f, 0.0f, 0.0f};
    hxPhysics::HitResult mHit;
    hxPhysics::IPhysicsObject* mpHitObject = nullptr;
    bool mIsHit = false;
};

// Sweeps one of its owner's bodies by a fixed motion. The body is reached through the owner's
// field, so a probe follows a body the owner swaps.
class SweepTest {
public:
    SweepTest(const Vector3& motion, hxPhysics::IPhysicsObject* const* body, const Vector3* filterDirection,
              float filterThreshold, uint16_t mask);

    void SetOrigin(const Vector3& origin);
    bool IsHit();
    const hxPhysics::SweepHitResult& GetHitResult();
    hxPhysics::IPhysicsObject* GetHitObject();
    uint32_t GetHitGroup();
    bool IsHitInGroup(uint16_t mask);
    void DrawDebug(hxRender::DebugPrimFragment& fragment) const;

private:
    void Evaluate();

    Vector3 mMotion;
    hxPhysics::IPhysicsObject* const* mppBody;
    // Owned copy: callers pass temporaries.
    Vector3 mFilterDirection{0.0f, 0.0f, 0.0f};
    bool mHasFilter = false;
    float mFilterThreshold;
    uint16_t mMask;
    bool mEvaluated = false;
    Vector3 mOrigin{0.0f, 0.0f, 0.0f};
    Vector3 mStart{0.0f, 0.0f, 0.0f};
    hxPhysics::SweepHitResult mHit;
    hxPhysics::IPhysicsObject* mpHitObject = nullptr;
    bool mIsHit = false;
};

} // namespace hxCollision
