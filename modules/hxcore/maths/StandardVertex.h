#pragma once

#include <cstddef>

// The engine's standard 60-byte vertex: position and normal as four floats, colour as four
// floats (red, green, blue, alpha), texture coordinate as three floats.
struct StandardVertex {
    float position[4];
    float normal[4];
    float colour[4];
    float texCoord[3];
};

static_assert(sizeof(StandardVertex) == 60, "the standard vertex is 60 bytes");
static_assert(offsetof(StandardVertex, normal) == 16 && offsetof(StandardVertex, colour) == 32 &&
                  offsetof(StandardVertex, texCoord) == 48,
              "standard vertex element offsets");
