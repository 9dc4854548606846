/*
 * Converts an axis-aligned box between its stored centre and size and its two corners, grows it,
 * and tests it against rays, spheres, points and other boxes. Growing, overlap and containment
 * work on the corners from GetMinMax, and a grown box is stored again through SetMinMax. The
 * growing operators all end in ExpandBox, a point being passed as a box of no size. The ray test
 * uses the centre and half size instead.
 */
#include "hxcore/geometry/AABB.h"

#include "hxcore/geometry/OBB.h"

namespace {

// Stands for "no limit" on the far side of a ray.
constexpr float kNoLimit = 1e37f;

} // namespace

AABB& AABB::operator=(const OBB& box)
{
    Vector3 lo, hi;
    box.GetMinMax(&lo, &hi);
    SetMinMax(lo, hi);
    return *this;
}

// The corners must be ordered, since a min above max is stored as a negative size. Corners (0,0,0)
// and (4,2,2) give size (4,2,2) and centre (2,1,1).
void AABB::SetMinMax(const Vector3& min, const Vector3& max)
{
    mSize = max - min;
    mCentre = min + mSize * 0.5f;
}

void AABB::GetMinMax(Vector3& min, Vector3& max) const
{
    const Vector3 half = mSize * 0.5f;
    min = mCentre - half;
    max = mCentre + half;
}

Vector3 AABB::GetMidPoint() const
{
    Vector3 lo, hi;
    GetMinMax(lo, hi);
    return lo + (hi - lo) * 0.5f;
}

AABB AABB::operator*(float s) const
{
    AABB out(*this);
    out.ScaleSize(s);
    return out;
}

// There is no empty box to start from: a default one is a unit cube at the origin, which stays
// part of the result.
void AABB::ExpandBox(const AABB& other)
{
    Vector3 lo, hi, otherLo, otherHi;
    GetMinMax(lo, hi);
    other.GetMinMax(otherLo, otherHi);
    const Vector3 newLo(otherLo.x < lo.x ? otherLo.x : lo.x, otherLo.y < lo.y ? otherLo.y : lo.y,
                        otherLo.z < lo.z ? otherLo.z : lo.z);
    const Vector3 newHi(hi.x < otherHi.x ? otherHi.x : hi.x, hi.y < otherHi.y ? otherHi.y : hi.y,
                        hi.z < otherHi.z ? otherHi.z : hi.z);
    SetMinMax(newLo, newHi);
}

void AABB::ExpandPoint(const Vector3& p) { ExpandBox(AABB(p, p)); }

AABB AABB::operator+(const AABB& other) const
{
    AABB out(*this);
    out.ExpandBox(other);
    return out;
}

AABB AABB::operator+(const Vector3& p) const
{
    AABB out(*this);
    out.ExpandPoint(p);
    return out;
}

AABB& AABB::operator+=(const AABB& other)
{
    ExpandBox(other);
    return *this;
}

AABB& AABB::operator+=(const Vector3& p)
{
    ExpandPoint(p);
    return *this;
}

AABB& AABB::operator+=(const OBB& box)
{
    ExpandBox(AABB(box));
    return *this;
}

// Keeps the t for which den * t >= num. A positive den gives a lower bound that may raise t0, a
// negative one an upper bound that may lower t1. With den 0 the line is parallel to the face, and
// num <= 0 puts it on the inner side.
bool AABB::ClipSlab(float den, float num, float& t0, float& t1)
{
    if (den > 0.0f) {
        if (num > den * t1)
            return false;
        if (num > den * t0)
            t0 = num / den;
    } else if (den < 0.0f) {
        if (num > den * t0)
            return false;
        if (num > den * t1)
            t1 = num / den;
    } else if (!(num <= 0.0f)) {
        return false;
    }
    return true;
}

bool AABB::IntersectRay(const Vector3& from, const Vector3& to, float& nearDistance, float& farDistance) const
{
    const Vector3 u = Normalise(to - from);
    const Vector3 o = from - mCentre;
    const Vector3 e = mSize * 0.5f;
    float t0 = 0.0f, t1 = kNoLimit;
    // For a box of size 2 at the origin and a ray from x = -5 towards +x, the first call has num 4
    // and sets t0 to 4; the second has den -1 and num -6 and sets t1 to 6.
    const bool crosses = ClipSlab(u.x, -o.x - e.x, t0, t1) && ClipSlab(-u.x, o.x - e.x, t0, t1) &&
                         ClipSlab(u.y, -o.y - e.y, t0, t1) && ClipSlab(-u.y, o.y - e.y, t0, t1) &&
                         ClipSlab(u.z, -o.z - e.z, t0, t1) && ClipSlab(-u.z, o.z - e.z, t0, t1);
    if (!crosses) {
        // After a miss the outputs hold partly narrowed bounds, not hit distances.
        nearDistance = t0;
        farDistance = t1;
        return false;
    }
    const int count = (t0 != 0.0f) + (t1 != kNoLimit);
    if (count == 1 && t0 == 0.0f)
        t0 = t1; // the start lies inside: both answers are the exit
    nearDistance = t0;
    farDistance = t1;
    return count > 0;
}

bool AABB::Intersects(const AABB& other) const
{
    Vector3 lo, hi, otherLo, otherHi;
    GetMinMax(lo, hi);
    other.GetMinMax(otherLo, otherHi);
    return !(otherHi.x < lo.x || hi.x < otherLo.x || otherHi.y < lo.y || hi.y < otherLo.y || otherHi.z < lo.z ||
             hi.z < otherLo.z);
}

bool AABB::IntersectsSphere(const Vector3& centre, float radius) const
{
    Vector3 closest;
    ClosestPoint(closest, centre);
    return radius * radius > LengthSquared(centre - closest);
}

bool AABB::ContainsPoint(const Vector3& p) const
{
    Vector3 lo, hi;
    GetMinMax(lo, hi);
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z;
}

bool AABB::Contains(const AABB& other) const
{
    Vector3 lo, hi, otherLo, otherHi;
    GetMinMax(lo, hi);
    other.GetMinMax(otherLo, otherHi);
    return lo.x <= otherLo.x && lo.y <= otherLo.y && lo.z <= otherLo.z && otherHi.x <= hi.x && otherHi.y <= hi.y &&
           otherHi.z <= hi.z;
}

void AABB::ClosestPoint(Vector3& out, const Vector3& p) const
{
    Vector3 lo, hi;
    GetMinMax(lo, hi);
    out = Vector3(Clamp(p.x, lo.x, hi.x), Clamp(p.y, lo.y, hi.y), Clamp(p.z, lo.z, hi.z));
}
