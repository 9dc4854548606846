// How the hero's moves are resolved against the world: step-up, sweep-and-slide, the hit filter of
// its bodies and the ledge test.
#include "Characters/CharacterUtils.h"
#include "Characters/CollisionProbes.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/CollisionGroups.h"
#include "hxphysics/CollisionPrimitive.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Works out where a move of the hero ends and which contacts count. ResolveStepUp tries a path up,
// across and down, while ResolveSweep slides along what it meets; both change only the end point
// handed in and leave Position to the caller. AcceptHit sorts contacts by the group of the struck
// body and passes ground contacts to RecordGround, which keeps the ground's velocity and group.
// mStepHitSlope links the two halves: the step sets it and AcceptHit reads it. LedgeTest works
// from probe results alone.
constexpr uint16_t kLedgeSolidMask = 15;
constexpr uint16_t kLedgeGroup = CollisionGroups::kFloor;
constexpr uint32_t kLedgeRejectA = 4;
constexpr uint32_t kLedgeRejectB = 512;
constexpr int32_t kMaxSlides = 6;
// The y of a unit normal is the cosine of the slope, so above 0.9 means less than about 26 degrees
// from level. The 0.4 used for steps allows about 66 degrees.
constexpr float kFloorNormal = 0.9f;
constexpr float kStepFloorNormal = 0.4f;
constexpr float kFootMargin = 0.125f;
constexpr float kMovingSpeedSquared = 0.001f;
constexpr float kPushX = 0.2f;
constexpr float kFlatTopNormal = 0.99f;
constexpr float kPlatformWallNormal = 0.7f;
constexpr float kStandingOnTopDrop = 0.1f;

bool IsRigid(const hxPhysics::IPhysicsObject& body)
{
    return body.GetKind() == hxPhysics::kKindDynamic || body.GetKind() == hxPhysics::kKindKinematic;
}

Vector3 BodyPosition(const hxPhysics::IPhysicsObject& body)
{
    Matrix44 m;
    body.GetTransform(m);
    return m.GetTranslation();
}

float BodyTop(const hxPhysics::IPhysicsObject& body)
{
    Vector3 size(0.0f, 0.0f, 0.0f);
    if (body.GetPrimitive() != nullptr)
        body.GetPrimitive()->GetSize(size);
    // Takes the body's origin as its centre. Without a primitive the size stays zero and the
    // origin itself counts as the top.
    return BodyPosition(body).y + size.y * 0.5f;
}

} // namespace

bool PlayerCharacter::LedgeTest()
{
    const int32_t side = mFacing;
    const bool left = side == -1;
    // Ray 8 is read below, so nine rays must exist before any of them is used.
    if (!IsStickToward(side) || GetRayProbeCount() < 9 || GetSweepProbeCount() <= kProbeHead)
        return false;
    hxCollision::RayTest& below = *GetRayProbe(left ? 1 : 5);
    // Rays 0 to 3 serve the left side, 4 to 7 the right, and 8 both. A ledge needs the body
    // against the wall, the two floor rays on floor, and the remaining rays and the upward sweep
    // free.
    if (!GetSweepProbe(left ? kProbeLeft : kProbeRight)->IsHit() || GetRayProbe(left ? 0 : 4)->IsHit() ||
        GetRayProbe(left ? 3 : 7)->IsHitInGroup(kLedgeSolidMask) || GetRayProbe(8)->IsHitInGroup(kLedgeSolidMask) ||
        !below.IsHitInGroup(kLedgeGroup) || !GetRayProbe(left ? 2 : 6)->IsHitInGroup(kLedgeGroup) ||
        GetSweepProbe(kProbeUp)->IsHit())
        return false;
    const uint32_t group = below.GetHitGroup();
    // Compares the whole group value, not single bits, so a group that merely contains one of
    // these bits still passes.
    return group != kLedgeRejectA && group != kLedgeRejectB;
}

void PlayerCharacter::CheckLedge()
{
    // Only ever sets the flag; a failed test leaves an earlier detection standing.
    if ((IsInState("WallSlide") || IsInState("Falling")) && LedgeTest())
        mLedgeDetected = true;
}

// True means that the end point can be used, perhaps after being moved; false means the step is
// blocked and the end point is back at the start. Without a body the move passes unchanged.
bool PlayerCharacter::ResolveStepUp(const Vector3& from, Vector3& to, float stepHeight)
{
    if (!mBody)
        return true;
    const float travel = to.x - from.x;
    auto sweep = [this](const Vector3& a, const Vector3& b, hxPhysics::SweepHitResult& hit) {
        hit = hxPhysics::SweepHitResult();
        return mBody->ConvexSweep(a, b, &hit, nullptr, nullptr, 0.0f, 0, 0) && (hit.group & kPlayerMask) != 0;
    };
    auto ahead = [&](const hxPhysics::HitResult& hit) {
        // Contacts behind the start are ignored, so a wall the hero is leaving cannot stop it.
        // With no sideways travel every contact counts.
        return travel > 0.0f ? hit.point.x >= from.x : travel < 0.0f ? hit.point.x <= from.x : true;
    };
    hxPhysics::SweepHitResult hit;
    Vector3 up(from.x, from.y + stepHeight, from.z);
    if (sweep(from, up, hit) && ahead(hit)) {
        // With no more than kSkin of headroom the step is tried at the original height. Otherwise
        // the rise stops kSkin short of the obstacle.
        const bool blocked = hit.distance <= kSkin;
        up = blocked ? from : from + hit.direction * (hit.distance - kSkin);
        if (blocked && hit.group == kGroupMovable)
            mStepHitSlope = true;
    }
    Vector3 across(to.x, up.y, to.z);
    if (sweep(up, across, hit) && ahead(hit))
        across = hit.distance > kSkin ? up + hit.direction * (hit.distance - kSkin) : up;
    // The flag is thus raised for the sideways sweep alone and is down again before the descent.
    mStepHitSlope = false;
    // The descent ends one step height below the wanted point, so steps down are followed too. If
    // nothing is met within that depth, the wanted point stands and the hero walks off the edge.
    const Vector3 down(to.x, to.y - stepHeight, to.z);
    if (!sweep(across, down, hit))
        return true;
    // Floor-like and ceiling-like contacts both end the step kSkin short of the surface. Only
    // steeper ones, with y from -0.4 to 0.4, are treated as walls below.
    if (hit.normal.y > kStepFloorNormal || hit.normal.y < -kStepFloorNormal) {
        to = across;
        if (hit.distance > kSkin)
            to = across + hit.direction * (hit.distance - kSkin);
        return true;
    }
    if (!ahead(hit))
        return true;
    to = from;
    return false;
}

bool PlayerCharacter::ResolveSweep(Vector3 from, Vector3& to)
{
    if (!mBody)
        return false;
    // The length still to be spent, shared by all slides. A move of 1.0 that advances 0.4 before
    // its first contact has 0.6 left to slide.
    float remaining = Length(to - from);
    bool anyHit = false;
    for (int32_t pass = 1; pass <= kMaxSlides; ++pass) {
        if (!(Length(to - from) > 0.0f))
            return anyHit;
        hxPhysics::SweepHitResult hit;
        if (!mBody->ConvexSweep(from, to, &hit, nullptr, nullptr, 0.0f, 0, 0))
            return anyHit;
        anyHit = true;
        // A hit on the last pass gives up at the point reached so far, so a tight corner stops the
        // hero after at most five slides.
        if (pass == kMaxSlides) {
            to = from;
            return true;
        }
        const float m = std::max(hit.distance - kSkin, 0.0f);
        to = from + hit.direction * m;
        remaining -= m;
        // Floor ends the move at once; the hero does not slide along it with the rest of its
        // motion.
        if (hit.normal.y > kFloorNormal)
            return true;
        const Vector3 s = SlideDirection(hit.direction, hit.normal);
        from = to;
        // The small push along the normal lifts the next sweep off the surface just hit, which it
        // would otherwise start against.
        to = from + s * remaining + hit.normal * kSkin;
    }
    return anyHit;
}

void PlayerCharacter::RecordGround(const hxPhysics::IPhysicsObject& body, uint16_t group,
                                   const hxPhysics::HitResult& hit)
{
    const Vector3 foot = GetFootPosition();
    // Only a near-level contact no more than 0.125 above the foot counts as ground; otherwise the
    // last recorded ground is kept.
    if (!(foot.y + kFootMargin > hit.point.y && hit.normal.y > kFloorNormal))
        return;
    Vector3 v(0.0f, 0.0f, 0.0f);
    body.GetLinearVelocity(v);
    mGroundVelocityX = v.x;
    mGroundVelocityY = v.y;
    mGroundGroup = group;
    // With the foot above the top, 0.1 is taken off the vertical speed, so ground rising at 2.0 is
    // recorded as 1.9.
    if (foot.y > BodyTop(body))
        mGroundVelocityY -= kStandingOnTopDrop;
}

bool PlayerCharacter::AcceptHit(const hxPhysics::HitResult& hit, hxPhysics::IPhysicsObject* hitBody)
{
    if (hitBody == nullptr)
        return Character::AcceptHit(hit, hitBody);
    const uint16_t group = hitBody->GetCollisionGroup();
    if (group == kGroupMovable && IsRigid(*hitBody)) {
        if (hit.point.y > Position.y && !IsInState("Slide")) {
            Vector3 v(0.0f, 0.0f, 0.0f);
            hitBody->GetLinearVelocity(v);
            // A moving object above the hero's origin is shoved on in its own horizontal direction
            // and its contact is dropped, so it does not stop the hero. The limit is a squared
            // speed, about 0.03 unsquared.
            if (LengthSquared(v) > kMovingSpeedSquared) {
                Vector3 d = BodyPosition(*hitBody) - Position;
                d.x = v.x < 0.0f ? -kPushX : kPushX;
                hitBody->ApplyImpulse(d);
                return false;
            }
            if (mStepHitSlope && hit.normal.y < -kFlatTopNormal)
                return false;
        }
        RecordGround(*hitBody, kGroupMovable, hit);
        return true;
    }
    if (mStepHitSlope && hit.normal.y > kFlatTopNormal)
        return false;
    if ((group & kGroupOneWay) != 0) {
        // An airborne dash goes through the side of a one-way platform, and the wall flag is
        // cleared so that this contact does not count as a wall.
        if (hit.normal.y < kPlatformWallNormal && IsInState("EvasiveDash") && !mOnGround) {
            mWallCollision = false;
            return false;
        }
        // One-way platforms hold only from above. With a top at 2.0, a foot at 1.9 is within the
        // margin and stands, while one at 1.8 passes through.
        if (BodyTop(*hitBody) - kFootMargin > GetFootPosition().y)
            return false;
        RecordGround(*hitBody, kGroupOneWay, hit);
        return true;
    }
    if ((group & kGroupAcid) != 0 && IsRigid(*hitBody)) {
        RecordGround(*hitBody, kGroupAcid, hit);
        return true;
    }
    return Character::AcceptHit(hit, hitBody);
}
