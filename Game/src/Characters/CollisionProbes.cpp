/*
 * Answers collision questions about an origin by casting a ray or sweeping a body, and keeps the
 * answer until the origin is set again. The getters go through Evaluate, which clears the old
 * result and calls the derived class's Query once. DrawDebug does not evaluate; it shows the
 * result of the last query.
 */
#include "Characters/CollisionProbes.h"

#include "Level/LevelServices.h"
#include "VexaroonApp.h"
#include "hxcore/maths/Colour.h"
#include "hxphysics/CollisionPrimitive.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsObject.h"
#include "hxphysics/PhysicsWorld.h"
#include "hxrender/Fragment/DebugPrimFragment.h"

namespace hxCollision {

namespace {

const Vector3 kNoRotation(0.0f, 0.0f, 0.0f);

} // namespace

void Probe::SetOrigin(const Vector3& origin)
{
    // Even an unchanged origin drops the stored answer, so a probe at rest sees changes in the
    // world only if this is called again.
    mOrigin = origin;
    mEvaluated = false;
}

void Probe::Evaluate()
{
    if (mEvaluated)
        return;
    // Cleared before Query because a query can return without writing anything, when it has no
    // world or no usable body; that must read as a miss.
    mHit = hxPhysics::SweepHitResult();
    mIsHit = false;
    Query();
    mEvaluated = true;
}

bool Probe::IsHit()
{
    Evaluate();
    return mIsHit;
}

hxPhysics::IPhysicsObject* Probe::GetHitObject()
{
    Evaluate();
    return mIsHit ? mHit.object : nullptr;
}

uint32_t Probe::GetHitGroup()
{
    const hxPhysics::IPhysicsObject* object = GetHitObject();
    // Zero shares no bit with a mask, so a hit without an object never matches in IsHitInGroup.
    return object != nullptr ? object->GetCollisionGroup() : 0;
}

bool Probe::IsHitInGroup(uint16_t mask) { return IsHit() && (mask & GetHitGroup()) != 0; }

RayTest::RayTest(float startX, float startY, float endX, float endY, uint16_t group, uint16_t mask)
    : mStartX(startX), mStartY(startY), mEndX(endX), mEndY(endY), mGroup(group), mMask(mask)
{
}

void RayTest::Query()
{
    // Kept apart from mOrigin so that DrawDebug draws the segment that was tested, even if the
    // origin has moved since.
    mEvaluatedOrigin = mOrigin;
    if (hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld) {
        mIsHit = world->RayTest(mOrigin + Vector3(mStartX, mStartY, 0.0f), mOrigin + Vector3(mEndX, mEndY, 0.0f), &mHit,
                                nullptr, mGroup, mMask);
        // The world's ray query leaves the record's group to the caller.
        if (mIsHit && mHit.object != nullptr)
            mHit.group = mHit.object->GetCollisionGroup();
    }
}

const hxPhysics::HitResult& RayTest::GetHitResult()
{
    Evaluate();
    return mHit;
}

void RayTest::DrawDebug(hxRender::DebugPrimFragment& fragment) const
{
    const Colour colour = mIsHit ? Colour(255, 0, 0, 255) : Colour(255, 255, 255, 255);
    fragment.AddLine(mEvaluatedOrigin + Vector3(mStartX, mStartY, 0.0f), mEvaluatedOrigin + Vector3(mEndX, mEndY, 0.0f),
                     colour);
}

SweepTest::SweepTest(const Vector3& motion, hxPhysics::IPhysicsObject* const* body, const Vector3* filterDirection,
                     float filterThreshold, uint16_t mask)
    : mMotion(motion), mppBody(body), mFilterThreshold(filterThreshold), mMask(mask)
{
    if (filterDirection != nullptr) {
        mFilterDirection = *filterDirection;
        mHasFilter = true;
    }
}

void SweepTest::Query()
{
    mStart = mOrigin;
    // The owner's field is read at each query, so the body may be null now and present the next
    // time.
    hxPhysics::IPhysicsObject* body = mppBody != nullptr ? *mppBody : nullptr;
    const Vector3 motion = GetFrameMotion();
    // A scaled probe goes nowhere while the game stands still, and finds nothing.
    if (body == nullptr || !body->IsInWorld() || (mScaleByFrameTime && LengthSquared(motion) == 0.0f))
        return;
    mIsHit = body->ConvexSweep(mStart, mStart + motion, &mHit, nullptr, mHasFilter ? &mFilterDirection : nullptr,
                               mFilterThreshold, mMask, 0);
}

Vector3 SweepTest::GetFrameMotion() const
{
    if (!mScaleByFrameTime)
        return mMotion;
    const VexaroonApp* app = VexaroonApp::GetInstance();
    // A motion of 6 per second in a frame of 0.02 seconds sweeps 0.12. Without an app the motion
    // is zero, which Query treats as a miss.
    return mMotion * (app != nullptr ? app->GetGameFrameTime() : 0.0f);
}

const hxPhysics::SweepHitResult& SweepTest::GetHitResult()
{
    Evaluate();
    return mHit;
}

void SweepTest::DrawDebug(hxRender::DebugPrimFragment& fragment) const
{
    hxPhysics::IPhysicsObject* body = mppBody != nullptr ? *mppBody : nullptr;
    const hxPhysics::CollisionPrimitive* primitive = body != nullptr ? body->GetPrimitive() : nullptr;
    if (primitive == nullptr)
        return;
    Vector3 size(0.0f, 0.0f, 0.0f);
    primitive->GetSize(size);
    const float r = size.x * 0.5f;
    const float h = size.y;
    // The shape is drawn at the far end of the motion, not where the sweep began or where it hit.
    const Vector3 at = mStart + GetFrameMotion();
    const Colour colour = mIsHit ? Colour(128, 0, 0, 255) : Colour(0, 128, 0, 255);
    switch (primitive->GetType()) {
    case hxPhysics::kPrimitiveSphere: fragment.AddCircle(at, kNoRotation, r, colour, 10); break;
    case hxPhysics::kPrimitiveBox: fragment.AddRectangle(at, kNoRotation, r, h, colour); break;
    case hxPhysics::kPrimitiveCapsule: fragment.AddCapsule(at, kNoRotation, r, h, colour, 10); break;
    default: break;
    }
}

} // namespace hxCollision
