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

// What a probe found for its current origin; the query runs the first time anyone asks after each
// SetOrigin.
class Probe {
public:
    virtual ~Probe() = default;

    void SetOrigin(const Vector3& origin);
    bool IsHit();
    hxPhysics::IPhysicsObject* GetHitObject();
    uint32_t GetHitGroup();
    bool IsHitInGroup(uint16_t mask);
    virtual void DrawDebug(hxRender::DebugPrimFragment& fragment) const = 0;

protected:
    // Fills the hit record (with the hit object) and the hit flag from the origin.
    virtual void Query() = 0;
    void Evaluate();

    Vector3 mOrigin{0.0f, 0.0f, 0.0f};
    hxPhysics::SweepHitResult mHit;
    bool mIsHit = false;

private:
    bool mEvaluated = false;
};

// A short 2D segment relative to its owner's position, cast through the physics world.
class RayTest : public Probe {
public:
    RayTest(float startX, float startY, float endX, float endY, uint16_t group, uint16_t mask);

    const hxPhysics::HitResult& GetHitResult();
    void DrawDebug(hxRender::DebugPrimFragment& fragment) const override;

private:
    void Query() override;

    float mStartX;
    float mStartY;
    float mEndX;
    float mEndY;
    uint16_t mGroup;
    uint16_t mMask;
    Vector3 mEvaluatedOrigin{0.0f, 0.0f, 0.0f};
};

// Sweeps one of its owner's bodies by a fixed motion. The body is reached through the owner's
// field, so a probe follows a body the owner swaps.
class SweepTest : public Probe {
public:
    SweepTest(const Vector3& motion, hxPhysics::IPhysicsObject* const* body, const Vector3* filterDirection,
              float filterThreshold, uint16_t mask);

    const hxPhysics::SweepHitResult& GetHitResult();
    void DrawDebug(hxRender::DebugPrimFragment& fragment) const override;
    // Scaled, the motion is how far it goes in a second: the sweep covers the game frame's share,
    // and nothing at all while the game stands still.
    void SetScaleByFrameTime(bool scale) { mScaleByFrameTime = scale; }

private:
    void Query() override;
    Vector3 GetFrameMotion() const;

    Vector3 mMotion;
    bool mScaleByFrameTime = false;
    hxPhysics::IPhysicsObject* const* mppBody;
    // Owned copy: callers pass temporaries.
    Vector3 mFilterDirection{0.0f, 0.0f, 0.0f};
    bool mHasFilter = false;
    float mFilterThreshold;
    uint16_t mMask;
    Vector3 mStart{0.0f, 0.0f, 0.0f};
};

} // namespace hxCollision
