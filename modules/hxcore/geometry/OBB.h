#pragma once

#include "hxcore/geometry/Plane.h"
#include "hxcore/maths/Matrix44.h"

class AABB;

// Oriented box: centre and three full-length axes, stored in the order of the box matrix's
// rows 2, 1, 0 (z axis first, x axis last). The box spans centre +- half of each axis.
class OBB {
public:
    OBB();
    OBB(const Vector3& centre, const Vector3& extents, const Matrix33& rotation);
    OBB(const Vector3& centre, const Vector3& zAxis, const Vector3& yAxis, const Vector3& xAxis);
    explicit OBB(const AABB& box) { *this = box; }
    OBB& operator=(const AABB& box);

    void SetCentre(const Vector3& c) { mCentre = c; }
    void SetFromMatrix(const Matrix44& m);
    // Each axis keeps its length and takes its direction from rotation rows 2, 1, 0.
    void SetOrientation(const Vector3& centre, const Matrix33& rotation);
    void SetUniformExtent(float length);
    // Lengths in storage order (z, y, x).
    void SetExtents(float a, float b, float c);

    const Vector3& GetCentre() const { return mCentre; }
    const Vector3& GetAxis0() const { return mAxes[0]; }
    const Vector3& GetAxis1() const { return mAxes[1]; }
    const Vector3& GetAxis2() const { return mAxes[2]; }
    void GetExtents(float& a, float& b, float& c) const;

    // Rows 0-2 the x, y, z axes at full length, row 3 (centre, 1).
    void GetMatrix(Matrix44& out) const;
    void GetCorners(Vector3 (&out)[8]) const;
    // False, writing nothing, when an output is missing.
    bool GetMinMax(Vector3* min, Vector3* max) const;

    bool IntersectRay(const Vector3& from, const Vector3& to, float& nearDistance, float& farDistance) const;
    // True when the box straddles the plane; otherwise the signed gap from the plane to the
    // nearest face goes to separation (0 when true).
    bool IntersectPlane(const Plane& plane, float& separation) const;
    bool ContainsPoint(const Vector3& p) const;
    bool ContainsOBB(const OBB& other) const;
    // Box-against-box tests are not supported.
    bool IntersectOBB(const OBB&) const { return false; }

private:
    Vector3 mCentre;
    Vector3 mAxes[3];
};
