/*
 * Applies turbulence, drag and shape forces to one particle at a time and reports whether it
 * collided. Each Apply returns early when Affects rejects the position, then changes the velocity
 * in place; only ShapeAffector can also move the position and return true. For shapes, Collide
 * does both the pull or push and the hit test, and hands back a corrected position and a normal,
 * from which Apply picks the response.
 */
#include "hxrender/Particles/ParticleAffector.h"

#include "hxrender/Particles/ParticlePath.h"

#include "hxcore/Random.h"

#include <algorithm>
#include <cmath>

namespace {

// n must have unit length, or the result is scaled wrongly. With v = (1, -1, 0) and n = (0, 1, 0)
// the dot product is -1, so the result is (1, 1, 0).
Vector3 Reflect(const Vector3& v, const Vector3& n) { return v - n * (2.0f * Dot(v, n)); }

} // namespace

bool TurbulenceAffector::Apply(float, Vector3& position, Vector3& velocity)
{
    if (!Affects(position))
        return false;
    const float x = Random::RangeFloat(-10.0f, 10.0f);
    const float y = Random::RangeFloat(-10.0f, 10.0f);
    const float z = Random::RangeFloat(-10.0f, 10.0f);
    // The draws only choose a direction: normalising makes the push as long as the ramped
    // strength. dt plays no part, so the push is per call, not per second.
    const Vector3 push(x, y, z);
    // Three zero draws have no direction: no push this time.
    if (LengthSquared(push) > 0.0f)
        velocity = velocity + Normalise(push) * GetRampedStrength();
    return false;
}

bool DragAffector::Apply(float, Vector3& position, Vector3& velocity)
{
    if (!Affects(position))
        return false;
    const float speed = Length(velocity);
    // Keeps the division by speed below away from zero.
    if (speed < 0.0001f)
        return false;
    // Speed 5 with strength 2 gives a factor of 0.6 and so speed 3. The max stops a strength above
    // the speed from reversing the particle.
    velocity = velocity * (std::max(0.0f, speed - GetRampedStrength()) / speed);
    return false;
}

bool ShapeAffector::Apply(float dt, Vector3& position, Vector3& velocity)
{
    if (!Affects(position))
        return false;
    Vector3 corrected = position;
    Vector3 normal(0.0f, 0.0f, 0.0f);
    // Collide runs before the response is looked at, so its force reaches the velocity even when
    // nothing is hit or the response is kRespondNone.
    if (!Collide(dt, GetRampedStrength(), position, velocity, corrected, normal) || mResponse == kRespondNone)
        return false;

    position = corrected;
    // A sphere hit dead centre has no normal: the particle bounces straight back.
    const Vector3 bounced =
        (LengthSquared(normal) > 0.0f ? Reflect(velocity, normal) : velocity * -1.0f) * mRecord.restitution;
    // Any other response keeps the velocity that Collide left, but the position is still corrected
    // and the hit reported.
    if (mResponse == kRespondStop)
        velocity = Vector3(0.0f, 0.0f, 0.0f);
    else if (mResponse == kRespondBounce)
        velocity = bounced;
    return true;
}

bool ShapeAffector::Collide(float dt, float a, const Vector3& p, Vector3& v, Vector3& corrected, Vector3& normal) const
{
    const Vector3& centre = mPosition;
    // Adds a step of length dt * a towards the target, or away from it when mSign is negative. A
    // particle exactly on the target has no direction and is left alone.
    auto pullToward = [&](const Vector3& target) {
        const Vector3 w = target - p;
        const float length = Length(w);
        if (length > 0.0f)
            v = v + w * (mSign * dt * a / length);
    };

    switch (mShape) {
    case kAffectSphere: {
        pullToward(centre);
        // The hit test uses where the new velocity would take the particle after dt, not where it
        // is now.
        const Vector3 q = centre - (p + v * dt);
        const float length = Length(q);
        if (!(length > 0.0f && length <= mCollisionRadius))
            return false;
        normal = q * (-1.0f / length);
        corrected = p + normal * (mCollisionRadius - length);
        return true;
    }
    case kAffectBox: {
        if (mSign > 0.0f)
            pullToward(centre);
        else
            v = v + (p - centre + mBoxSize * (0.5f * a)) * dt;
        const Vector3 x = centre - (p + v * dt);
        if (std::fabs(x.x) > mBoxSize.x / 2.0f || std::fabs(x.y) > mBoxSize.y / 2.0f ||
            std::fabs(x.z) > mBoxSize.z / 2.0f)
            return false;
        const float speed = Length(v);
        if (speed == 0.0f)
            return true; // at rest inside the box: no way out to push it along
        const Vector3 u = v * (1.0f / speed);
        const float ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
        // The axis with the largest velocity component wins. On a tie y goes before x and z, and x
        // before z, so z needs to be strictly the largest.
        int axis = 2;
        if (ay >= ax && az <= ay)
            axis = 1;
        else if (ay < ax && az <= ax)
            axis = 0;
        const float component[3] = {u.x, u.y, u.z};
        const float half[3] = {mBoxSize.x / 2.0f, mBoxSize.y / 2.0f, mBoxSize.z / 2.0f};
        const float inside[3] = {std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)};
        float n[3] = {0.0f, 0.0f, 0.0f};
        n[axis] = -std::fabs(component[axis]);
        float moved[3] = {p.x, p.y, p.z};
        moved[axis] += n[axis] * (half[axis] - inside[axis]);
        corrected = Vector3(moved[0], moved[1], moved[2]);
        normal = Normalise(Vector3(n[0], n[1], n[2]));
        return true;
    }
    case kAffectPlane: {
        v = v - mPlaneNormal * (mSign * dt * a);
        const Vector3 q = p + v * dt;
        // Negative once the next position is behind the plane; with a unit normal, d = -0.5 moves
        // that position 0.5 along the normal, back onto the plane.
        const float d = Dot(mPlaneNormal, q) - Dot(mPlaneNormal, centre);
        if (!(d < 0.0f))
            return false;
        corrected = q - mPlaneNormal * d;
        normal = Normalise(mPlaneNormal);
        return true;
    }
    case kAffectPath:
        if (mPath) {
            Vector3 closest;
            pullToward(mPath->ClosestPointOnPolyline(closest, p));
        }
        return false; // a path only pulls or pushes
    default: return false;
    }
}

// The caller owns the new affector until it attaches it to an emitter.
ParticleAffector* NewAttractorAffector() { return new AttractorAffector(); }
ParticleAffector* NewRepulsorAffector() { return new RepulsorAffector(); }
ParticleAffector* NewDragAffector() { return new DragAffector(); }
ParticleAffector* NewTurbulenceAffector() { return new TurbulenceAffector(); }
