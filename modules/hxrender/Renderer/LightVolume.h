#pragma once

#include "hxcore/maths/StandardVertex.h"
#include "hxcore/maths/Vector3.h"

#include <cstdint>

class LightState;

namespace LightVolume {

// Vertices of one light's sphere (a triangle list), and the room a viewport keeps per light.
constexpr std::uint32_t kVertexCount = 240;
constexpr std::uint32_t kVerticesPerLight = 720;
// The pass-mask bit of the light volumes: only passes that name it draw them.
constexpr std::uint32_t kPassMask = 0x10000000u;

// The unit sphere: an icosahedron with each face cut in four, its 80 triangles wound
// counter-clockwise seen from outside.
const Vector3* GetSphere();

// The light's sphere, scaled by its range around its position, carrying what the lighting
// effect reads: normal (range, red, green, blue), colour (position, 1), texture x the intensity.
void Write(StandardVertex* out, const LightState& light);

} // namespace LightVolume
