/*
 * Keeps an oriented box as a centre and three full-length axes, and answers ray, plane and
 * containment queries on it. Lengths are not stored apart from the axes, so changing either
 * directions or lengths means taking the axes apart and scaling them again. Bounds and box
 * containment go through GetCorners, which runs a unit cube through the box's matrix. The ray test
 * moves the line into the box's own frame and leaves the rest to AABB.
 */
#include "hxcore/geometry/OBB.h"

#include "hxcore/geometry/AABB.h"

namespace {

// Boxes with an axis shorter than this are too thin to contain anything.
constexpr float kMinHalfLength = 0.00001f;

// Unit axes in storage order. A flat box's zero axis has no direction of its own, so it takes the
// one perpendicular to the other two, keeping the box right-handed.
void UnitAxes(const Vector3 (&axes)[3], Vector3 (&out)[3])
{
    for (int i = 0; i < 3; ++i) {
        // The cross product needs the other two axes to have length, so only one flat axis can be
        // rebuilt. With x = (4,0,0), y = (0,2,0) and z zero, x cross y is (0,0,8), which gives the
        // unit axis (0,0,1).
        const Vector3 axis =
            0.5f * Length(axes[i]) < kMinHalfLength ? Cross(axes[(i + 2) % 3], axes[(i + 1) % 3]) : axes[i];
        out[i] = Normalise(axis);
    }
}

} // namespace

OBB::OBB()
    : mCentre(0.0f, 0.0f, 0.0f), mAxes{Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)}
{
}

// The rotation rows are not normalised here, so they must be unit length for the extents to be the
// true edge lengths.
OBB::OBB(const Vector3& centre, const Vector3& extents, const Matrix33& rotation)
    : mCentre(centre), mAxes{rotation.rows[2] * extents.z, rotation.rows[1] * extents.y, rotation.rows[0] * extents.x}
{
}

OBB::OBB(const Vector3& centre, const Vector3& zAxis, const Vector3& yAxis, const Vector3& xAxis)
    : mCentre(centre), mAxes{zAxis, yAxis, xAxis}
{
}

OBB& OBB::operator=(const AABB& box)
{
    const Vector3 size = box.GetSize();
    mCentre = box.GetCentre();
    mAxes[0] = Vector3(0.0f, 0.0f, size.z);
    mAxes[1] = Vector3(0.0f, size.y, 0.0f);
    mAxes[2] = Vector3(size.x, 0.0f, 0.0f);
    return *this;
}

void OBB::SetFromMatrix(const Matrix44& m)
{
    mCentre = m.rows[3].GetVector3();
    for (int i = 0; i < 3; ++i)
        mAxes[i] = m.rows[2 - i].GetVector3();
}

void OBB::SetOrientation(const Vector3& centre, const Matrix33& rotation)
{
    mCentre = centre;
    for (int i = 0; i < 3; ++i)
        mAxes[i] = Normalise(rotation.rows[2 - i]) * Length(mAxes[i]);
}

void OBB::SetUniformExtent(float length) { SetExtents(length, length, length); }

void OBB::SetExtents(float a, float b, float c)
{
    const float lengths[3] = {a, b, c};
    Vector3 unit[3];
    // All directions are taken before any axis is overwritten, because a flat axis is derived from
    // the other two. This lets a flattened box get its thickness back.
    UnitAxes(mAxes, unit);
    for (int i = 0; i < 3; ++i)
        mAxes[i] = unit[i] * lengths[i];
}

void OBB::GetExtents(float& a, float& b, float& c) const
{
    a = Length(mAxes[0]);
    b = Length(mAxes[1]);
    c = Length(mAxes[2]);
}

void OBB::GetMatrix(Matrix44& out) const
{
    out = Matrix44(Vector4(mAxes[2], 0.0f), Vector4(mAxes[1], 0.0f), Vector4(mAxes[0], 0.0f), Vector4(mCentre, 1.0f));
}

void OBB::GetCorners(Vector3 (&out)[8]) const
{
    // Neighbouring entries differ in one coordinate, so the corners follow the box's edges; the
    // first four lie on the low z side, the last four on the high one.
    static const float kUnit[8][3] = {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                      {0.5f, -0.5f, -0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},
                                      {-0.5f, 0.5f, 0.5f},   {-0.5f, -0.5f, 0.5f}};
    Matrix44 m;
    GetMatrix(m);
    for (int i = 0; i < 8; ++i) {
        Vector4 p;
        m.TransformPoint(p, Vector3(kUnit[i][0], kUnit[i][1], kUnit[i][2]));
        out[i] = p.GetVector3();
    }
}

bool OBB::GetMinMax(Vector3* min, Vector3* max) const
{
    if (!min || !max)
        return false;
    Vector3 corners[8];
    GetCorners(corners);
    // The bounds start inverted so that the first corner replaces both.
    Vector3 lo(1e37f, 1e37f, 1e37f), hi(-1e37f, -1e37f, -1e37f);
    for (const Vector3& c : corners) {
        lo = Vector3(c.x < lo.x ? c.x : lo.x, c.y < lo.y ? c.y : lo.y, c.z < lo.z ? c.z : lo.z);
        hi = Vector3(c.x > hi.x ? c.x : hi.x, c.y > hi.y ? c.y : hi.y, c.z > hi.z ? c.z : hi.z);
    }
    *min = lo;
    *max = hi;
    return true;
}

bool OBB::IntersectRay(const Vector3& from, const Vector3& to, float& nearDistance, float& farDistance) const
{
    Vector3 unit[3];
    UnitAxes(mAxes, unit);
    // The rows are unit axes without the box's lengths, so the transform keeps distances and the
    // results hold in world space too.
    const Matrix33 toLocal = Inverse(Matrix33(unit[2], unit[1], unit[0]));
    const Vector3 localFrom = toLocal.Transform(from - mCentre);
    const Vector3 localDirection = toLocal.Transform(Normalise(to - from));
    const Vector3 localTo = localFrom + localDirection * Length(to - from);
    float x, y, z;
    // Extents come in storage order, z first, hence the reversed arguments.
    GetExtents(z, y, x);
    return AABB(Vector3(0.0f, 0.0f, 0.0f), x, y, z).IntersectRay(localFrom, localTo, nearDistance, farDistance);
}

bool OBB::IntersectPlane(const Plane& plane, float& separation) const
{
    const Vector3& n = plane.GetNormal();
    // Half the box's extent along the normal; absolute values pick the corner furthest along it.
    // With reach 2, a centre at distance 5 leaves a gap of 3, and one at -5 a gap of -3.
    const float reach =
        0.5f * (std::fabs(Dot(mAxes[0], n)) + std::fabs(Dot(mAxes[1], n)) + std::fabs(Dot(mAxes[2], n)));
    const float d = plane.DistanceTo(mCentre);
    if (std::fabs(d) <= reach) {
        separation = 0.0f;
        return true;
    }
    separation = d > 0.0f ? d - reach : d + reach;
    return false;
}

bool OBB::ContainsPoint(const Vector3& p) const
{
    const Vector3 offset = p - mCentre;
    for (const Vector3& axis : mAxes) {
        const float half = 0.5f * Length(axis);
        if (half < kMinHalfLength)
            return false;
        // Dividing by the full length turns the dot product into a distance along the axis: for
        // length 4 and an offset of 1.5 along it, 6 / 4 = 1.5, within the half length 2.
        if (std::fabs(Dot(offset, axis) / (2.0f * half)) > half)
            return false;
    }
    return true;
}

// A box is convex, so if all eight corners are inside, everything between them is too.
bool OBB::ContainsOBB(const OBB& other) const
{
    Vector3 corners[8];
    other.GetCorners(corners);
    for (const Vector3& c : corners)
        if (!ContainsPoint(c))
            return false;
    return true;
}
