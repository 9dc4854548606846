/*
 * Calls each shape generator with known sizes and checks the vertices it writes. A generator
 * returns its vertex count and, given a null output, only counts, so a caller can size a buffer
 * first and fill it with a second call. Buffers start out filled with a marker value, which
 * reveals fields left alone and writes past the end. The later tests compare single vertices with
 * positions worked out by hand, so they depend on the order in which vertices are emitted.
 */
#include "../maths/MathsExpect.h"

#include "hxcore/debug/DebugPrim.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

using hxTest::ExpectNear;

namespace {

// Lies above 1, the largest colour value, so a colour that was not written fails the range check.
constexpr float kSentinel = 7.0f;

// Vertices pre-filled with a marker, so tests see exactly which parts a generator writes.
std::vector<StandardVertex> Vertices(size_t count)
{
    StandardVertex v;
    for (float* part : {v.position, v.normal, v.colour})
        for (int i = 0; i < 4; ++i)
            part[i] = kSentinel;
    for (float& t : v.texCoord)
        t = kSentinel;
    return std::vector<StandardVertex>(count, v);
}

Vector3 Position(const StandardVertex& v) { return Vector3(v.position[0], v.position[1], v.position[2]); }

const Vector3 cOrigin(0.0f, 0.0f, 0.0f);
const Colour cRed(255, 0, 0, 128);
const Colour cBlue(0, 0, 255, 255);

using Generator = std::function<unsigned(StandardVertex*)>;

// Pairs a call with the vertex count it must return, both with a null output and with a buffer.
struct GeneratorCase {
    const char* name;
    Generator generate;
    unsigned count;
};

std::vector<GeneratorCase> AllGenerators()
{
    const Vector3 c(1, 2, 3), rot(0.3f, 0.2f, 0.1f);
    // The lambdas copy c and rot, but a static isn't captured. They reach it directly, and it
    // still exists when they run after this function has returned.
    static const Vector3 tri[3] = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    using namespace DebugPrim;
    // Line shapes use two vertices per segment, so 12 circle segments give 24 and the 12 edges of
    // a box also give 24. Discs use three per segment, so 10 give 30. GradientDisc adds 18 for its
    // corners: 3 * 16 + 18 = 66.
    return {
        {"CircleLines", [=](StandardVertex* o) { return CircleLines(o, c, rot, 2.0f, cRed, 12); }, 24},
        {"RectLines", [=](StandardVertex* o) { return RectLines(o, c, rot, 2.0f, 1.0f, cRed); }, 8},
        {"BoxLines", [=](StandardVertex* o) { return BoxLines(o, c, rot, Vector3(1, 2, 3), cRed); }, 24},
        {"SquareBoxLines", [=](StandardVertex* o) { return SquareBoxLines(o, c, rot, 1.0f, 2.0f, cRed); }, 24},
        {"ArrowLines", [=](StandardVertex* o) { return ArrowLines(o, c, rot, 1.0f, 4.0f, 1.0f, cRed); }, 10},
        {"FlatArrowLines", [=](StandardVertex* o) { return FlatArrowLines(o, c, rot, 1.0f, 4.0f, 1.0f, cRed); }, 14},
        {"Quad", [=](StandardVertex* o) { return Quad(o, c, rot, 2.0f, 1.0f, cRed); }, 6},
        {"GradientQuad", [=](StandardVertex* o) { return GradientQuad(o, c, Vector3(2, 1, 0), rot, cRed, cBlue); }, 6},
        {"Triangle", [=](StandardVertex* o) { return Triangle(o, tri, cRed); }, 3},
        {"GradientDisc", [=](StandardVertex* o) { return GradientDisc(o, c, rot, 6.0f, 4.0f, 1.0f, cRed, cBlue, 16); },
         66},
        {"Disc", [=](StandardVertex* o) { return Disc(o, c, rot, 2.0f, cRed, 10); }, 30},
        {"GradientCircle", [=](StandardVertex* o) { return GradientCircle(o, c, 2.0f, rot, cRed, cBlue, 10); }, 30},
    };
}

} // namespace

TEST(DebugPrim, CountsMatchWhatIsWrittenAndOnlyPositionColourAndTexCoordChange)
{
    for (const GeneratorCase& g : AllGenerators()) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(g.generate(nullptr), g.count);
        // One vertex more than needed, so that a write past the count changes the marker in the
        // last one.
        std::vector<StandardVertex> v = Vertices(g.count + 1);
        EXPECT_EQ(g.generate(v.data()), g.count);
        for (unsigned i = 0; i < g.count; ++i) {
            EXPECT_EQ(v[i].position[3], 1.0f);
            // Normals keep the marker: the generators leave them to the caller.
            EXPECT_EQ(v[i].normal[0], kSentinel);
            EXPECT_EQ(v[i].normal[3], kSentinel);
            EXPECT_LE(v[i].colour[0], 1.0f);
        }
        EXPECT_EQ(v[g.count].position[0], kSentinel) << "wrote past its count";
    }
}

TEST(DebugPrim, EmptyAndRefusedShapesWriteNothing)
{
    std::vector<StandardVertex> v = Vertices(32);
    EXPECT_EQ(DebugPrim::CircleLines(v.data(), cOrigin, cOrigin, 1.0f, cRed, 0), 0u);
    EXPECT_EQ(DebugPrim::Disc(v.data(), cOrigin, cOrigin, 1.0f, cRed, 0), 0u);
    // Fewer than four segments would make the corner fill read before the fan.
    for (unsigned n : {0u, 1u, 2u, 3u}) {
        EXPECT_EQ(DebugPrim::GradientDisc(nullptr, cOrigin, cOrigin, 4.0f, 4.0f, 1.0f, cRed, cBlue, n), 0u);
        EXPECT_EQ(DebugPrim::GradientDisc(v.data(), cOrigin, cOrigin, 4.0f, 4.0f, 1.0f, cRed, cBlue, n), 0u);
    }
    // Four is the smallest accepted number of segments: 3 * 4 + 18 = 30 vertices.
    EXPECT_EQ(DebugPrim::GradientDisc(nullptr, cOrigin, cOrigin, 4.0f, 4.0f, 1.0f, cRed, cBlue, 4), 30u);
    for (const StandardVertex& vertex : v)
        EXPECT_EQ(vertex.position[0], kSentinel);
}

TEST(DebugPrim, QuadLayoutAndColours)
{
    std::vector<StandardVertex> v = Vertices(6);
    DebugPrim::Quad(v.data(), Vector3(10, 20, 0), cOrigin, 4.0f, 2.0f, cRed);
    // Width 4 and height 2 are full sizes around the centre (10, 20), so x runs from 8 to 12 and y
    // from 19 to 21.
    ExpectNear(Position(v[0]), Vector3(8, 19, 0));
    ExpectNear(Position(v[1]), Vector3(12, 21, 0));
    EXPECT_EQ(v[1].texCoord[0], 1.0f);
    EXPECT_EQ(v[1].texCoord[1], 1.0f);
    EXPECT_EQ(v[1].texCoord[2], 0.0f);
    ExpectNear(Position(v[4]), Vector3(12, 19, 0));
    EXPECT_EQ(v[4].texCoord[0], 1.0f);
    EXPECT_EQ(v[4].texCoord[1], 0.0f);
    EXPECT_EQ(v[0].colour[0], 1.0f);
    EXPECT_EQ(v[0].colour[1], 0.0f);
    // Colour bytes are scaled to the range 0 to 1: 128 / 255 is about 0.50196.
    EXPECT_FLOAT_EQ(v[0].colour[3], 0.5019608f);

    DebugPrim::GradientQuad(v.data(), cOrigin, Vector3(2, 2, 0), cOrigin, cRed, cBlue);
    for (int i = 0; i < 6; ++i) {
        // Channel 2 is full in cBlue and zero in cRed, so it alone tells which of the two colours
        // a vertex received.
        const bool second = i == 1 || i == 2 || i == 4;
        EXPECT_EQ(v[i].colour[2], second ? 1.0f : 0.0f) << i;
    }

    const Vector3 points[3] = {Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)};
    std::vector<StandardVertex> t = Vertices(3);
    DebugPrim::Triangle(t.data(), points, cBlue);
    ExpectNear(Position(t[2]), points[2]);
    EXPECT_EQ(t[0].texCoord[1], 1.0f);
    EXPECT_EQ(t[2].texCoord[0], 1.0f);
    // Triangle leaves the third texture coordinate untouched, while Quad sets it to 0.
    EXPECT_EQ(t[2].texCoord[2], kSentinel);
}

TEST(DebugPrim, RotationAndCentreMoveTheLocalShape)
{
    // A quarter turn about x lays the circle into the xz plane.
    const Vector3 centre(5, 6, 7);
    std::vector<StandardVertex> v = Vertices(16);
    DebugPrim::CircleLines(v.data(), centre, Vector3(std::numbers::pi_v<float> / 2.0f, 0, 0), 2.0f, cRed, 8);
    for (const StandardVertex& vertex : v) {
        // The turn moves the circle's local y into z, so y stays at the centre's 6 for every
        // vertex.
        EXPECT_NEAR(vertex.position[1], 6.0f, 1e-5f);
        EXPECT_NEAR(Length(Position(vertex) - centre), 2.0f, 1e-5f);
    }
    ExpectNear(Position(v[15]), Position(v[0])); // the last segment closes the circle
    // The first point lies at angle 0, on the turning axis, so only the centre moves it: 5 + 2 = 7
    // in x.
    ExpectNear(Position(v[0]), Vector3(7, 6, 7));

    std::vector<StandardVertex> box = Vertices(24);
    DebugPrim::BoxLines(box.data(), centre, cOrigin, Vector3(2, 4, 6), cRed);
    for (int i = 0; i < 24; i += 2) {
        // Each pair must be one edge, as long as one of the three sizes. A pair joining the wrong
        // corners would give a diagonal, such as about 4.47 for sides 2 and 4.
        const float edge = Length(Position(box[i]) - Position(box[i + 1]));
        EXPECT_TRUE(edge == 2.0f || edge == 4.0f || edge == 6.0f) << edge;
    }
    // The sizes are full extents, so half of each is taken from the centre: 5 - 1, 6 - 2 and 7 -
    // 3. The opposite corner adds the same halves.
    ExpectNear(Position(box[0]), Vector3(4, 4, 4));
    ExpectNear(Position(box[12]), Vector3(6, 8, 10));

    std::vector<StandardVertex> arrow = Vertices(10);
    DebugPrim::ArrowLines(arrow.data(), cOrigin, cOrigin, 1.0f, 4.0f, 50.0f, cRed); // head kept to 99%
    // The tip is at y = 2, half the length of 4. The requested head of 50 is limited to 0.99 * 4 =
    // 3.96, which puts its base at -1.96.
    EXPECT_NEAR(arrow[3].position[1], 2.0f - 3.96f, 1e-5f);
}

TEST(DebugPrim, GradientDiscCornersAndFill)
{
    const unsigned n = 16;
    // The fan takes three vertices per segment and the corner fill takes the last 18.
    std::vector<StandardVertex> v = Vertices(3 * n + 18);
    const Vector3 centre(100, 50, 0);
    DebugPrim::GradientDisc(v.data(), centre, cOrigin, 10.0f, 6.0f, 1.0f, cRed, cBlue, n);

    // Every vertex lies inside the rectangle, and the rims reach all four sides.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const StandardVertex& vertex : v) {
        minX = std::min(minX, vertex.position[0]);
        maxX = std::max(maxX, vertex.position[0]);
        minY = std::min(minY, vertex.position[1]);
        maxY = std::max(maxY, vertex.position[1]);
    }
    // A rectangle of 10 by 6 around (100, 50) spans x from 95 to 105 and y from 47 to 53.
    EXPECT_NEAR(minX, 95.0f, 1e-4f);
    EXPECT_NEAR(maxX, 105.0f, 1e-4f);
    EXPECT_NEAR(minY, 47.0f, 1e-4f);
    EXPECT_NEAR(maxY, 53.0f, 1e-4f);

    // Top rim carries the top colour, bottom rim the bottom colour, fan centres the average.
    EXPECT_NEAR(v[3 * (n / 4)].colour[0], 1.0f, 1e-5f);     // angle 90 degrees
    // Fan triangle i starts at vertex 3 * i and at i sixteenths of a turn. Triangle 4 therefore
    // begins at 90 degrees and triangle 12 at 270.
    EXPECT_NEAR(v[3 * (3 * n / 4)].colour[2], 1.0f, 1e-5f); // angle 270 degrees
    // The third vertex of a fan triangle is its centre. The red of the two colours, 1 and 0,
    // averages to 0.5.
    EXPECT_NEAR(v[2].colour[0], 0.5f, 1e-5f);

    const unsigned t = 3 * n / 4;
    // The fill follows the fan at vertex 48. It starts on the second rim point of triangle 12 and
    // its last vertex, 65, lies on the second rim point of triangle 0.
    ExpectNear(Position(v[3 * n]), Position(v[3 * t + 1]));
    ExpectNear(Position(v[3 * n + 17]), Position(v[1]));

    // Width and height of twice the radius leave a plain disc.
    DebugPrim::GradientDisc(v.data(), centre, cOrigin, 2.0f, 2.0f, 1.0f, cRed, cBlue, n);
    // Only the fan is measured: every third vertex is a centre at distance 0 and the others lie on
    // the rim at distance 1.
    for (unsigned i = 0; i < 3 * n; ++i)
        EXPECT_NEAR(Length(Position(v[i]) - centre), i % 3 == 2 ? 0.0f : 1.0f, 1e-5f);
}
