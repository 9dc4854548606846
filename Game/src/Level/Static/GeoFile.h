#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxrender/Model/ModelFile.h"

#include <cstdint>
#include <vector>

// The ".geo" static geometry image, read in place: its pointer fields stay 32-bit offsets from
// the start of the file, so the relocation table is only checked, never applied.
namespace Geo {

constexpr uint32_t kGeoHeaderSize = 52;
constexpr uint32_t kGeoVertexSize = Mdl::kMdlVertexSize;
constexpr uint32_t kMinBufferStride = 8;

struct VertexBuffer {
    uint32_t count;
    const uint8_t* vertices; // count x kGeoVertexSize bytes
};

struct Fragment {
    uint32_t vertexBuffer;
    uint32_t material;
    Vector3 boundsMin;
    Vector3 boundsMax;
};

// Materials and their parameter records share the model file's layout.
struct File {
    std::vector<Mdl::Material> materials;
    std::vector<VertexBuffer> vertexBuffers;
    std::vector<Fragment> fragments;
};

// Checks every size, count, offset and index; on failure logs "ERROR!  <path>: <reason>",
// answers false and leaves out empty.
bool Parse(const void* data, uint32_t size, const char* path, File& out);

} // namespace Geo
