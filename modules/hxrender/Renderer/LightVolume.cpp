/*
 * Builds a triangle-list sphere once and stamps out a scaled copy for each light. The constructor
 * splits the 20 faces of an icosahedron into 80 triangles, with helpers that fix the winding and
 * share edge midpoints. Write then moves those vertices to the light and repeats its values in
 * each one, so out must have room for kVertexCount vertices.
 */
#include "hxrender/Renderer/LightVolume.h"

#include "hxdisplay/DisplayDevice/LightState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace LightVolume {
namespace {

using Triangle = std::array<std::uint32_t, 3>;

struct Sphere {
    std::vector<Vector3> points;
    std::array<Vector3, kVertexCount> vertices;

    Sphere()
    {
        // Poles and two rings of five at heights +-1/sqrt(5), the lower ring turned by 36 degrees.
        const float h = 1.0f / std::sqrt(5.0f), r = 2.0f / std::sqrt(5.0f), step = 2.0f * 3.14159265f / 5.0f;
        points.push_back(Vector3(0, 1, 0));
        for (int k = 0; k < 5; ++k)
            points.push_back(Vector3(r * std::cos(step * k), h, -r * std::sin(step * k)));
        for (int k = 0; k < 5; ++k)
            points.push_back(Vector3(r * std::cos(step * (k + 0.5f)), -h, -r * std::sin(step * (k + 0.5f))));
        points.push_back(Vector3(0, -1, 0));

        std::vector<Triangle> faces;
        for (std::uint32_t k = 0; k < 5; ++k) {
            // Point 0 is the top pole, 1 to 5 the upper ring, 6 to 10 the lower ring and 11 the
            // bottom pole. The modulo closes the rings: at k = 4, u1 is 1 and l1 is 6.
            const std::uint32_t u0 = 1 + k, u1 = 1 + (k + 1) % 5, l0 = 6 + k, l1 = 6 + (k + 1) % 5;
            faces.push_back(Outward({0, u0, u1}));
            faces.push_back(Outward({u0, l0, u1}));
            faces.push_back(Outward({u1, l0, l1}));
            faces.push_back(Outward({11, l1, l0}));
        }
        std::uint32_t n = 0;
        for (const Triangle& f : faces) {
            // Three corner triangles and a middle one keep the face's winding; 20 faces of 4
            // triangles fill exactly 240 vertices.
            const std::uint32_t ab = Midpoint(f[0], f[1]), bc = Midpoint(f[1], f[2]), ca = Midpoint(f[2], f[0]);
            for (const Triangle& t :
                 {Triangle{f[0], ab, ca}, Triangle{ab, f[1], bc}, Triangle{ca, bc, f[2]}, Triangle{ab, bc, ca}})
                for (std::uint32_t i : t)
                    vertices[n++] = points[i];
        }
    }

    Triangle Outward(Triangle t) const
    {
        const Vector3 &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
        // The corner sum points outward from the origin, so a negative dot product means the
        // normal faces inward and two corners must swap.
        if (Dot(Cross(b - a, c - a), a + b + c) < 0.0f)
            std::swap(t[1], t[2]);
        return t;
    }

    std::uint32_t Midpoint(std::uint32_t a, std::uint32_t b)
    {
        // Neighbouring faces walk their shared edge in opposite directions; ordering the pair lets
        // both find the same midpoint.
        const auto key = std::minmax(a, b);
        const auto found = mMidpoints.find(key);
        if (found != mMidpoints.end())
            return found->second;
        points.push_back(Normalise(points[a] + points[b]));
        const auto index = static_cast<std::uint32_t>(points.size() - 1);
        mMidpoints.emplace(key, index);
        return index;
    }

    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mMidpoints;
};

} // namespace

const Vector3* GetSphere()
{
    // Built on the first call and kept until the program exits, so the returned pointer stays
    // valid between frames.
    static const Sphere sphere;
    return sphere.vertices.data();
}

void Write(StandardVertex* out, const LightState& light)
{
    const Vector3* sphere = GetSphere();
    const Vector3& centre = *light.GetPosition();
    const float range = light.GetRange();
    Vector4 colour;
    light.GetColour()->ToVector4(colour);
    for (std::uint32_t i = 0; i < kVertexCount; ++i) {
        // A centre of (1, 2, 3) and range 5 put the top pole at (1, 7, 3).
        const Vector3 p = centre + sphere[i] * range;
        out[i] = StandardVertex{{p.x, p.y, p.z, 1.0f},
                                {range, colour.x, colour.y, colour.z},
                                {centre.x, centre.y, centre.z, 1.0f},
                                {light.GetIntensity(), 0.0f, 0.0f}};
    }
}

} // namespace LightVolume
