#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The ".mdl" model block, read in place: its pointer fields stay 32-bit offsets from the start of
// the file and are resolved here against the image, which must outlive the parsed view.
namespace Mdl {

constexpr std::uint8_t kMdlVersion = 106;
constexpr std::uint8_t kMdlPlatform = 1;
constexpr std::size_t kMdlHeaderSize = 92;
constexpr std::size_t kMaterialSize = 136;
constexpr std::size_t kParameterSize = 132;
constexpr std::size_t kMdlFragmentSize = 36;
constexpr std::size_t kMdlVertexSize = 124;
constexpr std::size_t kBufferRecordSize = 8;
constexpr std::size_t kEffectNameSize = 128;
constexpr std::size_t kParameterNameSize = 67;
constexpr std::size_t kValueSize = 64;

enum ParameterKind : std::uint8_t {
    eParam_Texture,
    eParam_Integer,
    eParam_Boolean,
    eParam_Float,
    eParam_Float2,
    eParam_Float3,
    eParam_Float4,
};

struct Parameter {
    ParameterKind kind;
    std::string_view name;
    std::string_view texture; // kind texture
    std::int32_t integer;     // kind integer
    bool boolean;             // kind boolean
    float floats[4];          // float kinds
};

struct Material {
    std::string_view effect;
    std::vector<Parameter> parameters;
};

struct VertexBuffer {
    std::uint32_t count;
    const std::uint8_t* vertices; // count x kMdlVertexSize bytes
};

struct IndexBuffer {
    std::uint32_t count;
    const std::uint8_t* indices; // count x 32-bit, little-endian
};

struct Fragment {
    std::uint32_t vertexBuffer;
    std::uint32_t indexBuffer;
    std::uint32_t material;
    Vector3 boundsMin;
    Vector3 boundsMax;
};

struct File {
    std::uint32_t modelWord = 0; // offset 16, not interpreted
    Vector3 boundsMin{0, 0, 0};
    Vector3 boundsMax{0, 0, 0};
    const std::uint8_t* skeleton = nullptr;
    std::uint32_t skeletonSize = 0;
    std::vector<Material> materials;
    std::vector<VertexBuffer> vertexBuffers;
    std::vector<IndexBuffer> indexBuffers;
    std::vector<Fragment> fragments;

    std::uint32_t GetTotalIndexCount() const;
};

// Checks every size, count, offset and record index (and every index against its fragment's
// vertices); on failure logs "ERROR!  <path>: <reason>", answers false and leaves out empty.
bool Parse(const void* data, std::size_t size, const char* path, File& out);

} // namespace Mdl
