/*
 * Builds filled shapes as triangle lists in the caller's array. Colours are turned to floats
 * first, then points go through a VertexWriter made with the shape's centre and rotation.
 * GradientQuad repaints part of a finished Quad, GradientDisc reuses vertices of its own fan to
 * fill its middle, and Disc and GradientCircle are the same Fan with different colours and start
 * angle.
 */
#include "hxcore/debug/DebugPrimWriter.h"

#include <initializer_list>

namespace DebugPrim {

namespace {

// The rim colour at angle a: the top colour at the top of the circle, the bottom colour at its foot.
Vector4 RimColour(float a, const Vector4& top, const Vector4& bottom)
{
    // A sine of 1 gives k = 0 and the pure top colour, 0 gives 0.5, and -1 gives 1 and the pure
    // bottom colour. The vector calls below put their result in the first argument.
    const float k = 1.0f - (std::sin(a) + 1.0f) * 0.5f;
    Vector4 difference, step, out;
    bottom.Sub(difference, top);
    difference.Scale(step, k);
    top.Add(out, step);
    return out;
}

Vector4 Middle(const Vector4& top, const Vector4& bottom)
{
    Vector4 sum, out;
    top.Add(sum, bottom);
    sum.Scale(out, 0.5f);
    return out;
}

void SetTexCoord(StandardVertex& v, float u, float t)
{
    v.texCoord[0] = u;
    v.texCoord[1] = t;
}

} // namespace

unsigned Quad(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float height,
              const Colour& colour)
{
    if (!out)
        return 6;
    VertexWriter w(out, centre, rotation);
    const Vector4 c = ToFloats(colour);
    const float x = width * 0.5f, y = height * 0.5f;
    struct Corner {
        float x, y, u, v;
    };
    // Two triangles share the diagonal from (-x, -y) to (x, y). Texture coordinates grow with x
    // and y, so (0, 0) is the corner at (-x, -y). GradientQuad picks vertices by their place in
    // this table, so reordering it would move the second colour.
    const Corner corners[6] = {{-x, -y, 0, 0}, {x, y, 1, 1},  {-x, y, 0, 1},
                               {-x, -y, 0, 0}, {x, -y, 1, 0}, {x, y, 1, 1}};
    for (const Corner& k : corners) {
        StandardVertex& v = w.Point(Vector3(k.x, k.y, 0.0f), c);
        SetTexCoord(v, k.u, k.v);
        v.texCoord[2] = 0.0f;
    }
    return 6;
}

unsigned GradientQuad(StandardVertex* out, const Vector3& centre, const Vector3& size, const Vector3& rotation,
                      const Colour& colour, const Colour& second)
{
    if (!out)
        return 6;
    Quad(out, centre, rotation, size.x, size.y, colour);
    const Vector4 c = ToFloats(second);
    // Has to follow Quad, which writes all six colours; positions and texture coordinates stay as
    // Quad left them.
    for (int i : {1, 2, 4}) {
        out[i].colour[0] = c.x;
        out[i].colour[1] = c.y;
        out[i].colour[2] = c.z;
        out[i].colour[3] = c.w;
    }
    return 6;
}

unsigned Triangle(StandardVertex* out, const Vector3 (&points)[3], const Colour& colour)
{
    if (!out)
        return 3;
    VertexWriter w(out, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    const Vector4 c = ToFloats(colour);
    // The middle point gets the texture origin, and the first and last lie one unit from it along
    // v and u.
    const float uv[3][2] = {{0, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 3; ++i)
        SetTexCoord(w.RawPoint(points[i], c), uv[i][0], uv[i][1]);
    return 3;
}

unsigned GradientDisc(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float height,
                      float cornerRadius, const Colour& top, const Colour& bottom, unsigned n)
{
    // The fill table below needs t - 3 not to go below zero: n = 4 gives t = 12 / 4 = 3, while n =
    // 3 would give 2 and wrap the unsigned index.
    if (n < 4)
        return 0;
    const unsigned count = 3 * n + 18;
    if (!out)
        return count;

    const Vector4 topColour = ToFloats(top), bottomColour = ToFloats(bottom);
    const Vector4 middle = Middle(topColour, bottomColour);
    const float r = cornerRadius;
    // Distance from the shape's centre to each corner's centre: width 10 and radius 2 give ox = 3,
    // and the arc then reaches 3 + 2 = 5, half the width.
    const float ox = (width - 2.0f * r) * 0.5f, oy = (height - 2.0f * r) * 0.5f;
    const unsigned c = 3 * n, t = c / 4;

    // The fan's quarters become the four corner arcs, each moved out to its own corner.
    VertexWriter w(out, centre, rotation);
    for (unsigned i = 0; i < n; ++i) {
        const float a[2] = {CircleAngle(i, n), CircleAngle(i + 1, n)};
        const Vector3 local[3] = {Vector3(r * std::cos(a[0]), r * std::sin(a[0]), 0.0f),
                                  Vector3(r * std::cos(a[1]), r * std::sin(a[1]), 0.0f), Vector3(0.0f, 0.0f, 0.0f)};
        // The colour follows the angle alone, taken before the corner offset, so width and height
        // do not change the grading.
        const Vector4 colours[3] = {RimColour(a[0], topColour, bottomColour), RimColour(a[1], topColour, bottomColour),
                                    middle};
        for (unsigned k = 0; k < 3; ++k) {
            const unsigned j = 3 * i + k;
            // With n = 8, c is 24 and t is 6: vertices 0 to 5 and 18 to 23 move to +ox, the rest
            // to -ox, while 0 to 11 move to +oy and the rest to -oy. The fan's centre points move
            // too, each to its corner's centre.
            const Vector3 offset(j < t || j >= 3 * t ? ox : -ox, j < c / 2 ? oy : -oy, 0.0f);
            w.Point(local[k] + offset, colours[k]);
        }
    }

    // Three rectangles between the arcs fill the middle, from copies of fan vertices.
    const unsigned fill[18] = {3 * t + 1, t - 3,     3 * t - 3, t + 1,     3 * t - 3, t - 3,
                               2 * t + 2, 2 * t - 1, 2 * t + 1, 2 * t - 3, 2 * t + 1, 2 * t - 1,
                               4 * t - 3, 1,         4 * t - 1, 2,         4 * t - 1, 1};
    // Runs after the fan is written, since it reads it back. The copies are already rotated and
    // placed, so they must not go through the writer again; the highest index, 4t - 1, stays below
    // c.
    for (unsigned k = 0; k < 18; ++k)
        out[c + k] = out[fill[k]];
    return count;
}

namespace {

// A fan around the centre; the rim starts at angle offset.
unsigned Fan(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float radius, float offset,
             const Vector4& rimTop, const Vector4& rimBottom, const Vector4& middle, unsigned n)
{
    if (!out || n == 0)
        return 3 * n;
    VertexWriter w(out, centre, rotation);
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned step = 0; step < 2; ++step) {
            // The colour uses the plain angle and the position the shifted one, so offset turns
            // the rim points without turning the gradient. The second point of one segment uses
            // the same angle as the first of the next, which leaves no gap.
            const float a = CircleAngle(i + step, n);
            w.Point(Vector3(radius * std::cos(a + offset), radius * std::sin(a + offset), 0.0f),
                    RimColour(a, rimTop, rimBottom));
        }
        w.Point(Vector3(0.0f, 0.0f, 0.0f), middle);
    }
    return 3 * n;
}

} // namespace

unsigned Disc(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float radius, const Colour& colour,
              unsigned n)
{
    const Vector4 c = ToFloats(colour);
    // With one colour throughout, the blend in RimColour has no effect and the start angle decides
    // only where the rim vertices fall.
    return Fan(out, centre, rotation, radius, -2.576106f, c, c, c, n);
}

unsigned GradientCircle(StandardVertex* out, const Vector3& centre, float radius, const Vector3& rotation,
                        const Colour& rimTop, const Colour& rimBottom, unsigned n)
{
    const Vector4 top = ToFloats(rimTop), bottom = ToFloats(rimBottom);
    // A zero offset keeps position and colour on the same angle, so the top colour lands at the
    // local top of the circle.
    return Fan(out, centre, rotation, radius, 0.0f, top, bottom, Middle(top, bottom), n);
}

} // namespace DebugPrim
