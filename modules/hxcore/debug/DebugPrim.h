#pragma once

#include "hxcore/maths/Colour.h"
#include "hxcore/maths/StandardVertex.h"

// Vertex generators for simple debug and screen shapes. Each writes position (w = 1) and colour
// (and texture coordinates for quads and triangles) into the caller's array and leaves the other
// parts alone; each returns the number of vertices it writes, and with a null array writes
// nothing and only returns that count. Shapes are built in a local plane, rotated by Euler
// angles (radians) and moved to the centre; circular shapes use n segments.
namespace DebugPrim {

// Line lists.
unsigned CircleLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float radius,
                     const Colour& colour, unsigned n); // 2n
unsigned RectLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float height,
                   const Colour& colour); // 8
// size holds the full edge lengths.
unsigned BoxLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, const Vector3& size,
                  const Colour& colour); // 24
// A double pyramid: middle corners at +-a/2 on x and z, apexes at +-b/2 on y.
unsigned SquareBoxLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float a, float b,
                        const Colour& colour); // 24
// Arrows along local +y; the head length is kept within 1% and 99% of the length.
unsigned ArrowLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float length,
                    float headLength, const Colour& colour); // 10
unsigned FlatArrowLines(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float length,
                        float headLength, const Colour& colour); // 14

// Triangle lists.
unsigned Quad(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float height,
              const Colour& colour); // 6
// size.x is the width, size.y the height; the second colour goes on vertices 1, 2 and 4.
unsigned GradientQuad(StandardVertex* out, const Vector3& centre, const Vector3& size, const Vector3& rotation,
                      const Colour& colour, const Colour& second); // 6
// The points are used as they are: no rotation, no centre.
unsigned Triangle(StandardVertex* out, const Vector3 (&points)[3], const Colour& colour); // 3
// A rectangle with circular corners, graded from top to bottom colour. Needs n >= 4 (the
// corner arcs index back into the fan); fewer segments are refused with a count of 0.
unsigned GradientDisc(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float width, float height,
                      float cornerRadius, const Colour& top, const Colour& bottom, unsigned n); // 3n + 18
unsigned Disc(StandardVertex* out, const Vector3& centre, const Vector3& rotation, float radius, const Colour& colour,
              unsigned n); // 3n
unsigned GradientCircle(StandardVertex* out, const Vector3& centre, float radius, const Vector3& rotation,
                        const Colour& rimTop, const Colour& rimBottom, unsigned n); // 3n

} // namespace DebugPrim
