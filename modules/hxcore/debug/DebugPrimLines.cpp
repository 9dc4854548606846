/*
 * Turns simple wireframe shapes into vertices, two for each line segment. A shape function lays
 * out its corners around the local origin, and a VertexWriter rotates them, moves them to the
 * centre and writes them one after another into the caller's buffer. With a null buffer a shape
 * function writes nothing and still returns its vertex count, so the returned number has to stay
 * in step with the lines it draws.
 */
#include "hxcore/debug/DebugPrimWriter.h"

namespace DebugPrim {

VertexWriter::VertexWriter(StandardVertex* out, const Vector3& centre, const Vector3& rotation)
    : mOut(out), mCentre(centre)
{
    // The angles are converted once here, by way of a matrix, so Point need not convert them again
    // for each vertex.
    Matrix33 m;
    Matrix33::FromEuler(m, rotation);
    mRotation.SetFromRotation(m);
}

StandardVertex& VertexWriter::Point(const Vector3& local, const Vector4& colour)
{
    Vector3 rotated;
    RotateByQuaternion(rotated, mRotation, local);
    return RawPoint(mCentre + rotated, colour);
}

StandardVertex& VertexWriter::RawPoint(const Vector3& p, const Vector4& colour)
{
    // The write position just moves on, so the buffer must have room for the shape's full count.
    // Fields other than position and colour keep what the buffer held.
    StandardVertex& v = *mOut++;
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    v.position[3] = 1.0f;
    v.colour[0] = colour.x;
    v.colour[1] = colour.y;
    v.colour[2] = colour.z;
    v.colour[3] = colour.w;
    return v;
}

unsigned CircleLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float radius,
                     const Colour& colour, unsigned n)
{
    if (!out || n == 0)
        return 2 * n;
    VertexWriter w(out, centre, rotation);
    const Vector4 c = ToFloats(colour);
    for (unsigned i = 0; i < n; ++i) {
        // With n = 4 the last step runs from 3/4 of a turn (4.71) to a full turn (6.28), which
        // closes the circle without a special case.
        const float a0 = CircleAngle(i, n), a1 = CircleAngle(i + 1, n);
        w.Line(Vector3(radius * std::cos(a0), radius * std::sin(a0), 0.0f),
               Vector3(radius * std::cos(a1), radius * std::sin(a1), 0.0f), c);
    }
    return 2 * n;
}

unsigned RectLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float height,
                   const Colour& colour)
{
    if (!out)
        return 8;
    VertexWriter w(out, centre, rotation);
    const Vector4 c = ToFloats(colour);
    const float x = width * 0.5f, y = height * 0.5f;
    const Vector3 corners[4] = {Vector3(-x, -y, 0.0f), Vector3(x, -y, 0.0f), Vector3(x, y, 0.0f), Vector3(-x, y, 0.0f)};
    // The modulo closes the outline: i = 3 joins corner 3 to corner 0.
    for (int i = 0; i < 4; ++i)
        w.Line(corners[i], corners[(i + 1) % 4], c);
    return 8;
}

unsigned BoxLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, const Vector3& size,
                  const Colour& colour)
{
    if (!out)
        return 24;
    VertexWriter w(out, centre, rotation);
    const Vector4 c = ToFloats(colour);
    const float x = size.x * 0.5f, y = size.y * 0.5f;
    // One face outline at -z and +z, then the four edges joining them.
    const Vector3 face[4] = {Vector3(-x, -y, 0.0f), Vector3(x, -y, 0.0f), Vector3(x, y, 0.0f), Vector3(-x, y, 0.0f)};
    const Vector3 back(0.0f, 0.0f, -size.z * 0.5f), front(0.0f, 0.0f, size.z * 0.5f);
    for (int i = 0; i < 4; ++i)
        w.Line(face[i] + back, face[(i + 1) % 4] + back, c);
    for (int i = 0; i < 4; ++i)
        w.Line(face[i] + front, face[(i + 1) % 4] + front, c);
    for (int i = 0; i < 4; ++i)
        w.Line(face[i] + back, face[i] + front, c);
    return 24;
}

// Draws two four-sided pyramids joined at their bases: the tips lie at b/2 above and below the
// centre on y, and the shared square has its corners at a/2 along x and z, so a is its diagonal.
unsigned SquareBoxLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float a, float b,
                        const Colour& colour)
{
    if (!out)
        return 24;
    VertexWriter w(out, centre, rotation);
    const Vector4 c = ToFloats(colour);
    const Vector3 top(0.0f, b * 0.5f, 0.0f), bottom(0.0f, -b * 0.5f, 0.0f);
    const Vector3 px(a * 0.5f, 0.0f, 0.0f), nx(-a * 0.5f, 0.0f, 0.0f);
    const Vector3 pz(0.0f, 0.0f, a * 0.5f), nz(0.0f, 0.0f, -a * 0.5f);
    // Three closed loops of four edges: the outline in the xy plane, the one in the yz plane, then
    // the square in the xz plane.
    const Vector3 lines[12][2] = {{top, px},    {px, bottom}, {bottom, nx}, {nx, top}, {top, pz}, {pz, bottom},
                                  {bottom, nz}, {nz, top},    {px, pz},     {pz, nx},  {nx, nz},  {nz, px}};
    for (const auto& line : lines)
        w.Line(line[0], line[1], c);
    return 24;
}

namespace {

// Keeps the base of the head strictly between tail and tip for a positive length: with length 10,
// a head of 12 becomes 9.9 and a head of 0 becomes 0.1.
float ClampHead(float headLength, float length) { return Clamp(headLength, 0.01f * length, 0.99f * length); }

} // namespace

unsigned ArrowLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float length,
                    float headLength, const Colour& colour)
{
    if (!out)
        return 10;
    VertexWriter w(out, centre, rotation);
    const Vector4 c = ToFloats(colour);
    // The arrow points along +y with its middle at the centre: length 10 and head 3 give tipY 5
    // and baseY 2.
    const float tipY = length * 0.5f, baseY = tipY - ClampHead(headLength, length), half = width * 0.5f;
    const Vector3 tip(0.0f, tipY, 0.0f);
    w.Line(Vector3(0.0f, -tipY, 0.0f), tip, c);
    const Vector3 barbs[4] = {Vector3(half, baseY, 0.0f), Vector3(-half, baseY, 0.0f), Vector3(0.0f, baseY, half),
                              Vector3(0.0f, baseY, -half)};
    for (const Vector3& barb : barbs)
        w.Line(tip, barb, c);
    return 10;
}

unsigned FlatArrowLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float length,
                        float headLength, const Colour& colour)
{
    if (!out)
        return 14;
    VertexWriter w(out, centre, rotation);
    const Vector4 c = ToFloats(colour);
    // The head spans the whole width and the shaft two fifths of it: for width 10 the shaft
    // reaches 2 to each side and the head 5.
    const float a = 0.2f * width, b = 0.3f * width;
    const float tailY = -length * 0.5f, tipY = length * 0.5f, baseY = tipY - ClampHead(headLength, length);
    // The outline, anticlockwise from the tail's left corner.
    const Vector3 outline[7] = {Vector3(-a, tailY, 0.0f),    Vector3(a, tailY, 0.0f),   Vector3(a, baseY, 0.0f),
                                Vector3(a + b, baseY, 0.0f), Vector3(0.0f, tipY, 0.0f), Vector3(-a - b, baseY, 0.0f),
                                Vector3(-a, baseY, 0.0f)};
    for (int i = 0; i < 7; ++i)
        w.Line(outline[i], outline[(i + 1) % 7], c);
    return 14;
}

} // namespace DebugPrim
