#pragma once

#include "hxcore/maths/Vector3.h"

class OBB;

// Axis-aligned box: centre and full edge lengths.
class AABB {
public:
    AABB() : mCentre(0.0f, 0.0f, 0.0f), mSize(1.0f, 1.0f, 1.0f) {}
    AABB(const Vector3& centre, float sizeX, float sizeY, float sizeZ) : mCentre(centre), mSize(sizeX, sizeY, sizeZ) {}
    AABB(const Vector3& min, const Vector3& max) { SetMinMax(min, max); }
    explicit AABB(const OBB& box) { *this = box; }
    AABB& operator=(const OBB& box);

    void SetCentre(const Vector3& c) { mCentre = c; }
    void SetSize(const Vector3& s) { mSize = s; }
    Vector3 GetCentre() const { return mCentre; }
    Vector3 GetSize() const { return mSize; }
    const Vector3& GetSizeRef() const { return mSize; }
    void SetMinMax(const Vector3& min, const Vector3& max);
    void GetMinMax(Vector3& min, Vector3& max) const;
    Vector3 GetMidPoint() const;

    void ScaleSize(float s) { mSize *= s; }
    AABB operator*(float s) const; // a copy with the size scaled

    void ExpandBox(const AABB& other);
    void ExpandPoint(const Vector3& p);
    AABB operator+(const AABB& other) const; // grown copies
    AABB operator+(const Vector3& p) const;
    AABB& operator+=(const AABB& other);
    AABB& operator+=(const Vector3& p);
    AABB& operator+=(const OBB& box);

    // Slab test of the line from -> to; near and far are distances along its unit direction,
    // not bounded by the segment's length. From inside, near = far = the exit distance.
    bool IntersectRay(const Vector3& from, const Vector3& to, float& nearDistance, float& farDistance) const;
    // One slab of IntersectRay: narrows [t0, t1], false when the line misses the slab.
    static bool ClipSlab(float den, float num, float& t0, float& t1);

    bool Intersects(const AABB& other) const;                         // touching boxes intersect
    bool IntersectsSphere(const Vector3& centre, float radius) const; // touching is no intersection
    bool ContainsPoint(const Vector3& p) const;                       // border included
    bool Contains(const AABB& other) const;
    void ClosestPoint(Vector3& out, const Vector3& p) const;

private:
    Vector3 mCentre;
    Vector3 mSize;
};
